// The recovery store on real files in a scratch state folder: copies written
// and removed, copies of running editors (another store, another process)
// never offered, a killed owner's copy offered and restored, keeping aside
// with its limit, and a failing write reported once.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <wx/datetime.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MapFileTestSupport.h"
#include "ScopedEnv.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"

namespace
{
MidiMap MapWith(int32_t entries)
{
    MidiMap map;
    for (int32_t i = 0; i < entries; ++i)
        map.AddLearnedEntry(0, i, PressRelease);
    return map;
}

std::vector<std::string> Matching(const ScratchFolder& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    for (const std::string& name : folder.Names())
        if (std::regex_match(name, std::regex(pattern)))
            names.push_back(name);
    return names;
}

// An editor that keeps a copy and then leaves it behind, as one that exits
// with unsaved changes does.
void LeaveCopy(const std::string& folder, int32_t entries, const wxString& source)
{
    RecoveryStore store(wxString::FromUTF8(folder));
    ASSERT_TRUE(store.Start()) << store.ErrorText();
    store.Keep(MapWith(entries), source);
}

bool WaitReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 20000) == 1;
}
} // namespace

TEST(StateFolder, FollowsXdgStateHomeElseHome)
{
    ScopedEnv home("HOME", "/home/tech");
    {
        ScopedEnv state("XDG_STATE_HOME", "/var/state");
        EXPECT_EQ(KeyloomStateFolder(), "/var/state/keyloom");
    }
    {
        ScopedEnv state("XDG_STATE_HOME", "relative/state"); // not absolute: ignored
        EXPECT_EQ(KeyloomStateFolder(), "/home/tech/.local/state/keyloom");
    }
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(KeyloomStateFolder(), "/home/tech/.local/state/keyloom");
}

TEST(RecoveryStore, KeepsAMapFileWithItsSourceAndRemovesIt)
{
    ScratchFolder scratch;
    const std::string folder = scratch.File("state/keyloom"); // created by Start
    RecoveryStore store(wxString::FromUTF8(folder));
    ASSERT_TRUE(store.Start()) << store.ErrorText();
    const std::time_t before = std::time(nullptr);
    store.Keep(MapWith(3), "/maps/rig one.bvmidi");
    store.Flush();

    MidiMap read;
    ASSERT_TRUE(LoadMap(store.OwnCopyPath().utf8_string(), read)); // a plain map file as well
    EXPECT_EQ(Rows(read), Rows(MapWith(3)));
    pugi::xml_document document;
    ASSERT_TRUE(ParseMapFile(store.OwnCopyPath(), document));
    const pugi::xml_node recovery = document.child("MIDIMAP").child("RECOVERY");
    EXPECT_STREQ(recovery.attribute("source").as_string(), "/maps/rig one.bvmidi");
    EXPECT_GE(recovery.attribute("kept").as_llong(), before);
    EXPECT_LE(recovery.attribute("kept").as_llong(), std::time(nullptr));

    store.Keep(MapWith(5), "/maps/rig one.bvmidi");
    store.Flush();
    ASSERT_TRUE(LoadMap(store.OwnCopyPath().utf8_string(), read));
    EXPECT_EQ(read.Count(), 5);

    store.Remove();
    store.Flush();
    EXPECT_FALSE(std::filesystem::exists(store.OwnCopyPath().utf8_string()));
    EXPECT_TRUE(store.TakeFailure().empty());
}

// The store fills copies it has written before again; nothing of an earlier,
// larger map may show through in a later, smaller one, whether the writer
// got to the earlier one or it was replaced while waiting.
TEST(RecoveryStore, EachCopyHoldsOnlyTheMapLastKept)
{
    ScratchFolder scratch;
    RecoveryStore store(wxString::FromUTF8(scratch.File("state")));
    ASSERT_TRUE(store.Start()) << store.ErrorText();
    MidiMap wide = MapWith(40);
    wide[3].action = "GO_PLAYBACK_1";
    store.Keep(wide, "/maps/a.bvmidi");
    store.Flush();

    MidiMap narrow;
    narrow.AddLearnedEntry(2, 9, PressRelease);
    narrow[0].action = "BLACKOUT";
    MidiMap read;
    for (int round = 0; round < 3; ++round)
    {
        store.Keep(MapWith(30 - round), "/maps/a.bvmidi");
        store.Keep(wide, "/maps/a.bvmidi");
        store.Keep(narrow, "/maps/b.bvmidi");
        store.Flush();
        ASSERT_TRUE(LoadMap(store.OwnCopyPath().utf8_string(), read));
        EXPECT_EQ(Rows(read), Rows(narrow)) << "round " << round;
    }
}

TEST(RecoveryStore, CopyOfARunningStoreIsNotOfferedAndStaysAfterExit)
{
    ScratchFolder scratch;
    const wxString folder = wxString::FromUTF8(scratch.Path());
    wxString firstCopy;
    {
        RecoveryStore first(folder);
        ASSERT_TRUE(first.Start());
        first.Keep(MapWith(2), "/maps/a.bvmidi");
        first.Flush();
        firstCopy = first.OwnCopyPath();

        RecoveryStore second(folder);
        ASSERT_TRUE(second.Start());
        second.Keep(MapWith(4), "");
        second.Flush();
        EXPECT_NE(second.OwnCopyPath(), firstCopy); // each its own copy
        EXPECT_TRUE(second.FindOrphans().empty());
    }
    RecoveryStore next(folder);
    ASSERT_TRUE(next.Start());
    const std::vector<RecoveryCopy> found = next.FindOrphans();
    ASSERT_EQ(found.size(), 2u);
    const auto first = std::find_if(found.begin(), found.end(), [&](const RecoveryCopy& c) { return c.copyPath == firstCopy; });
    ASSERT_NE(first, found.end());
    EXPECT_EQ(first->entryCount, 2);
    EXPECT_EQ(first->sourcePath, "/maps/a.bvmidi");
}

// Two processes: the other editor's copy is never offered while it runs, and
// offered once it was killed; restoring takes it over.
TEST(RecoveryStore, KilledOwnersCopyIsOfferedAndRestored)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path();
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork(); // before this process starts any thread of its own
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        close(hold[1]);
        RecoveryStore store(wxString::FromUTF8(folder));
        if (store.Start())
        {
            MidiMap map = MapWith(3);
            map[1].action = "BUTTON_GO 7";
            store.Keep(map, "/maps/child.bvmidi");
            store.Flush();
            (void)!write(ready[1], "r", 1);
        }
        char byte;
        (void)!read(hold[0], &byte, 1); // until killed
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    ASSERT_TRUE(WaitReadable(ready[0])) << "the other editor never kept its copy";

    RecoveryStore store(wxString::FromUTF8(folder));
    ASSERT_TRUE(store.Start());
    store.Keep(MapWith(1), "");
    store.Flush();
    EXPECT_EQ(Matching(scratch, "copy-.*\\.bvmidi").size(), 2u);
    EXPECT_TRUE(store.FindOrphans().empty());

    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(hold[1]);

    const std::vector<RecoveryCopy> found = store.FindOrphans();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entryCount, 3);
    EXPECT_EQ(found[0].sourcePath, "/maps/child.bvmidi");
    EXPECT_LE(found[0].keptAt, std::time(nullptr));
    EXPECT_GT(found[0].keptAt, std::time(nullptr) - 60);

    // Not offered twice while this editor decides.
    RecoveryStore third(wxString::FromUTF8(folder));
    ASSERT_TRUE(third.Start());
    EXPECT_TRUE(third.FindOrphans().empty());

    MidiMap restored;
    wxString source;
    ASSERT_TRUE(store.Restore(found[0], restored, source));
    EXPECT_EQ(restored.Count(), 3);
    EXPECT_EQ(restored[1].action, "BUTTON_GO 7");
    EXPECT_EQ(source, "/maps/child.bvmidi");
    // The copy is now this editor's own: on the disk under its name, and offered to nobody.
    EXPECT_FALSE(std::filesystem::exists(found[0].copyPath.utf8_string()));
    MidiMap own;
    ASSERT_TRUE(LoadMap(store.OwnCopyPath().utf8_string(), own));
    EXPECT_EQ(own.Count(), 3);
    EXPECT_TRUE(third.FindOrphans().empty());
}

TEST(RecoveryStore, KeptAsideCopiesGoOnlyWhenOldAndBeyondTen)
{
    ScratchFolder scratch;
    const std::string folder = scratch.Path();
    for (int32_t entries = 1; entries <= 12; ++entries)
        LeaveCopy(folder, entries, wxString::Format("/maps/%d.bvmidi", entries));

    RecoveryStore store(wxString::FromUTF8(folder));
    ASSERT_TRUE(store.Start());
    const std::vector<RecoveryCopy> found = store.FindOrphans();
    ASSERT_EQ(found.size(), 12u);
    for (const RecoveryCopy& copy : found)
        ASSERT_TRUE(store.KeepAside(copy)) << store.ErrorText();

    // The copies and their lock files are gone; only this editor's lock is left.
    const std::string ownName = std::filesystem::path(store.OwnCopyPath().utf8_string()).stem().string();
    EXPECT_EQ(Matching(scratch, "copy-.*"), std::vector<std::string>{ownName + ".lock"});
    // Twelve recent ones: a count alone removes none of them.
    const std::string keptPattern = "kept-\\d{8}-\\d{6}-\\d+-[0-9a-f]+\\.bvmidi";
    const std::vector<std::string> kept = Matching(scratch, keptPattern);
    ASSERT_EQ(kept.size(), 12u) << ::testing::PrintToString(scratch.Names());
    std::vector<int32_t> counts;
    for (const std::string& name : kept)
    {
        MidiMap map;
        ASSERT_TRUE(LoadMap(scratch.File(name), map));
        counts.push_back(map.Count());
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(store.FindOrphans().empty());

    // Three kept aside long ago: with more than ten kept, those old ones go
    // at the next keep-aside, and the recent ones stay.
    for (const char* old : {"kept-20200101-000000-1-a.bvmidi", "kept-20200102-000000-1-b.bvmidi",
                            "kept-20260101-000000-1-c.bvmidi"})
        WriteBytes(scratch.File(old), "<MIDIMAP/>");
    LeaveCopy(folder, 13, "/maps/13.bvmidi");
    const std::vector<RecoveryCopy> more = store.FindOrphans();
    ASSERT_EQ(more.size(), 1u);
    ASSERT_TRUE(store.KeepAside(more[0]));
    EXPECT_EQ(Matching(scratch, keptPattern).size(), 13u) << ::testing::PrintToString(scratch.Names());
    EXPECT_TRUE(Matching(scratch, "kept-2020.*").empty());
    EXPECT_TRUE(Matching(scratch, "kept-20260101.*").empty());
}

// A few old copies among few: nothing is over the count, so age alone removes nothing.
TEST(RecoveryStore, OldKeptAsideCopiesStayWhileTenOrFewerAreKept)
{
    ScratchFolder scratch;
    WriteBytes(scratch.File("kept-20200101-000000-1-a.bvmidi"), "<MIDIMAP/>");
    LeaveCopy(scratch.Path(), 2, "");
    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start());
    const std::vector<RecoveryCopy> found = store.FindOrphans();
    ASSERT_EQ(found.size(), 1u);
    ASSERT_TRUE(store.KeepAside(found[0]));
    EXPECT_EQ(Matching(scratch, "kept-.*").size(), 2u);
}

// Every copy is offered, newest first, whatever the order of their names; a
// copy cut short does not read as a map and is not offered, and stays.
TEST(RecoveryStore, OrphansComeNewestFirstAndACopyCutShortIsNotOffered)
{
    ScratchFolder scratch;
    const auto copyText = [](int32_t entries, long long kept)
    {
        std::string buttons;
        for (int32_t i = 0; i < entries; ++i)
            buttons += "<BUTTON note=\"" + std::to_string(i) + "\" octave=\"0\" action=\"BUTTON_DBO\"/>";
        return "<MIDIMAP><BUTTONS>" + buttons + "</BUTTONS><RECOVERY source=\"/maps/" + std::to_string(entries) +
               ".bvmidi\" kept=\"" + std::to_string(kept) + "\"/></MIDIMAP>";
    };
    WriteBytes(scratch.File("copy-1-a.bvmidi"), copyText(2, 1700000000));
    WriteBytes(scratch.File("copy-2-b.bvmidi"), copyText(5, 1800000000));
    WriteBytes(scratch.File("copy-3-c.bvmidi"), copyText(3, 1750000000));
    const std::string whole = copyText(7, 1900000000);
    WriteBytes(scratch.File("copy-4-d.bvmidi"), whole.substr(0, whole.size() / 2));

    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start());
    const std::vector<RecoveryCopy> found = store.FindOrphans();
    std::vector<int32_t> counts;
    for (const RecoveryCopy& copy : found)
        counts.push_back(copy.entryCount);
    EXPECT_EQ(counts, (std::vector<int32_t>{5, 3, 2}));
    EXPECT_TRUE(std::filesystem::exists(scratch.File("copy-4-d.bvmidi")));

    // "Later": left in place, offered again at the next start.
    for (const RecoveryCopy& copy : found)
        store.Leave(copy);
    RecoveryStore next(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.FindOrphans().size(), 3u);
}

// The map New or a load replaced is on the disk as an ownerless copy, so
// the next editor offers it even while this one runs on.
TEST(RecoveryStore, ReplacedMapIsKeptAsACopyTheNextStartOffers)
{
    ScratchFolder scratch;
    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start());
    MidiMap replaced = MapWith(5);
    replaced[0].action = "BUTTON_GO 3";
    ASSERT_TRUE(store.KeepReplaced(replaced, "/maps/rig.bvmidi")) << store.ErrorText();
    store.Keep(MapWith(1), "");
    store.Flush();

    RecoveryStore next(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(next.Start());
    const std::vector<RecoveryCopy> found = next.FindOrphans();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].entryCount, 5);
    EXPECT_EQ(found[0].sourcePath, "/maps/rig.bvmidi");
    MidiMap restored;
    wxString source;
    ASSERT_TRUE(next.Restore(found[0], restored, source));
    EXPECT_EQ(restored[0].action, "BUTTON_GO 3");
}

// A write that failed is tried again on its own, RETRY_MS later: once the
// disk has room, the copy holds every entry without another change to the map.
TEST(RecoveryStore, AFailedWriteIsRetriedUntilItSucceeds)
{
    ScratchFolder scratch;
    std::atomic<int64_t> now{5000};
    RecoveryStore store(wxString::FromUTF8(scratch.Path()), [&now] { return now.load(); });
    ASSERT_TRUE(store.Start());
    const std::string own = store.OwnCopyPath().utf8_string();
    std::filesystem::create_directories(own + "/x");
    store.Keep(MapWith(53), "");
    store.Flush();
    EXPECT_TRUE(store.CurrentFailure().StartsWith("Error ")) << store.CurrentFailure();
    std::filesystem::remove_all(own);
    // Not yet due: the copy stays unwritten however the writer is woken.
    now += RecoveryStore::RETRY_MS - 1;
    store.ClockMoved();
    EXPECT_FALSE(std::filesystem::exists(own)) << "retried before RETRY_MS";
    now += 1;
    store.ClockMoved();
    MidiMap map;
    ASSERT_TRUE(LoadMap(own, map)) << "not written again within 5 s";
    EXPECT_EQ(map.Count(), 53);
    EXPECT_EQ(store.CurrentFailure(), "");
}

TEST(RecoveryStore, AFailingWriteIsReportedOncePerRunOfFailures)
{
    ScratchFolder scratch;
    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start());
    // A folder where the copy belongs: the final rename cannot replace it.
    std::filesystem::create_directory(store.OwnCopyPath().utf8_string());
    std::filesystem::create_directory(store.OwnCopyPath().utf8_string() + "/x");
    store.Keep(MapWith(1), "");
    store.Flush();
    const wxString failure = store.TakeFailure();
    EXPECT_TRUE(failure.StartsWith("Error ")) << failure;
    EXPECT_NE(failure.Find(store.OwnCopyPath()), wxNOT_FOUND) << failure;
    store.Keep(MapWith(2), "");
    store.Flush();
    EXPECT_EQ(store.TakeFailure(), "");

    std::filesystem::remove_all(store.OwnCopyPath().utf8_string());
    store.Keep(MapWith(3), "");
    store.Flush();
    EXPECT_EQ(store.TakeFailure(), "");
    std::filesystem::remove(store.OwnCopyPath().utf8_string());
    std::filesystem::create_directories(store.OwnCopyPath().utf8_string() + "/x");
    store.Keep(MapWith(4), "");
    store.Flush();
    EXPECT_FALSE(store.TakeFailure().empty()); // a new run of failures
    std::filesystem::remove_all(store.OwnCopyPath().utf8_string());
}

TEST(RecoveryStore, UnusableFolderFailsToStartAndKeepSaysWhy)
{
    ScratchFolder scratch;
    WriteBytes(scratch.File("file"), "not a folder");
    RecoveryStore store(wxString::FromUTF8(scratch.File("file/keyloom")));
    EXPECT_FALSE(store.Start());
    EXPECT_TRUE(store.ErrorText().StartsWith("Cannot create the recovery folder")) << store.ErrorText();
    store.Keep(MapWith(1), "");
    EXPECT_EQ(store.TakeFailure(), store.ErrorText());
    EXPECT_EQ(store.CurrentFailure(), store.ErrorText());
    store.Keep(MapWith(1), "");
    EXPECT_EQ(store.TakeFailure(), "");
    store.Remove(); // saved: nothing left to keep, nothing failing
    EXPECT_EQ(store.CurrentFailure(), "");
    EXPECT_TRUE(store.FindOrphans().empty());
}

TEST(RecoveryStore, TheQuestionSaysHowManyWhenAndFromWhere)
{
    RecoveryCopy fromFile{"/state/copy-1.bvmidi", "/shows/rig.bvmidi", 12, 0, {}};
    fromFile.keptAt = static_cast<int64_t>(wxDateTime(16, wxDateTime::Dec, 2026, 21, 5, 9).GetTicks());
    EXPECT_EQ(RecoveryQuestionText(fromFile), "Keyloom ended with unsaved changes: 12 entries, kept 2026-12-16 21:05:09, "
                                              "from /shows/rig.bvmidi.\nDo you want to restore them?");
    const RecoveryCopy unsaved{"/state/copy-2.bvmidi", "", 1, fromFile.keptAt, {}};
    EXPECT_TRUE(RecoveryQuestionText(unsaved).Contains("1 entries, kept 2026-12-16 21:05:09, from a new map that was never saved."));
}

// What the editor knew of the file goes into the copy and comes back with
// it, by both routes a copy is written (the own copy, a replaced map), so a
// save after the restore asks what it would have asked; only what is about
// the copy's own source file is carried, and an older copy carries nothing.
TEST(RecoveryStore, ACopyCarriesTheFilesStampAndTheShortenedCount)
{
    ScratchFolder scratch;
    const wxString rig = "/shows/rig.bvmidi";
    FileKnowledge known;
    known.stamp.exists = true;
    known.stamp.device = 2049;
    known.stamp.inode = 0x1234567890ull; // beyond 32 bits
    known.stamp.size = 61234;
    known.stamp.modifiedNs = 1798000000123456789ll; // the nanoseconds count
    known.stampPath = rig;
    known.shortenedFrom = 520;
    known.shortenedPath = rig;
    FileKnowledge aboutAnotherFile = known;
    aboutAnotherFile.stampPath = "/shows/other.bvmidi";
    aboutAnotherFile.shortenedPath = "/shows/other.bvmidi";
    FileKnowledge stampOnly = known;
    stampOnly.shortenedFrom = 0;
    stampOnly.shortenedPath.clear();

    struct Case
    {
        const char* what;
        bool replaced; // written by KeepReplaced, else as the own copy
        FileKnowledge given;
        FileKnowledge expected;
    };
    const Case cases[] = {
        {"own copy: stamp and count", false, known, known},
        {"replaced map: stamp and count", true, known, known},
        {"a stamp without a shortened load", false, stampOnly, stampOnly},
        {"knowledge of another file is not the copy's", true, aboutAnotherFile, {}},
        {"nothing known", false, {}, {}},
    };
    for (const Case& c : cases)
    {
        {
            RecoveryStore store(wxString::FromUTF8(scratch.Path()));
            ASSERT_TRUE(store.Start()) << store.ErrorText();
            if (c.replaced)
                ASSERT_TRUE(store.KeepReplaced(MapWith(3), rig, c.given)) << store.ErrorText();
            else
                store.Keep(MapWith(3), rig, c.given);
        }
        RecoveryStore next(wxString::FromUTF8(scratch.Path()));
        ASSERT_TRUE(next.Start());
        const std::vector<RecoveryCopy> found = next.FindOrphans();
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0].known, c.expected) << c.what;
        MidiMap restored;
        wxString source;
        FileKnowledge back;
        ASSERT_TRUE(next.Restore(found[0], restored, source, back)) << c.what;
        EXPECT_EQ(source, rig) << c.what;
        EXPECT_EQ(back, c.expected) << c.what;
        next.Remove(); // as a save would: the next case starts with no copy
    }

    // A copy kept before the stamp was carried still reads, knowing nothing.
    WriteBytes(scratch.File("copy-1-a.bvmidi"),
               "<MIDIMAP><BUTTONS><BUTTON note=\"3\" octave=\"0\" action=\"BUTTON_GO 1\"/></BUTTONS>"
               "<RECOVERY source=\"/shows/rig.bvmidi\" kept=\"1798000000\"/></MIDIMAP>");
    RecoveryStore old(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(old.Start());
    const std::vector<RecoveryCopy> found = old.FindOrphans();
    ASSERT_EQ(found.size(), 1u);
    MidiMap restored;
    wxString source;
    FileKnowledge back;
    ASSERT_TRUE(old.Restore(found[0], restored, source, back));
    EXPECT_EQ(source, rig);
    EXPECT_EQ(restored.Count(), 1);
    EXPECT_EQ(back, FileKnowledge());
}

TEST(RecoveryStore, CopiesAreTheSameMapOnlyWithTheSameFileAndEntries)
{
    const MidiMap three = MapWith(3);
    MidiMap otherAction = three;
    otherAction[1].action = "BUTTON_GO 2";
    MidiMap otherMode = three;
    otherMode[2].mode = NoteValue;
    MidiMap upOnly = three;
    upOnly[0].upOnly = true;
    struct Case
    {
        const char* what;
        const MidiMap& a;
        wxString aSource;
        const MidiMap& b;
        wxString bSource;
        bool same;
    };
    const MidiMap empty;
    const Case cases[] = {
        {"same entries, same file", three, "/shows/rig.bvmidi", three, "/shows/rig.bvmidi", true},
        {"same entries, never saved", three, "", three, "", true},
        {"same entries, another file", three, "/shows/rig.bvmidi", three, "/shows/rig2.bvmidi", false},
        {"a file and a new map", three, "/shows/rig.bvmidi", three, "", false},
        {"one action differs", three, "", otherAction, "", false},
        {"one mode differs", three, "", otherMode, "", false},
        {"one flag differs", three, "", upOnly, "", false},
        {"one entry more", three, "", MapWith(4), "", false},
        {"empty and three", empty, "", three, "", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SameRecoveredMap(c.a, c.aSource, c.b, c.bSource), c.same) << c.what;
        EXPECT_EQ(SameRecoveredMap(c.b, c.bSource, c.a, c.aSource), c.same) << c.what << " (turned round)";
    }
}

// New or a load kept the map, then Undo came back to it and the editor
// ended: two copies of one map. One question, the newest copy's, and the
// other goes; a different map beside them is still asked about.
TEST(RecoveryStore, ACopyTheSameAsANewerOneIsOfferedOnceAndRemoved)
{
    ScratchFolder scratch;
    const auto copyText = [](const char* action, const char* source, long long kept)
    {
        return std::string("<MIDIMAP><BUTTONS><BUTTON note=\"3\" octave=\"0\" action=\"") + action +
               "\"/></BUTTONS><RECOVERY source=\"" + source + "\" kept=\"" + std::to_string(kept) +
               "\"/></MIDIMAP>";
    };
    WriteBytes(scratch.File("copy-1-a.bvmidi"), copyText("BUTTON_GO 1", "/shows/rig.bvmidi", 1700000000));
    WriteBytes(scratch.File("copy-2-b.bvmidi"), copyText("BUTTON_GO 1", "/shows/rig.bvmidi", 1700000100));
    WriteBytes(scratch.File("copy-3-c.bvmidi"), copyText("BUTTON_GO 1", "", 1700000050));
    WriteBytes(scratch.File("copy-4-d.bvmidi"), copyText("BUTTON_GO 1", "/shows/rig.bvmidi", 1700000010));

    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start());
    const std::vector<RecoveryCopy> found = store.FindOrphans();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].copyPath, wxString::FromUTF8(scratch.File("copy-2-b.bvmidi")));
    EXPECT_EQ(found[1].copyPath, wxString::FromUTF8(scratch.File("copy-3-c.bvmidi")));
    EXPECT_EQ(Matching(scratch, "copy-[14]-.*"), std::vector<std::string>{});

    // Through the store's own writes: a replaced map kept, then the same map
    // as the own copy at exit.
    for (const RecoveryCopy& copy : found)
        ASSERT_TRUE(store.KeepAside(copy));
    {
        RecoveryStore editor(wxString::FromUTF8(scratch.Path()));
        ASSERT_TRUE(editor.Start());
        ASSERT_TRUE(editor.KeepReplaced(MapWith(4), "/shows/rig.bvmidi"));
        editor.Keep(MapWith(4), "/shows/rig.bvmidi");
    }
    RecoveryStore next(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.FindOrphans().size(), 1u);
    EXPECT_EQ(Matching(scratch, "copy-.*\\.bvmidi").size(), 1u) << ::testing::PrintToString(scratch.Names());
}

// The limit is "more than ten": exactly ten kept aside, an old one among
// them, all stay; one more and the old one goes.
TEST(RecoveryStore, TenKeptAsideStayEvenWithAnOldOneAmongThem)
{
    const auto recentName = [](int i)
    {
        const std::time_t dayAgo = std::time(nullptr) - 24 * 3600 - i;
        std::tm utc{};
        gmtime_r(&dayAgo, &utc);
        char date[32];
        std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &utc);
        return std::string("kept-") + date + "-1-" + std::to_string(i) + ".bvmidi";
    };
    for (const int recentBefore : {8, 9})
    {
        ScratchFolder scratch;
        WriteBytes(scratch.File("kept-20200101-000000-1-old.bvmidi"), "<MIDIMAP/>");
        for (int i = 0; i < recentBefore; ++i)
            WriteBytes(scratch.File(recentName(i)), "<MIDIMAP/>");
        LeaveCopy(scratch.Path(), 2, "");
        RecoveryStore store(wxString::FromUTF8(scratch.Path()));
        ASSERT_TRUE(store.Start());
        const std::vector<RecoveryCopy> found = store.FindOrphans();
        ASSERT_EQ(found.size(), 1u);
        ASSERT_TRUE(store.KeepAside(found[0]));
        const bool oldStays = recentBefore + 2 <= RecoveryStore::KEPT_ASIDE_LIMIT;
        EXPECT_EQ(Matching(scratch, "kept-20200101.*").size(), oldStays ? 1u : 0u) << recentBefore;
        EXPECT_EQ(Matching(scratch, "kept-.*").size(), 10u) << recentBefore;
    }
}
