// What a save decides before writing, on real files: the file it writes and
// the questions asked first, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "ScratchFolder.h"
#include "file/SavePlan.h"

namespace
{
// The stream is a temporary that closes at the end of the statement, so the bytes are written
// before the next stat. Opening truncates an existing file in place: the inode stays while the
// time moves on.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

timespec ModifiedAt(const std::string& path)
{
    // Zeroed first, so a failed stat yields time 0 and not whatever the stack held.
    struct stat info{};
    stat(path.c_str(), &info);
    return info.st_mtim;
}

void SetModified(const std::string& path, timespec at)
{
    const timespec times[2] = {at, at};
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// What other programs do to a file behind the editor's back.
void SavedByAnotherEditor(const std::string& path)
{
    Write(path, "<changed/>");
}
// cp -p, rsync -t, a restore from backup: another file, another size, the
// very same modification time.
void ReplacedKeepingItsTime(const std::string& path)
{
    // Taken before the rename, which puts the new file in the old one's place. Writing beside the
    // old file while that still exists is what gives the replacement an inode of its own.
    const timespec at = ModifiedAt(path);
    Write(path + ".new", "<other entries/>");
    SetModified(path + ".new", at);
    std::filesystem::rename(path + ".new", path);
}
// The same bytes' count written into the same inode within the same second:
// only the nanoseconds tell.
void RewrittenInPlaceWithinASecond(const std::string& path)
{
    timespec at = ModifiedAt(path);
    Write(path, "<b/>");
    // The remainder keeps the field within 0 to 999999999: 999999999 becomes 0, which still
    // differs from the old value and leaves the second as it was.
    at.tv_nsec = (at.tv_nsec + 1) % 1000000000;
    SetModified(path, at);
}

// Joins each question's caption with the first line of its text, so the cases compare wording and
// order but not the lines after the first.
std::vector<std::string> Captions(const SavePlan& plan)
{
    std::vector<std::string> captions;
    for (const SaveQuestion& question : plan.questions)
        captions.push_back(question.caption.utf8_string() + ": " + question.text.BeforeFirst('\n').utf8_string());
    return captions;
}
} // namespace

TEST(SavePlan, AsksBeforeReplacingWhatTheUserNeverSawOrDidNotWrite)
{
    ScratchFolder scratch;
    const wxString show = wxString::FromUTF8(scratch.File("show.bvmidi"));
    const wxString bare = wxString::FromUTF8(scratch.File("show"));
    const wxString other = wxString::FromUTF8(scratch.File("other.bvmidi"));
    Write(scratch.File("show.bvmidi"), "<a/>");
    Write(scratch.File("other.bvmidi"), "<a/>");
    // A folder that already has the extension: the last check asks to save as "folder" and meets
    // it once the extension is added.
    std::filesystem::create_directory(scratch.File("folder.bvmidi"));
    const FileStamp asLoaded = StampOf(show);

    const std::string addedName = "Save file as ...: The file " + show.utf8_string() + " already exists.";
    const std::string shortened = "Save file: The file " + show.utf8_string() + " holds 612 entries; the map holds only 500 of them.";
    const std::string changed = "Save file: The file " + show.utf8_string() + " was changed on disk since it was loaded or saved.";
    // One save: the path the user confirmed, what was known of the file, the number of entries to
    // write, what happens to show.bvmidi after loading (null for nothing), and the questions
    // expected, in order.
    struct Case
    {
        const char* what;
        wxString confirmed;
        FileKnowledge known;
        int32_t entries;
        void (*changeAfterLoad)(const std::string&);
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"the file the user confirmed is replaced without a question", show, {asLoaded, show, 0, ""}, 40, nullptr, {}},
        {"a new file needs no question", wxString::FromUTF8(scratch.File("new.bvmidi")), {}, 0, nullptr, {}},
        {"a new name without the extension, and none with it either", wxString::FromUTF8(scratch.File("fresh")), {},
         0, nullptr, {}},
        {"the extension added names a file the chooser never showed", bare, {}, 0, nullptr, {addedName}},
        {"a file the map holds only part of", show, {asLoaded, show, 612, show}, 500, nullptr, {shortened}},
        {"a shortened other file is no reason to ask", show, {asLoaded, show, 612, other}, 500, nullptr, {}},
        {"someone saved since", show, {asLoaded, show, 0, ""}, 40, SavedByAnotherEditor, {changed}},
        {"replaced by a file with the same time", show, {asLoaded, show, 0, ""}, 40, ReplacedKeepingItsTime, {changed}},
        {"rewritten in place, same size, same second", show, {asLoaded, show, 0, ""}, 40,
         RewrittenInPlaceWithinASecond, {changed}},
        {"all three, in this order", bare, {asLoaded, show, 612, show}, 500, SavedByAnotherEditor,
         {addedName, shortened, changed}},
        {"a stamp of another file says nothing about this one", show, {StampOf(other), other, 0, ""}, 40,
         SavedByAnotherEditor, {}},
    };
    // Each round puts show.bvmidi back, stamps it as a load would, lets the other program act,
    // then plans. The stamp has to lie between the rewrite and the change, or the rewrite itself
    // would count as a change.
    for (const Case& c : cases)
    {
        Write(scratch.File("show.bvmidi"), "<a/>");
        // An hour back, so that a write made by the case gets a clearly different time even where
        // the file system's clock is coarse.
        std::filesystem::last_write_time(scratch.File("show.bvmidi"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        FileKnowledge known = c.known;
        // The stamp in the table dates from before this round's rewrite. A stamp that belongs to
        // other.bvmidi is left alone, as that case needs it.
        if (known.stampPath == show)
            known.stamp = StampOf(show);
        if (c.changeAfterLoad)
            c.changeAfterLoad(scratch.File("show.bvmidi"));
        const SavePlan plan = PlanSave(c.confirmed, known, c.entries);
        // The extension is expected once: "show" becomes "show.bvmidi", and "show.bvmidi" stays as
        // it is.
        EXPECT_EQ(plan.target, c.confirmed.EndsWith(".bvmidi") ? c.confirmed : c.confirmed + ".bvmidi") << c.what;
        EXPECT_FALSE(plan.targetIsFolder) << c.what;
        EXPECT_EQ(Captions(plan), c.questions) << c.what;
    }

    const SavePlan folder = PlanSave(wxString::FromUTF8(scratch.File("folder")), {}, 0);
    // A folder in the target's place is reported by the flag alone, with no question about
    // replacing it.
    EXPECT_TRUE(folder.targetIsFolder);
    EXPECT_TRUE(folder.questions.empty());
}

TEST(SavePlan, SaveAsksForANameOnlyWithoutAFile)
{
    EXPECT_EQ(RouteOfSave(""), SaveRoute::AskForName);
    EXPECT_EQ(RouteOfSave("/shows/rig.bvmidi"), SaveRoute::ToCurrentFile);
}

TEST(SavePlan, AFileBeyondTheMapsRoomIsSaidOnce)
{
    EXPECT_FALSE(TooManyEntries("rig.bvmidi", 0));
    // An exactly full map has lost nothing; the warning starts one entry later. The texts below
    // spell out 501 and 500, so they also hold the map's size at 500.
    EXPECT_FALSE(TooManyEntries("rig.bvmidi", MidiMap::SIZE));
    const std::optional<LoadWarning> warning = TooManyEntries("rig.bvmidi", MidiMap::SIZE + 1);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->logText, "rig.bvmidi holds 501 entries; the first 500 were loaded");
    EXPECT_EQ(warning->text, "The file holds 501 entries, but a map has room for 500.\n"
                             "The first 500 were loaded; saving will write only those.");
}
