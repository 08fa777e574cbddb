// The output sink of one save: pugixml's printer hands it the document in
// chunks, and Commit() makes them the target file's content in one step.
// GUI-free (the platform layer's files, wxString from wxBase).
//
// A save must never cost the user the map already on the disk, nor what the
// old file had besides its bytes: its owner, group, mode, other links. So the
// route is chosen per save:
// - by rename: the bytes go to a new, exclusively created file beside the
//   target, which replaces the target once all of them are on the disk. Only
//   where that keeps everything: the target is missing, or it is a regular
//   file with one link, owned by this user, without extended attributes (ACLs
//   among them), whose group the new file can be given, in a folder that
//   takes a new file.
// - in place otherwise: the old bytes are read first, the same file is
//   overwritten, cut to the new length and flushed; if any step fails, the old
//   bytes are written back.
// Either way a failed save reports failure and leaves the target's content.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>
#include <wx/string.h>

#include "platform/Files.h"

class CustomXmlWriter : public pugi::xml_writer
{
public:
    // Touches no file before Commit().
    explicit CustomXmlWriter(const wxString& targetPath);
    // A save that was not committed leaves no trace.
    ~CustomXmlWriter() override;

    CustomXmlWriter(const CustomXmlWriter&) = delete;
    CustomXmlWriter& operator=(const CustomXmlWriter&) = delete;

    // pugixml's output call: collects the chunks (a map is a few dozen kB).
    void write(const void* data, size_t size) override;

    // Puts the collected bytes in the target. True when the target now holds
    // exactly those bytes; false when any step of the save failed, in which
    // case the target keeps its old content. Call once per save.
    bool Commit();

    // What went wrong, for the log; empty while nothing has.
    const wxString& ErrorText() const { return m_errorText; }
    // The errno value behind the failure, for the user's box; 0 while none.
    int ErrorCode() const { return m_errorCode; }
    // The route the save took and why, for the log ("saved in place: 2 links").
    const wxString& RouteText() const { return m_routeText; }

private:
    wxString WhyNotByRename(const Platform::FileInfo& target);
    int CreateTemporaryFile(); // 0, or the error number
    void SaveByRename(bool targetExists, const Platform::FileInfo& target);
    void SaveInPlace();
    wxString PutOldBytesBack(Platform::FileHandle fd, const std::string& old);
    void Fail(const char* step, int error, const wxString& more = wxString());
    void Discard();

    const wxString m_targetPath;
    std::string m_bytes;
    std::string m_filePath; // the file that gets the bytes: the target with its links followed
    std::string m_tempPath;
    Platform::FileHandle m_fd = Platform::NO_FILE;
    bool m_failed = false;
    bool m_committed = false;
    wxString m_errorText;
    int m_errorCode = 0;
    wxString m_routeText;
};
