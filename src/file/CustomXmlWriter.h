// The output sink of one save: pugixml's printer hands it the document in
// chunks, and Commit() makes them the target file's content in one step.
// GUI-free (POSIX files, wxString from wxBase).
//
// A save must never cost the user the map already on the disk, so the bytes
// go to a new, exclusively created file beside the target and replace the
// target by a rename only once all of them are known to be on the disk. Until
// then, and whenever anything fails, the target keeps its old content.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>
#include <wx/string.h>

class CustomXmlWriter : public pugi::xml_writer
{
public:
    // Touches no file until the first chunk arrives.
    explicit CustomXmlWriter(const wxString& targetPath);
    // A save that was not committed leaves no trace: its temporary file goes.
    ~CustomXmlWriter() override;

    CustomXmlWriter(const CustomXmlWriter&) = delete;
    CustomXmlWriter& operator=(const CustomXmlWriter&) = delete;

    // pugixml's output call. After a failure the remaining chunks are dropped.
    void write(const void* data, size_t size) override;

    // Flushes the written bytes to the disk and puts them in the target's
    // place. True when the target now holds exactly those bytes; false when
    // any step of the save failed, in which case the target is untouched.
    // Call once per save.
    bool Commit();

    // What went wrong, for the log; empty while nothing has.
    const wxString& ErrorText() const { return m_errorText; }

private:
    bool Open();
    void Fail(const char* step, int error);
    void Discard();

    const wxString m_targetPath;
    std::string m_filePath; // the file that gets replaced: the target with its links followed
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
    wxString m_errorText;
};
