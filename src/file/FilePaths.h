// File names as the file system holds them, and what a file looked like when
// the editor last read or wrote it. GUI-free (the platform layer, wxBase).
//
// A name on the disk is bytes; the editor holds it as a wxString. Valid UTF-8
// becomes its characters, and any other byte a private-use character that
// turns back into the same byte, so a name from an old Latin-1 folder opens,
// saves and logs intact whatever the locale (the toolkit's chooser speaks
// UTF-8 file names too).
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

std::string PathBytes(const wxString& path);
wxString PathFromBytes(const std::string& bytes);

// The current folder; empty when it cannot be had.
wxString WorkingFolder();
// `path` made absolute against the current folder, by text only.
wxString AbsolutePath(const wxString& path);

// Size, modification time and inode: what tells that another program
// replaced or rewrote a file since the editor last touched it.
struct FileStamp
{
    bool exists = false;
    bool isFolder = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const wxString& path);

// What the editor knew of a map's file when it last loaded or saved it: the
// file's stamp, and how many entries the file held when a load had to leave
// some out (0 when none was left out). A save asks its questions from this,
// and a recovery copy carries it, so a restored map asks the same ones.
struct FileKnowledge
{
    FileStamp stamp;
    wxString stampPath;        // the file the stamp is of
    int32_t shortenedFrom = 0; // entries in the file beyond the map's room, else 0
    wxString shortenedPath;    // that file

    bool operator==(const FileKnowledge&) const = default;
};

// An errno value in the plain words the boxes use ("not found", "is a
// folder", "disk full").
wxString PlainReason(int error);
// The same for a file that was to be written: a missing name there means
// its folder is missing ("folder not found").
wxString PlainWriteReason(int error);

// `text` with each absolute path in it (from a '/' that begins a word to the
// ": " or the end that follows it) taken out and put at the end in
// parentheses: a message for a line that is cut at its end, whose reason
// then stays in view and whose paths lose least.
wxString WithPathsLast(const wxString& text);
