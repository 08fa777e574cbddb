#include "file/CustomXmlWriter.h"

#include "file/FilePaths.h"
#include "platform/System.h"

#include <cerrno>
#include <cstring>

namespace
{
constexpr int MAX_LINK_HOPS = 40; // the kernel's own limit for a path
constexpr int MAX_NAME_TRIES = 100;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Replacing a symbolic link by a regular file would cut it off from the file
// it points to, which is the one the user means; follow the chain to it.
// The end of the chain need not exist yet (a link to a file still to come).
bool FollowLinks(std::string& path, int& error)
{
    for (int hop = 0; hop < MAX_LINK_HOPS; ++hop)
    {
        Platform::FileInfo info;
        if (Platform::LinkInfoOf(path, info) != 0 || !info.link)
            return true;
        std::string link;
        if ((error = Platform::ReadLink(path, link)) != 0)
            return false;
        path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
    }
    error = ELOOP;
    return false;
}
} // namespace

CustomXmlWriter::CustomXmlWriter(const wxString& targetPath) : m_targetPath(targetPath) {}

CustomXmlWriter::~CustomXmlWriter()
{
    Discard();
}

void CustomXmlWriter::write(const void* data, size_t size)
{
    if (!m_committed)
        m_bytes.append(static_cast<const char*>(data), size);
}

bool CustomXmlWriter::Commit()
{
    if (m_committed)
        return !m_failed;
    m_committed = true;

    // Loading opens the name's own bytes too, so a loaded name and a saved
    // name are the same file whatever the locale.
    m_filePath = PathBytes(m_targetPath);
    int error = 0;
    if (m_filePath.empty())
        Fail("opening", ENOENT);
    else if (!FollowLinks(m_filePath, error))
        Fail("following the links of", error);
    if (m_failed)
        return false;

    Platform::FileInfo target;
    const int missing = Platform::InfoOf(m_filePath, target);
    const bool targetExists = missing == 0;
    if (!targetExists && missing != ENOENT)
        Fail("opening", missing);
    else if (targetExists && !target.regular)
        Fail("writing", target.folder ? EISDIR : EINVAL); // a device or pipe is no map file
    // A file the user may not write stays as it is, whatever the folder allows.
    else if (targetExists && (error = Platform::MayWrite(m_filePath)) != 0)
        Fail("opening", error);
    if (m_failed)
        return false;

    const wxString why = targetExists ? WhyNotByRename(target) : wxString();
    if (why.empty())
    {
        m_routeText =
            targetExists ? "saved by rename: one link, owned by this user, group kept" : "saved by rename: new file";
        SaveByRename(targetExists, target);
    }
    else
    {
        m_routeText = "saved in place: " + why;
        SaveInPlace();
    }
    Discard();
    return !m_failed;
}

// Empty when a rename keeps everything the old file had; otherwise why not.
// On the way it creates the temporary file and gives it the old group.
wxString CustomXmlWriter::WhyNotByRename(const Platform::FileInfo& target)
{
    if (target.links > 1)
        return wxString::Format("%lu links", static_cast<unsigned long>(target.links));
    if (target.owner != Platform::EffectiveUser())
        return wxString::Format("owned by user %lu", static_cast<unsigned long>(target.owner));
    // ACLs, labels and the user's own attributes would stay with the old file.
    if (Platform::HasExtendedAttributes(m_filePath))
        return "extended attributes";
    if (const int error = CreateTemporaryFile())
        return wxString::Format("the folder takes no new file (%s)", wxString(std::strerror(error)));
    if (const int error = Platform::SetGroup(m_fd, target.group))
    {
        const wxString reason =
            wxString::Format("group %lu cannot be given to a new file (%s)", static_cast<unsigned long>(target.group),
                             wxString(std::strerror(error)));
        Discard();
        return reason;
    }
    return wxString();
}

int CustomXmlWriter::CreateTemporaryFile()
{
    // A long name plus the suffix must still fit the file system's limit;
    // an unpredictable one, so nobody can place a file or link there first.
    const std::string stem = FolderOf(m_filePath) + "/." + NameOf(m_filePath).substr(0, 100) + ".";
    int error = EEXIST;
    for (int attempt = 0; attempt < MAX_NAME_TRIES && error == EEXIST; ++attempt)
    {
        const std::string candidate = stem + Platform::RandomName(12) + ".tmp";
        error = Platform::CreateNew(candidate, m_fd);
        if (error == 0)
            m_tempPath = candidate;
    }
    return error;
}

void CustomXmlWriter::SaveByRename(bool targetExists, const Platform::FileInfo& target)
{
    if (m_fd == Platform::NO_FILE)
        if (const int error = CreateTemporaryFile())
            return Fail("creating a temporary file for", error);
    // After the group: a change of group may clear the set-group-ID bit.
    if (targetExists)
        if (const int error = Platform::SetMode(m_fd, target.mode))
            return Fail("copying the permissions of", error);
    if (const int error = Platform::WriteAll(m_fd, m_bytes))
        return Fail("writing", error);
    if (const int error = Platform::Sync(m_fd))
        return Fail("flushing", error);
    const int closed = Platform::Close(m_fd);
    m_fd = Platform::NO_FILE;
    if (closed != 0)
        return Fail("closing", closed);
    if (const int error = Platform::Rename(m_tempPath, m_filePath))
        return Fail("replacing", error);
    m_tempPath.clear();
    // Makes the rename itself durable. A folder that cannot be flushed does
    // not undo the save: the target already holds the complete new map.
    Platform::SyncFolder(FolderOf(m_filePath));
}

void CustomXmlWriter::SaveInPlace()
{
    Platform::FileHandle fd = Platform::NO_FILE;
    if (const int error = Platform::OpenToUpdate(m_filePath, fd))
        return Fail("opening", error);
    std::string old;
    Platform::FileInfo opened;
    int error = 0;
    const char* step = nullptr;
    if (Platform::InfoOf(fd, opened) != 0 || !opened.regular)
        step = "opening", error = EINVAL; // replaced by something else meanwhile
    else if ((error = Platform::ReadAll(fd, old)) != 0)
        step = "reading the old content of";
    if (step)
    {
        Platform::Close(fd);
        return Fail(step, error);
    }

    // From here on the file may be half new: every failure puts the old bytes back.
    if ((error = Platform::Rewind(fd)) != 0)
        step = "writing";
    else if ((error = Platform::WriteAll(fd, m_bytes)) != 0)
        step = "writing";
    else if ((error = Platform::Truncate(fd, static_cast<int64_t>(m_bytes.size()))) != 0)
        step = "truncating";
    else if ((error = Platform::Sync(fd)) != 0)
        step = "flushing";
    if (step)
    {
        const wxString restored = PutOldBytesBack(fd, old);
        Platform::Close(fd);
        return Fail(step, error, restored);
    }
    if ((error = Platform::Close(fd)) != 0)
    {
        Platform::FileHandle again = Platform::NO_FILE;
        const bool reopened = Platform::OpenToWrite(m_filePath, again) == 0;
        const wxString restored =
            !reopened ? wxString("; the old content could not be put back") : PutOldBytesBack(again, old);
        if (reopened)
            Platform::Close(again);
        return Fail("closing", error, restored);
    }
}

// Empty when the file holds its old bytes again; otherwise a note for the log.
wxString CustomXmlWriter::PutOldBytesBack(Platform::FileHandle fd, const std::string& old)
{
    int error = Platform::Rewind(fd);
    if (!error)
        error = Platform::WriteAll(fd, old);
    if (!error)
        error = Platform::Truncate(fd, static_cast<int64_t>(old.size()));
    if (!error)
        error = Platform::Sync(fd);
    if (!error)
        return wxString();
    return wxString::Format("; the old content could not be put back: %s", wxString(std::strerror(error)));
}

void CustomXmlWriter::Fail(const char* step, int error, const wxString& more)
{
    if (!m_failed)
    {
        m_errorText = wxString::Format("Error %s %s: %s", step, m_targetPath, wxString(std::strerror(error))) + more;
        m_errorCode = error;
    }
    m_failed = true;
}

void CustomXmlWriter::Discard()
{
    if (m_fd != Platform::NO_FILE)
    {
        Platform::Close(m_fd);
        m_fd = Platform::NO_FILE;
    }
    if (!m_tempPath.empty())
    {
        Platform::Remove(m_tempPath);
        m_tempPath.clear();
    }
}
