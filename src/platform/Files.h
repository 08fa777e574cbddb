// The file system's calls, by a path's own bytes: what the safe save, the
// map reader, the recovery store and the log need of it, and no more. Each
// call that can fail returns 0 or the system's error number (errno's
// values, which std::strerror words), so the callers keep their own texts.
// GUI-free and wx-free; one POSIX implementation (Files.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// What a file is and what a save must keep of it.
struct FileInfo
{
    bool regular = false;
    bool folder = false;
    bool link = false;
    uint64_t links = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
    uint32_t mode = 0; // the permission bits, set-id and sticky bits among them
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t modifiedNs = 0;
};

// The file a path names, links followed.
int InfoOf(const std::string& path, FileInfo& info);
// The name itself: a link is described, not followed.
int LinkInfoOf(const std::string& path, FileInfo& info);
// Where a symbolic link points, as it is written.
int ReadLink(const std::string& path, std::string& target);
// 0 when the running user (by the effective ids) may write the file.
int MayWrite(const std::string& path);
// True when a file has extended attributes (ACLs and security labels are
// among them), which a new file would not have.
bool HasExtendedAttributes(const std::string& path);
bool Exists(const std::string& path);
int Remove(const std::string& path);
// Replaces `to` by `from` in one step.
int Rename(const std::string& from, const std::string& to);
// Makes a rename in `folder` durable; a folder that cannot be flushed is no failure.
void SyncFolder(const std::string& folder);
// The names in a folder (without "." and ".."), unsorted; none for a folder
// that cannot be read.
std::vector<std::string> NamesIn(const std::string& folder);
// mkdir -p, each folder it makes private to the user (0700). 0 when the
// path is a folder afterwards.
int MakePrivateFolders(const std::string& path);

// The process's working folder, empty when it cannot be told, and a change of it.
std::string WorkingFolder();
int ChangeFolder(const std::string& path);

// The running user, as files name their owner.
uint32_t EffectiveUser();

// An open file: -1 for none. Closed by Close() only.
using FileHandle = int;
constexpr FileHandle NO_FILE = -1;

// For reading; opening never waits on a FIFO.
int OpenToRead(const std::string& path, FileHandle& file);
// For reading and writing an existing file.
int OpenToUpdate(const std::string& path, FileHandle& file);
// For writing an existing file.
int OpenToWrite(const std::string& path, FileHandle& file);
// A new file that nobody else could have made first: fails with EEXIST when
// the name is taken, a link included. Its mode is 0666 less the umask.
int CreateNew(const std::string& path, FileHandle& file);
// For appending to a file at a name others may write in the folder of: made
// private to the user when new, never through a link, never waiting on a
// FIFO (ELOOP and ENXIO tell those apart).
int OpenToAppend(const std::string& path, FileHandle& file);
// Takes the lock file at `path` (made private to the user when new) for
// this process without waiting; EWOULDBLOCK while another holds it. Held
// until the handle is closed.
int LockFile(const std::string& path, FileHandle& file);

int InfoOf(FileHandle file, FileInfo& info);
// Everything from the current offset to the end; EFBIG once there is more
// than `limit` bytes.
int ReadAll(FileHandle file, std::string& bytes, size_t limit = SIZE_MAX);
// Every byte from the current offset on, however many writes it takes.
int WriteAll(FileHandle file, const std::string& bytes);
int Rewind(FileHandle file);
int Truncate(FileHandle file, int64_t size);
// Until the bytes are on the disk.
int Sync(FileHandle file);
int SetGroup(FileHandle file, uint32_t group);
int SetMode(FileHandle file, uint32_t mode);
int Close(FileHandle file);
} // namespace Platform
