/*
 * Writes, finds and hands over recovery copies of a map, each paired with a lock file that shows
 * whether an editor still owns it. Calls that change the own copy pass one command through
 * m_pending to the writer thread, where Run takes it and Carry does the disk work; a newer command
 * replaces one not yet taken. Copies of ended editors go another way, on the caller's thread:
 * FindOrphans locks them, and Restore, KeepAside or Leave then settles each one. Start has to
 * succeed before Restore or the writer can work. m_mutex guards the state shared with the writer
 * and m_fileMutex the own copy's file, and the two are not held together.
 */
#include "file/RecoveryStore.h"

#include <wx/datetime.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <pugixml.hpp>

#include "app/StateFolder.h"
#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"
#include "file/MapDocument.h"
#include "file/MapLoading.h"
#include "file/SavePlan.h"
#include "platform/Files.h"
#include "platform/System.h"

namespace
{
// The prefix decides a file's fate: FindOrphans lists only "copy-" names, so renaming a copy to
// "kept-" is enough to stop it being offered, and TrimKeptAside looks only at "kept-" names.
const char* const COPY_PREFIX = "copy-";
const char* const KEPT_PREFIX = "kept-";
const char* const COPY_SUFFIX = ".bvmidi";
const char* const LOCK_SUFFIX = ".lock";
const char* const RECOVERY_ELEMENT = "RECOVERY";

wxString ErrnoText(const char* what, const std::string& path, int error)
{
    return wxString::Format("%s %s: %s", what, PathFromBytes(path), wxString(std::strerror(error)));
}

std::vector<std::string> NamesIn(const std::string& folder, const char* prefix, const char* suffix)
{
    // The suffix test leaves out the lock files that share a copy's prefix. Sorting gives callers
    // a fixed order, which for kept-aside names is also the order of their dates.
    std::vector<std::string> names = Platform::NamesIn(folder);
    std::erase_if(names, [&](const std::string& name) { return !name.starts_with(prefix) || !name.ends_with(suffix); });
    std::sort(names.begin(), names.end());
    return names;
}

// A token no other editor has, now or before: the process id alone comes
// back after a reboot, the clock with it does not.
std::string MakeToken()
{
    const auto now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    // The longest token fits: 20 characters for a 64-bit process id, the dash, 16 hex digits and
    // the terminator make 38.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%ld-%llx", Platform::ProcessId(),
                  static_cast<unsigned long long>(now.count()));
    return buffer;
}

// Fills `map` and `copy` from one file; false when it does not parse, and `copy` is then
// untouched. Callers pass a map they can throw away.
bool ReadCopy(const std::string& path, MidiMap& map, RecoveryCopy& copy)
{
    pugi::xml_document document;
    if (!ParseMapFile(PathFromBytes(path), document))
        return false;
    ReadMapInto(document, map);
    // A file without the element gives a null node, whose attributes read as empty or 0: it then
    // counts as a new map with no source, kept at time 0, and sorts last among the copies found.
    const pugi::xml_node recovery = document.document_element().child(RECOVERY_ELEMENT);
    copy.copyPath = PathFromBytes(path);
    copy.sourcePath = wxString::FromUTF8(recovery.attribute("source").as_string());
    copy.keptAt = recovery.attribute("kept").as_llong();
    copy.entryCount = map.Count();
    copy.known = FileKnowledge();
    // Copies kept before the stamp was carried have none of these.
    if (recovery.attribute("inode"))
    {
        // WriteCopy writes the stamp only for a source that existed and whose stamp path was the
        // source path, so both facts are restored here without attributes of their own.
        copy.known.stamp.exists = true;
        copy.known.stamp.device = recovery.attribute("device").as_ullong();
        copy.known.stamp.inode = recovery.attribute("inode").as_ullong();
        copy.known.stamp.size = recovery.attribute("size").as_llong();
        copy.known.stamp.modifiedNs = recovery.attribute("modified").as_llong();
        copy.known.stampPath = copy.sourcePath;
    }
    if (const int shortened = recovery.attribute("shortened").as_int(); shortened > 0)
    {
        copy.known.shortenedFrom = shortened;
        copy.known.shortenedPath = copy.sourcePath;
    }
    return true;
}
// The copy's file: the map, and the RECOVERY element naming its source and
// what the editor knew of that file.
bool WriteCopy(const std::string& path, const MidiMap& map, const wxString& sourcePath, const FileKnowledge& known,
               int64_t keptAt, wxString& error)
{
    CustomXmlWriter writer(PathFromBytes(path));
    // Runs after the map's elements are built and before they are printed, so the root element is
    // there to append to.
    const auto nameSource = [&](pugi::xml_document& document)
    {
        pugi::xml_node recovery = document.document_element().append_child(RECOVERY_ELEMENT);
        recovery.append_attribute("source").set_value(sourcePath.utf8_str().data());
        recovery.append_attribute("kept").set_value(static_cast<long long>(keptAt));
        // Knowledge about another file than the source is dropped, because ReadCopy ties whatever
        // it finds to the source path. A stamp written for the wrong file would make a later save
        // compare unrelated files.
        if (!sourcePath.empty() && known.stamp.exists && !known.stamp.isFolder && known.stampPath == sourcePath)
        {
            recovery.append_attribute("size").set_value(static_cast<long long>(known.stamp.size));
            recovery.append_attribute("modified").set_value(static_cast<long long>(known.stamp.modifiedNs));
            recovery.append_attribute("inode").set_value(static_cast<unsigned long long>(known.stamp.inode));
            recovery.append_attribute("device").set_value(static_cast<unsigned long long>(known.stamp.device));
        }
        if (!sourcePath.empty() && known.shortenedFrom > 0 && known.shortenedPath == sourcePath)
            recovery.append_attribute("shortened").set_value(static_cast<int>(known.shortenedFrom));
    };
    if (WriteMapDocument(map, writer, nameSource))
        return true;
    error = writer.ErrorText();
    return false;
}

// The UTC time in a kept-aside name ("kept-20261216-134500-..."), or -1.
int64_t KeptAsideAt(const std::string& name)
{
    const size_t start = std::strlen(KEPT_PREFIX);
    // Eight digits, a dash and six digits make the 15 characters needed after the prefix; the dash
    // sits at offset 8 of them. The check also keeps the digit loop below inside the name.
    if (name.size() < start + 15 || name[start + 8] != '-')
        return -1;
    int fields[6] = {};
    const size_t offsets[6] = {0, 4, 6, 9, 11, 13};
    const size_t widths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i)
        for (size_t digit = 0; digit < widths[i]; ++digit)
        {
            const char c = name[start + offsets[i] + digit];
            if (c < '0' || c > '9')
                return -1;
            fields[i] = fields[i] * 10 + (c - '0');
        }
    // Digits alone do not make a date: 20260230 passes the loop and is refused by ok(). Second 60
    // is let through because a UTC clock may show a leap second.
    const std::chrono::year_month_day date{std::chrono::year(fields[0]), std::chrono::month(fields[1]),
                                           std::chrono::day(fields[2])};
    if (!date.ok() || fields[3] > 23 || fields[4] > 59 || fields[5] > 60)
        return -1;
    // For 20261216-134500 this is day 20803 since 1970, so the result is 20803 * 86400 + 13 * 3600
    // + 45 * 60 + 0 = 1797428700.
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    return days * 86400 + fields[3] * 3600 + fields[4] * 60 + fields[5];
}
} // namespace

RecoveryStore::RecoveryStore(const wxString& folder, Clock clock)
    : m_folder(PathBytes(folder)), m_folderText(folder), m_token(MakeToken()), m_clock(std::move(clock))
{
    // The steady clock does not jump when the system time is set, so a retry is neither rushed nor
    // put off by that.
    if (!m_clock)
        m_clock = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        };
    // Both names come from the one token, so the copy and its lock can be found from each other by
    // LockPathOf.
    m_ownCopy = m_folder + "/" + COPY_PREFIX + m_token + COPY_SUFFIX;
    m_ownLock = LockPathOf(m_ownCopy);
}

RecoveryStore::~RecoveryStore()
{
    // The writer is joined before the own lock is closed, so a last write still happens under this
    // editor's ownership. Without a successful Start there is no thread to join.
    if (m_writer.joinable())
    {
        {
            // Set under the mutex, so the writer cannot check its wait condition, miss the flag
            // and then sleep through the notify.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_writer.join();
    }
    // Copies found but never settled only lose their lock; the files stay, and the next start can
    // offer them again.
    for (const auto& [copyPath, fd] : m_orphanLocks)
        Platform::Close(fd);
    if (m_lockFd != Platform::NO_FILE)
    {
        // Without a copy the lock file is only clutter; with one it stays, so
        // the next start finds the pair as it finds a crashed editor's.
        if (!Platform::Exists(m_ownCopy))
            Platform::Remove(m_ownLock);
        Platform::Close(m_lockFd);
    }
}

wxString RecoveryStore::OwnCopyPath() const
{
    return PathFromBytes(m_ownCopy);
}

std::string RecoveryStore::LockPathOf(const std::string& copyPath) const
{
    // The path must end in the copy suffix, as its length is cut off unchecked:
    // "copy-12-ab.bvmidi" becomes "copy-12-ab.lock".
    return copyPath.substr(0, copyPath.size() - std::strlen(COPY_SUFFIX)) + LOCK_SUFFIX;
}

bool RecoveryStore::Start()
{
    int error = 0;
    // Private to the user: the copies are their maps.
    if (!MakePrivateFolders(m_folder, error))
    {
        m_errorText = ErrnoText("Cannot create the recovery folder", m_folder, error);
        return false;
    }
    // The lock comes before the writer thread, so no own copy is written that another starting
    // editor could take for an orphan.
    if (const int locked = Platform::LockFile(m_ownLock, m_lockFd))
    {
        m_errorText = ErrnoText("Cannot lock the recovery copy", m_ownLock, locked);
        return false;
    }
    m_writer = std::thread(&RecoveryStore::Run, this);
    return true;
}

std::vector<RecoveryCopy> RecoveryStore::FindOrphans()
{
    std::vector<RecoveryCopy> found;
    std::vector<std::unique_ptr<MidiMap>> maps; // found[i]'s entries
    auto map = std::make_unique<MidiMap>();
    for (const std::string& name : NamesIn(m_folder, COPY_PREFIX, COPY_SUFFIX))
    {
        const std::string copyPath = m_folder + "/" + name;
        // The second test makes a repeated call pass over copies this store already holds; they
        // are not returned again.
        if (copyPath == m_ownCopy || m_orphanLocks.count(copyPath))
            continue;
        const std::string lockPath = LockPathOf(copyPath);
        // A lock that cannot be had belongs to a running editor.
        Platform::FileHandle fd = Platform::NO_FILE;
        if (Platform::LockFile(lockPath, fd) != 0)
            continue;
        RecoveryCopy copy;
        if (!ReadCopy(copyPath, *map, copy))
        {
            // Giving the lock back leaves the unreadable file as it was found, for another editor
            // to try.
            Platform::Close(fd);
            continue;
        }
        // From here the lock stays open in m_orphanLocks, which is also what Restore, KeepAside
        // and Release check before they touch a copy.
        m_orphanLocks[copyPath] = fd;
        found.push_back(copy);
        maps.push_back(std::move(map));
        map = std::make_unique<MidiMap>();
    }
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indexes instead of the copies, so found[i] and maps[i] keep belonging together. Copies
    // kept in the same second stay in name order.
    std::stable_sort(order.begin(), order.end(),
                     [&found](size_t a, size_t b) { return found[a].keptAt > found[b].keptAt; });
    // One question per map: a copy the same as a newer one goes.
    std::vector<RecoveryCopy> offered;
    // Holds one index for each distinct map. With copies kept at 300, 200 and 100 where the first
    // two are the same map, 300 is offered, 200 is removed and 100 is compared with 300 alone.
    std::vector<size_t> offeredIndex;
    for (const size_t i : order)
    {
        const bool repeated =
            std::any_of(offeredIndex.begin(), offeredIndex.end(),
                        [&](size_t kept) {
                            return SameRecoveredMap(*maps[i], found[i].sourcePath, *maps[kept], found[kept].sourcePath);
                        });
        if (!repeated)
        {
            offered.push_back(found[i]);
            offeredIndex.push_back(i);
            continue;
        }
        const std::string path = PathBytes(found[i].copyPath);
        // The lock file goes only once the copy itself is gone; if removing fails, the lock stays
        // held because the copy is still offered.
        if (Platform::Remove(path) == 0)
            Release(found[i].copyPath, true);
        else
            offered.push_back(found[i]); // still there: asked about like any other
    }
    return offered;
}

// Ends this store's hold on a found copy; a path it does not hold is ignored. Pass true only when
// the copy no longer exists under that path.
void RecoveryStore::Release(const wxString& copyPath, bool removeLockFile)
{
    const std::string path = PathBytes(copyPath);
    const auto held = m_orphanLocks.find(path);
    if (held == m_orphanLocks.end())
        return;
    // Removed while the lock is still held; after the close another editor could already have
    // taken the same file.
    if (removeLockFile)
        Platform::Remove(LockPathOf(path));
    Platform::Close(held->second);
    m_orphanLocks.erase(held);
}

bool RecoveryStore::Restore(const RecoveryCopy& copy, MidiMap& map, wxString& sourcePath)
{
    FileKnowledge known;
    return Restore(copy, map, sourcePath, known);
}

bool RecoveryStore::Restore(const RecoveryCopy& copy, MidiMap& map, wxString& sourcePath, FileKnowledge& known)
{
    const std::string path = PathBytes(copy.copyPath);
    // Only a copy found by FindOrphans and still held may be taken over, and only when this editor
    // holds its own lock, since the rename puts the map under that lock.
    if (!m_orphanLocks.count(path) || m_lockFd == Platform::NO_FILE)
        return false;
    RecoveryCopy read;
    // Read into a map of its own before anything is renamed, so a failure leaves both the caller's
    // map and the found copy as they were.
    auto restored = std::make_unique<MidiMap>();
    if (!ReadCopy(path, *restored, read))
        return false;
    {
        // Taken over by a rename, so the map is on the disk under one owner
        // or the other at every moment.
        std::lock_guard<std::mutex> files(m_fileMutex);
        if (const int error = Platform::Rename(path, m_ownCopy))
        {
            m_errorText = ErrnoText("Cannot take over the recovery copy", path, error);
            return false;
        }
    }
    // The copy now lives under the own name and lock, so its former lock file has nothing left to
    // guard.
    Release(copy.copyPath, true);
    map = *restored;
    sourcePath = read.sourcePath;
    known = read.known;
    return true;
}

bool RecoveryStore::KeepAside(const RecoveryCopy& copy)
{
    const std::string path = PathBytes(copy.copyPath);
    if (!m_orphanLocks.count(path))
        return false;
    // Takes the token out of the name, so "copy-12-ab.bvmidi" kept aside at 13:45:00 UTC on 16
    // December 2026 becomes "kept-20261216-134500-12-ab.bvmidi". The token keeps two copies set
    // aside in the same second apart.
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string token =
        name.substr(std::strlen(COPY_PREFIX), name.size() - std::strlen(COPY_PREFIX) - std::strlen(COPY_SUFFIX));
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC, because KeptAsideAt reads the name back as UTC and a local clock set back in autumn
    // would upset the order of the names.
    gmtime_r(&now, &utc);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &utc);
    const std::string target = m_folder + "/" + KEPT_PREFIX + date + "-" + token + COPY_SUFFIX;
    if (const int error = Platform::Rename(path, target))
    {
        m_errorText = ErrnoText("Cannot keep the recovery copy aside", path, error);
        return false;
    }
    Release(copy.copyPath, true);
    // Comes after the rename so that the new copy counts towards the limit.
    TrimKeptAside();
    return true;
}

void RecoveryStore::Leave(const RecoveryCopy& copy)
{
    // The lock file stays beside the copy, which still exists and needs it at the next start.
    Release(copy.copyPath, false);
}

bool RecoveryStore::KeepReplaced(const MidiMap& map, const wxString& sourcePath, const FileKnowledge& known)
{
    // A token of its own: no running editor holds its lock, so the next
    // start finds it as it finds a crashed editor's copy.
    const std::string path = m_folder + "/" + COPY_PREFIX + MakeToken() + COPY_SUFFIX;
    wxString error;
    // Written on the calling thread, so the result is known before the caller replaces the map.
    // The fresh name is not the writer's file, so m_fileMutex is not needed.
    if (!WriteCopy(path, map, sourcePath, known, static_cast<int64_t>(std::time(nullptr)), error))
    {
        m_errorText = error;
        return false;
    }
    return true;
}

// The names begin with the date, so their order is the order they were kept
// aside in. Only copies past the limit and past the age go; the newest ten
// always stay.
void RecoveryStore::TrimKeptAside()
{
    const std::vector<std::string> kept = NamesIn(m_folder, KEPT_PREFIX, COPY_SUFFIX);
    // The limit is 30 * 24 * 3600 = 2592000 seconds before now.
    const int64_t oldest = static_cast<int64_t>(std::time(nullptr)) - int64_t{KEPT_ASIDE_DAYS} * 24 * 3600;
    size_t left = kept.size();
    for (size_t i = 0; i < kept.size() && left > static_cast<size_t>(KEPT_ASIDE_LIMIT); ++i)
    {
        const int64_t at = KeptAsideAt(kept[i]);
        // A name without a readable date has no known age and is passed over. With twelve dated
        // copies, the oldest 40 days old and the next 20, only the first is removed and eleven
        // stay.
        if (at < 0 || at >= oldest)
            continue;
        if (Platform::Remove(m_folder + "/" + kept[i]) == 0)
            --left;
    }
}

void RecoveryStore::Keep(const MidiMap& map, const wxString& sourcePath, const FileKnowledge& known)
{
    // The map is copied before m_mutex is taken for the hand-over, so the writer is not held up by
    // the copying. The spare map is moved out under the lock first, which leaves this thread its
    // sole owner.
    auto command = std::make_unique<Command>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command->map = std::move(m_spareMap);
    }
    if (command->map)
        *command->map = map;
    else
        command->map = std::make_unique<MidiMap>(map);
    command->sourcePath = sourcePath;
    command->known = known;
    command->keptAt = static_cast<int64_t>(std::time(nullptr));
    std::lock_guard<std::mutex> lock(m_mutex);
    // No thread means Start failed or was not called. The snapshot is dropped and reported as a
    // failed write, with m_failure set only when a run of failures begins.
    if (!m_writer.joinable())
    {
        m_currentFailure = m_errorText.empty() ? wxString("The recovery store was not started") : m_errorText;
        if (!m_failing)
            m_failure = m_currentFailure;
        m_failing = true;
        if (m_onFailureChange)
            m_onFailureChange();
        return;
    }
    // A copy replaced before the writer took it is spare at once.
    if (m_pending && m_pending->map && !m_spareMap)
        m_spareMap = std::move(m_pending->map);
    // Overwrites a command not yet taken. That loses nothing, as each command says in full what
    // the copy should be.
    m_pending = std::move(command);
    m_changed.notify_all();
}

void RecoveryStore::Remove()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer.joinable())
    {
        // Nothing needs keeping now, so nothing is failing to be kept.
        const bool ended = m_failing;
        m_failing = false;
        m_currentFailure.clear();
        if (ended && m_onFailureChange)
            m_onFailureChange();
        return;
    }
    // A command without a map tells Carry to delete the copy. It also displaces a waiting Keep,
    // which would otherwise write a copy that is no longer wanted.
    m_pending = std::make_unique<Command>();
    m_changed.notify_all();
}

void RecoveryStore::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A failed command waiting for its retry counts as neither pending nor busy, so this returns
    // after the first failed try instead of waiting for the disk to recover.
    m_changed.wait(lock, [this] { return !m_pending && !m_busy; });
}

void RecoveryStore::ClockMoved()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_retrying)
        return; // no retry waits for the clock
    m_clockMoved = true;
    m_changed.notify_all();
    // The writer clears m_clockMoved and, if the retry is due, sets m_busy without letting go of
    // the mutex in between. Seeing both false therefore means the retry is done or was not due.
    m_changed.wait(lock, [this] { return !m_clockMoved && !m_busy; });
}

void RecoveryStore::SetOnFailureChange(std::function<void()> notify)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Carry and Keep make the callback while holding m_mutex, so once this returns the former
    // callback is not running and will not be called again. For the same reason the callback must
    // not call back into a method here that locks m_mutex; it should pass the news on to run
    // later.
    m_onFailureChange = std::move(notify);
}

wxString RecoveryStore::CurrentFailure()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failing ? m_currentFailure : wxString();
}

wxString RecoveryStore::TakeFailure()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied and cleared under one lock, so a failure is handed out once. CurrentFailure goes on
    // reporting it until a write succeeds.
    wxString failure = m_failure;
    m_failure.clear();
    return failure;
}

// The writer's loop: wait for a command or a due retry, carry it out with the mutex released, then
// keep a failed command for later. The mutex is held everywhere else, so each change of state is
// seen whole by the waiting callers.
void RecoveryStore::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::unique_ptr<Command> failed; // tried again until it succeeds or a newer command replaces it
    int64_t retryAt = 0;
    for (;;)
    {
        if (failed)
        {
            // The clock decides when the retry is due; the real wait only
            // keeps the thread from spinning (a moved test clock wakes it).
            for (int64_t left = retryAt - m_clock(); left > 0 && !m_pending && !m_stopping;
                 left = retryAt - m_clock())
            {
                // A new command or a stop ends the wait early. When the real time runs out but the
                // given clock has not moved far enough, the loop works out what is left and waits
                // again.
                m_changed.wait_for(lock, std::chrono::milliseconds(left),
                                   [this] { return m_pending || m_stopping || m_clockMoved; });
                m_clockMoved = false;
                m_changed.notify_all();
            }
            m_clockMoved = false;
        }
        else
            m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        // A command still pending at the stop gets one last try. A failed one waiting for its
        // retry is given up, so an unwritable disk cannot hang the exit.
        if (m_stopping && !m_pending)
        {
            m_retrying = false;
            break; // everything asked for is done
        }
        // A pending command wins over a failed one, and the reset below then drops the older map
        // so it cannot overwrite the newer one.
        std::unique_ptr<Command> command = m_pending ? std::move(m_pending) : std::move(failed);
        failed.reset();
        m_retrying = false;
        // Set before the mutex is released, so Flush cannot see a moment with neither a pending
        // command nor a busy writer.
        m_busy = true;
        lock.unlock();
        const bool written = Carry(*command);
        lock.lock();
        m_busy = false;
        // A failure matters only while nothing newer waits. Otherwise the command is finished with
        // and its map can become the spare one.
        if (!written && !m_pending)
        {
            failed = std::move(command);
            m_retrying = true;
            retryAt = m_clock() + RETRY_MS;
        }
        else if (command->map && !m_spareMap)
            m_spareMap = std::move(command->map);
        m_changed.notify_all();
    }
}

// On the writer thread. Reports through m_failure and the failure callback only.
bool RecoveryStore::Carry(const Command& command)
{
    wxString failure;
    {
        // Held for the disk work alone and released before m_mutex is taken below; it keeps
        // Restore's rename from landing in the middle of a write or removal of the same file.
        std::lock_guard<std::mutex> files(m_fileMutex);
        if (!command.map)
        {
            // A copy that is already absent is the wanted state, so ENOENT counts as success.
            if (const int error = Platform::Remove(m_ownCopy); error != 0 && error != ENOENT)
                failure = ErrnoText("Cannot remove the recovery copy", m_ownCopy, error);
        }
        else
        {
            wxString error;
            if (!WriteCopy(m_ownCopy, *command.map, command.sourcePath, command.known, command.keptAt, error))
                failure = error; // the writer's text names the copy and why
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (failure.empty())
    {
        const bool ended = m_failing;
        m_failing = false;
        m_currentFailure.clear();
        if (ended && m_onFailureChange)
            m_onFailureChange();
        return true;
    }
    // Refreshed on every failed try, as the reason may change, while m_failure below keeps only
    // the first reason of the run.
    m_currentFailure = failure;
    if (!m_failing)
    {
        m_failing = true;
        m_failure = failure;
    }
    if (m_onFailureChange)
        m_onFailureChange();
    return false;
}

bool SameRecoveredMap(const MidiMap& a, const wxString& aSource, const MidiMap& b, const wxString& bSource)
{
    // Two maps that were never saved both have an empty source, so their entries alone decide.
    return aSource == bSource && a.SameEntries(b);
}

wxString RecoveryQuestionText(const RecoveryCopy& copy)
{
    const wxString kept = wxDateTime(static_cast<time_t>(copy.keptAt)).Format("%Y-%m-%d %H:%M:%S");
    const wxString source = copy.sourcePath.empty() ? wxString(_("a new map that was never saved")) : copy.sourcePath;
    // The English text keeps "entries" for one as well; a language with a
    // singular has its own form.
    return wxString::Format(wxPLURAL("Keyloom ended with unsaved changes: %d entries, kept %s, from %s.\n"
                                     "Do you want to restore them?",
                                     "Keyloom ended with unsaved changes: %d entries, kept %s, from %s.\n"
                                     "Do you want to restore them?",
                                     copy.entryCount),
                            static_cast<int>(copy.entryCount), kept, source);
}
