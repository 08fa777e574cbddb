// The recovery copy: while the map has unsaved changes, a copy of it in the
// state folder, so a crash or a power cut costs nothing. GUI-free (the
// platform layer's files and locks, a writer thread, pugixml, wxBase strings).
//
// Each running editor owns one copy, named after a token of its own, and
// holds an flock on the copy's lock file for its whole life: a copy whose
// lock can be taken has no running owner and is offered at the next start.
// The copy is a map file (the same format, written by CustomXmlWriter) with
// one more element, RECOVERY, naming the file it came from and when it was
// kept; the map reader skips it, so a copy also loads as a plain map.
//
// Keep() and Remove() only hand a command to the writer thread and return at
// once, so learning never waits for the disk. Only the latest command counts:
// each one fully decides what the copy holds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "file/FilePaths.h"
#include "map/MidiMap.h"
#include "platform/Files.h"

struct RecoveryCopy
{
    wxString copyPath;
    wxString sourcePath; // the map file the copy was edited from; empty for a new map
    int32_t entryCount = 0;
    int64_t keptAt = 0; // seconds since the epoch
    // What the editor knew of the source file when it kept the copy (its
    // stamp, the count of a load that left entries out), so that a save
    // after the restore asks what it would have asked before. Only what is
    // about the source file is carried; a copy written before this was kept
    // carries nothing, and a save then asks only what the file's name asks.
    FileKnowledge known;
};

// Whether two copies are the same map to the user: edited from the same file
// and holding the same entries in the same order. When they were kept and
// what their editors knew of the file do not count.
bool SameRecoveredMap(const MidiMap& a, const wxString& aSource, const MidiMap& b, const wxString& bSource);

// What the user is asked about a copy found at start: how many entries, when
// it was kept (local time) and which file they were edited from.
wxString RecoveryQuestionText(const RecoveryCopy& copy);

class RecoveryStore
{
public:
    // Kept-aside copies beyond this many are removed, but only those older
    // than KEPT_ASIDE_DAYS: a copy is never lost to a count alone.
    static constexpr int KEPT_ASIDE_LIMIT = 10;
    static constexpr int KEPT_ASIDE_DAYS = 30;

    using Clock = std::function<int64_t()>; // milliseconds, any origin

    // Touches nothing until Start(). `clock` times the retries of a failed
    // write (the steady clock when empty); a test that moves a clock of its
    // own calls ClockMoved() after.
    explicit RecoveryStore(const wxString& folder, Clock clock = {});
    // Writes what is still pending, then stops the writer. The copy stays:
    // unsaved changes at exit are offered at the next start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // Creates the folder and takes this process's lock, then starts the
    // writer. False (with ErrorText()) when the folder or lock cannot be had;
    // Keep() then only reports the failure.
    bool Start();
    const wxString& ErrorText() const { return m_errorText; }

    // The copies no running editor owns, newest first; a copy that does not
    // read as a map is left where it is and not offered. Of copies that are
    // the same map (New or a load kept it, then Undo came back to it) only
    // the newest is offered and the others are removed: they hold nothing
    // it does not. This store holds their
    // locks until each is restored or kept aside (or the store ends), so a
    // second editor starting meanwhile does not offer them too. Call before
    // the first Keep().
    std::vector<RecoveryCopy> FindOrphans();
    // Reads a found copy into `map` and takes it over as this process's own
    // copy, so it is never without an owner on the disk.
    bool Restore(const RecoveryCopy& copy, MidiMap& map, wxString& sourcePath);
    // The same, and what the copy's editor knew of the source file.
    bool Restore(const RecoveryCopy& copy, MidiMap& map, wxString& sourcePath, FileKnowledge& known);
    // Renames a found copy to "kept-<UTC date and time>-<token>.bvmidi" and
    // removes the oldest kept-aside copies beyond KEPT_ASIDE_LIMIT that are
    // older than KEPT_ASIDE_DAYS.
    bool KeepAside(const RecoveryCopy& copy);
    // Lets a found copy go untouched, to be offered again at the next start.
    void Leave(const RecoveryCopy& copy);
    // A map with unsaved changes that New or a load replaces: written now as
    // a copy of its own with no owner, exactly as an editor that ended
    // would have left it, so the next start offers it. False with
    // ErrorText() when it could not be written.
    bool KeepReplaced(const MidiMap& map, const wxString& sourcePath, const FileKnowledge& known = {});
    const wxString& Folder() const { return m_folderText; }

    // Takes a snapshot (one map copy) for the writer.
    void Keep(const MidiMap& map, const wxString& sourcePath, const FileKnowledge& known = {});
    // The map was saved or has no unsaved changes: the copy goes.
    void Remove();
    // Waits until the writer has carried out every command given so far.
    void Flush();
    // Why the last write failed, once per run of failures (the next success
    // starts a new one); empty otherwise. For the caller's log, which is not
    // the writer thread's to use.
    wxString TakeFailure();
    // While writes fail: why, for the status bar; empty once one succeeds.
    // A failed write is tried again every RETRY_MS until one succeeds or a
    // newer command replaces it.
    wxString CurrentFailure();
    static constexpr int RETRY_MS = 1000;
    // The clock given to the constructor has moved: returns once the writer
    // has looked at it and carried out a retry that is now due.
    void ClockMoved();
    // Called after every write that failed and after the first success that
    // ends a run of failures, on whichever thread wrote (usually the
    // writer's): the caller looks at TakeFailure and CurrentFailure then,
    // instead of asking on a timer. Set before Start, or to nothing before
    // what it calls goes away.
    void SetOnFailureChange(std::function<void()> notify);

    wxString OwnCopyPath() const;

private:
    struct Command
    {
        std::unique_ptr<MidiMap> map; // null: remove the copy
        wxString sourcePath;
        FileKnowledge known;
        int64_t keptAt = 0;
    };

    void Run();
    bool Carry(const Command& command);
    void Release(const wxString& copyPath, bool removeLockFile);
    void TrimKeptAside();
    std::string LockPathOf(const std::string& copyPath) const;

    std::string m_folder;
    wxString m_folderText;
    std::string m_token;
    std::string m_ownCopy;
    std::string m_ownLock;
    Platform::FileHandle m_lockFd = Platform::NO_FILE;
    wxString m_errorText;
    std::map<std::string, Platform::FileHandle> m_orphanLocks; // copy path -> lock held for it

    std::mutex m_fileMutex; // the writer's I/O against Restore's rename into the own copy
    std::mutex m_mutex;     // everything below
    std::condition_variable m_changed;
    std::unique_ptr<Command> m_pending;
    // A copy the writer is done with, filled again by the next Keep: copying
    // into it reuses every slot's text, where a new copy allocates 500.
    std::unique_ptr<MidiMap> m_spareMap;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_clockMoved = false;
    bool m_retrying = false; // the writer holds a failed command for a retry
    Clock m_clock;
    bool m_failing = false;
    std::function<void()> m_onFailureChange; // under m_mutex
    wxString m_failure;
    wxString m_currentFailure;
    std::thread m_writer;
};
