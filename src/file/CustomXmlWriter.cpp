#include "file/CustomXmlWriter.h"

#include "file/FilePaths.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
constexpr int MAX_LINK_HOPS = 40; // the kernel's own limit for a path
constexpr int MAX_NAME_TRIES = 100;
constexpr size_t READ_CHUNK = 65536;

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
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
        {
            error = errno;
            return false;
        }
        const std::string link(buffer.data(), static_cast<size_t>(length));
        path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
    }
    error = ELOOP;
    return false;
}

// An unpredictable name, so nobody can place a file or link there first.
std::string RandomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    {
        // Exclusive creation still protects the save; the name is only less private.
        static unsigned counter = 0;
        const unsigned seed =
            static_cast<unsigned>(time(nullptr)) ^ (static_cast<unsigned>(getpid()) << 16) ^ ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> ((i % 4) * 8)) ^ static_cast<unsigned char>(i * 37);
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}

// Makes the rename itself durable. A folder that cannot be flushed does not
// undo the save: the target already holds the complete new map.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)fsync(fd);
    close(fd);
}

// Writes all bytes from the file's current offset; a write may take only part
// of them. 0, or the error that stopped it.
int WriteAll(int fd, const std::string& bytes)
{
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC; // no progress is a full disk by another name
        next += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

int ReadAll(int fd, std::string& bytes)
{
    char buffer[READ_CHUNK];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(buffer, static_cast<size_t>(got));
    }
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

    struct stat target;
    const bool targetExists = stat(m_filePath.c_str(), &target) == 0;
    if (!targetExists && errno != ENOENT)
        Fail("opening", errno);
    else if (targetExists && !S_ISREG(target.st_mode))
        Fail("writing", S_ISDIR(target.st_mode) ? EISDIR : EINVAL); // a device or pipe is no map file
    // A file the user may not write stays as it is, whatever the folder allows.
    else if (targetExists && faccessat(AT_FDCWD, m_filePath.c_str(), W_OK, AT_EACCESS) != 0)
        Fail("opening", errno);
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
wxString CustomXmlWriter::WhyNotByRename(const struct stat& target)
{
    if (target.st_nlink > 1)
        return wxString::Format("%lu links", static_cast<unsigned long>(target.st_nlink));
    if (target.st_uid != geteuid())
        return wxString::Format("owned by user %lu", static_cast<unsigned long>(target.st_uid));
    // ACLs, labels and the user's own attributes would stay with the old file.
    errno = 0;
    const ssize_t attributes = listxattr(m_filePath.c_str(), nullptr, 0);
    if (attributes > 0)
        return "extended attributes";
    if (!CreateTemporaryFile())
        return wxString::Format("the folder takes no new file (%s)", wxString(std::strerror(errno)));
    if (fchown(m_fd, static_cast<uid_t>(-1), target.st_gid) != 0)
    {
        const wxString reason =
            wxString::Format("group %lu cannot be given to a new file (%s)", static_cast<unsigned long>(target.st_gid),
                             wxString(std::strerror(errno)));
        Discard();
        return reason;
    }
    return wxString();
}

bool CustomXmlWriter::CreateTemporaryFile()
{
    // A long name plus the suffix must still fit the file system's limit.
    const std::string stem = FolderOf(m_filePath) + "/." + NameOf(m_filePath).substr(0, 100) + ".";
    for (int attempt = 0; attempt < MAX_NAME_TRIES; ++attempt)
    {
        const std::string candidate = stem + RandomSuffix() + ".tmp";
        m_fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
        {
            m_tempPath = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void CustomXmlWriter::SaveByRename(bool targetExists, const struct stat& target)
{
    if (m_fd < 0 && !CreateTemporaryFile())
        return Fail("creating a temporary file for", errno);
    // After the group: a change of group may clear the set-group-ID bit.
    if (targetExists && fchmod(m_fd, target.st_mode & 07777) != 0)
        return Fail("copying the permissions of", errno);
    if (const int error = WriteAll(m_fd, m_bytes))
        return Fail("writing", error);
    if (fsync(m_fd) != 0)
        return Fail("flushing", errno);
    const int closed = close(m_fd);
    m_fd = -1;
    if (closed != 0)
        return Fail("closing", errno);
    if (rename(m_tempPath.c_str(), m_filePath.c_str()) != 0)
        return Fail("replacing", errno);
    m_tempPath.clear();
    SyncFolder(FolderOf(m_filePath));
}

void CustomXmlWriter::SaveInPlace()
{
    const int fd = open(m_filePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Fail("opening", errno);
    std::string old;
    struct stat opened;
    int error = 0;
    const char* step = nullptr;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        step = "opening", error = EINVAL; // replaced by something else meanwhile
    else if ((error = ReadAll(fd, old)) != 0)
        step = "reading the old content of";
    if (step)
    {
        close(fd);
        return Fail(step, error);
    }

    // From here on the file may be half new: every failure puts the old bytes back.
    if (lseek(fd, 0, SEEK_SET) != 0)
        step = "writing", error = errno;
    else if ((error = WriteAll(fd, m_bytes)) != 0)
        step = "writing";
    else if (ftruncate(fd, static_cast<off_t>(m_bytes.size())) != 0)
        step = "truncating", error = errno;
    else if (fsync(fd) != 0)
        step = "flushing", error = errno;
    if (step)
    {
        const wxString restored = PutOldBytesBack(fd, old);
        close(fd);
        return Fail(step, error, restored);
    }
    if (close(fd) != 0)
    {
        error = errno;
        const int again = open(m_filePath.c_str(), O_WRONLY | O_CLOEXEC);
        const wxString restored =
            again < 0 ? wxString("; the old content could not be put back") : PutOldBytesBack(again, old);
        if (again >= 0)
            close(again);
        return Fail("closing", error, restored);
    }
}

// Empty when the file holds its old bytes again; otherwise a note for the log.
wxString CustomXmlWriter::PutOldBytesBack(int fd, const std::string& old)
{
    if (lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) == 0 && ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
        fsync(fd) == 0)
        return wxString();
    return wxString::Format("; the old content could not be put back: %s", wxString(std::strerror(errno)));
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
    if (m_fd >= 0)
    {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty())
    {
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}
