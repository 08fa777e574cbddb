#include "file/CustomXmlWriter.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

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
} // namespace

CustomXmlWriter::CustomXmlWriter(const wxString& targetPath) : m_targetPath(targetPath) {}

CustomXmlWriter::~CustomXmlWriter()
{
    if (!m_committed)
        Discard();
}

void CustomXmlWriter::write(const void* data, size_t size)
{
    if (m_failed || m_committed)
        return;
    if (m_fd < 0 && !Open())
        return;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            // A write that makes no progress is a full disk by another name.
            Fail("writing", written < 0 ? errno : ENOSPC);
            return;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

bool CustomXmlWriter::Commit()
{
    if (m_committed)
        return !m_failed;
    // Nothing printed still means an empty target, not an untouched one.
    if (!m_failed && m_fd < 0)
        Open();
    if (!m_failed && fsync(m_fd) != 0)
        Fail("flushing", errno);
    if (m_fd >= 0)
    {
        const int closed = close(m_fd);
        const int error = errno;
        m_fd = -1;
        if (closed != 0 && !m_failed)
            Fail("closing", error);
    }
    if (!m_failed && rename(m_tempPath.c_str(), m_filePath.c_str()) != 0)
        Fail("replacing", errno);
    if (m_failed)
    {
        Discard();
        return false;
    }
    m_tempPath.clear();
    m_committed = true;
    SyncFolder(FolderOf(m_filePath));
    return true;
}

bool CustomXmlWriter::Open()
{
    // pugixml opens files by the UTF-8 form of a wide path; saving the same
    // way keeps a loaded name and a saved name the same file.
    m_filePath = m_targetPath.utf8_string();
    int error = 0;
    if (m_filePath.empty())
    {
        Fail("opening", ENOENT);
        return false;
    }
    if (!FollowLinks(m_filePath, error))
    {
        Fail("following the links of", error);
        return false;
    }

    struct stat target;
    const bool targetExists = stat(m_filePath.c_str(), &target) == 0;
    // A file the user may not write stays as it is, as it would with a write
    // in place; only the folder's permission matters for a rename.
    if (targetExists && access(m_filePath.c_str(), W_OK) != 0)
    {
        Fail("opening", errno);
        return false;
    }

    // A long name plus the suffix must still fit the file system's limit.
    const std::string stem = FolderOf(m_filePath) + "/." + NameOf(m_filePath).substr(0, 100) + ".";
    for (int attempt = 0; attempt < MAX_NAME_TRIES; ++attempt)
    {
        const std::string candidate = stem + RandomSuffix() + ".tmp";
        m_fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
        {
            m_tempPath = candidate;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
    {
        Fail("creating a temporary file for", errno);
        return false;
    }
    if (targetExists && fchmod(m_fd, target.st_mode & 07777) != 0)
    {
        Fail("copying the permissions of", errno);
        return false;
    }
    return true;
}

void CustomXmlWriter::Fail(const char* step, int error)
{
    if (!m_failed)
        m_errorText = wxString::Format("Error %s %s: %s", step, m_targetPath, wxString(std::strerror(error)));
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
