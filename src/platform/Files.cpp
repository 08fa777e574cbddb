/*
 * Puts POSIX calls on paths and descriptors behind plain functions, turning a failure into a
 * returned error number where the caller needs one. The opening functions share one helper that
 * stores a descriptor in the caller's handle; reading, writing, syncing and changing the mode or
 * group then work on that handle until it is closed. File details go through one converter,
 * whether asked by path, by link or by handle.
 */
#include "platform/Files.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Platform
{
namespace
{
// Fits calls that return 0 for success. The argument is evaluated first, so errno is read right
// after the call that set it.
int ErrorOf(int result)
{
    return result == 0 ? 0 : errno;
}

void Describe(const struct stat& st, FileInfo& info)
{
    info.regular = S_ISREG(st.st_mode);
    info.folder = S_ISDIR(st.st_mode);
    info.link = S_ISLNK(st.st_mode);
    info.links = static_cast<uint64_t>(st.st_nlink);
    info.owner = static_cast<uint32_t>(st.st_uid);
    info.group = static_cast<uint32_t>(st.st_gid);
    // Masks off the file type: 0100644 becomes 0644, while set-id and sticky bits stay.
    info.mode = static_cast<uint32_t>(st.st_mode & 07777);
    info.size = static_cast<int64_t>(st.st_size);
    info.device = static_cast<uint64_t>(st.st_dev);
    info.inode = static_cast<uint64_t>(st.st_ino);
    info.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int Open(const std::string& path, int flags, FileHandle& file, mode_t mode = 0)
{
    // A failed open stores -1, which is NO_FILE, so the handle does not keep an older number. The
    // mode counts only with O_CREAT, and the umask still trims it.
    file = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    return file < 0 ? errno : 0;
}
} // namespace

int InfoOf(const std::string& path, FileInfo& info)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    Describe(st, info);
    return 0;
}

int LinkInfoOf(const std::string& path, FileInfo& info)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    Describe(st, info);
    return 0;
}

int ReadLink(const std::string& path, std::string& target)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return errno;
    // lstat's size is the target's length, but a link may report 0 there (as in /proc), so 255
    // stands in.
    std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0)
        return errno;
    target.assign(buffer.data(), static_cast<size_t>(length));
    return 0;
}

int MayWrite(const std::string& path)
{
    return ErrorOf(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
}

bool HasExtendedAttributes(const std::string& path)
{
    // With size 0 the call only returns the room the names need; a failure gives -1 and so counts
    // as no attributes.
    return ::listxattr(path.c_str(), nullptr, 0) > 0;
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

int Remove(const std::string& path)
{
    return ErrorOf(::unlink(path.c_str()));
}

int Rename(const std::string& from, const std::string& to)
{
    return ErrorOf(::rename(from.c_str(), to.c_str()));
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* item = ::readdir(dir))
    {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

int MakePrivateFolders(const std::string& path)
{
    // Builds the path from the top: "/a/b" gives "/a", then "/a/b" when no slash is left and
    // substr takes the whole. Searching from position 1 skips a leading slash, whose part would be
    // empty.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    // mkdir gives EEXIST for a plain file of that name too, so the end result is checked.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return ENOTDIR;
    return 0;
}

std::string WorkingFolder()
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        if (::getcwd(buffer.data(), buffer.size()))
            return buffer.data();
        // Only a buffer that was too short is worth another try. Doubling from 4096, the last size
        // tried is 2 MiB, the first above the limit of 1 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

int ChangeFolder(const std::string& path)
{
    return ErrorOf(::chdir(path.c_str()));
}

uint32_t EffectiveUser()
{
    return static_cast<uint32_t>(::geteuid());
}

int OpenToRead(const std::string& path, FileHandle& file)
{
    return Open(path, O_RDONLY | O_NONBLOCK, file);
}

int OpenToUpdate(const std::string& path, FileHandle& file)
{
    return Open(path, O_RDWR, file);
}

int OpenToWrite(const std::string& path, FileHandle& file)
{
    return Open(path, O_WRONLY, file);
}

int CreateNew(const std::string& path, FileHandle& file)
{
    return Open(path, O_WRONLY | O_CREAT | O_EXCL, file, 0666);
}

int OpenToAppend(const std::string& path, FileHandle& file)
{
    return Open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK, file, S_IRUSR | S_IWUSR);
}

int LockFile(const std::string& path, FileHandle& file)
{
    if (const int error = Open(path, O_RDWR | O_CREAT, file, 0600))
        return error;
    if (::flock(file, LOCK_EX | LOCK_NB) == 0)
        return 0;
    // close may overwrite errno, so the reason is saved first.
    const int error = errno;
    ::close(file);
    file = NO_FILE;
    return error;
}

int InfoOf(FileHandle file, FileInfo& info)
{
    struct stat st;
    if (::fstat(file, &st) != 0)
        return errno;
    Describe(st, info);
    return 0;
}

int ReadAll(FileHandle file, std::string& bytes, size_t limit)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.append(buffer, static_cast<size_t>(got));
        // Checked after appending, and bytes the caller already had in the string count too. On
        // EFBIG the string keeps what was read.
        if (bytes.size() > limit)
            return EFBIG;
    }
}

int WriteAll(FileHandle file, const std::string& bytes)
{
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t written = ::write(file, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC; // no progress is a full disk by another name
        // A write may take only part: of 10 bytes with 4 written, the next call starts at the
        // fifth with 6 left.
        next += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

int Rewind(FileHandle file)
{
    return ::lseek(file, 0, SEEK_SET) == 0 ? 0 : errno;
}

int Truncate(FileHandle file, int64_t size)
{
    // The offset stays where it was, so a rewrite from the start needs Rewind as well.
    return ErrorOf(::ftruncate(file, static_cast<off_t>(size)));
}

int Sync(FileHandle file)
{
    return ErrorOf(::fsync(file));
}

int SetGroup(FileHandle file, uint32_t group)
{
    // An owner of -1 leaves the owner as it is. Changing the group can clear set-id bits, so
    // SetMode belongs after it.
    return ErrorOf(::fchown(file, static_cast<uid_t>(-1), static_cast<gid_t>(group)));
}

int SetMode(FileHandle file, uint32_t mode)
{
    return ErrorOf(::fchmod(file, static_cast<mode_t>(mode & 07777)));
}

int Close(FileHandle file)
{
    return ErrorOf(::close(file));
}
} // namespace Platform
