// What a save decides before writing, on real files: the file it writes and
// the questions asked first, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "file/SavePlan.h"

namespace
{
// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line takes a stamp or plans a save. Writing to an existing path replaces its content.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Turns each question into "caption: first line of its text", in the order asked. What follows the
// first line break is dropped, so the expectations leave that part of the wording unchecked.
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
    // A directory under the name that "folder" gets once the extension is added; the last plan of
    // this test runs into it.
    std::filesystem::create_directory(scratch.File("folder.bvmidi"));
    // Rows that carry this stamp get a newer one in the loop, because each round rewrites the
    // file.
    const FileStamp asLoaded = StampOf(show);

    const std::string addedName = "Save file as ...: The file " + show.utf8_string() + " already exists.";
    const std::string shortened = "Save file: The file " + show.utf8_string() + " holds 612 entries; the map holds only 500 of them.";
    const std::string changed = "Save file: The file " + show.utf8_string() + " was changed on disk since it was loaded or saved.";
    struct Case
    {
        const char* what;
        wxString confirmed;
        // In row order: the entry count of the file that was too big, that file's path, the map's
        // own count, then a stamp and the path it belongs to. {612, show, 500, ...} therefore
        // means that show held 612 entries and the map holds 500.
        SaveKnowledge known;
        bool touchAfterLoad;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"the file the user confirmed is replaced without a question", show, {0, "", 40, asLoaded, show}, false, {}},
        {"a new file needs no question", wxString::FromUTF8(scratch.File("new.bvmidi")), {}, false, {}},
        {"the extension added names a file the chooser never showed", bare, {}, false, {addedName}},
        {"a file the map holds only part of", show, {612, show, 500, asLoaded, show}, false, {shortened}},
        {"a shortened other file is no reason to ask", show, {612, other, 500, asLoaded, show}, false, {}},
        {"someone saved since", show, {0, "", 40, asLoaded, show}, true, {changed}},
        {"all three, in this order", bare, {612, show, 500, asLoaded, show}, true, {addedName, shortened, changed}},
        {"a stamp of another file says nothing about this one", show, {0, "", 40, StampOf(other), other}, true, {}},
    };
    for (const Case& c : cases)
    {
        // Every row starts from the same file, whatever the row before did to it. Its time is set
        // back an hour so that a later write gets a clearly different one, even where the file
        // system keeps coarse times.
        Write(scratch.File("show.bvmidi"), "<a/>");
        std::filesystem::last_write_time(scratch.File("show.bvmidi"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        SaveKnowledge known = c.known;
        // Taken again after the rewrite and the new time, as a load at this point would see the
        // file. The row that holds the stamp of the other file keeps it, since its path differs.
        if (known.stampPath == show)
            known.stamp = StampOf(show);
        // Has to come after the stamp: this write is the change made behind the map's back. The
        // time moves by an hour and the size goes from 4 to 10 bytes.
        if (c.touchAfterLoad)
            Write(scratch.File("show.bvmidi"), "<changed/>");
        const SavePlan plan = PlanSave(c.confirmed, known);
        // The extension is added just where it is missing: "show" becomes "show.bvmidi", while
        // "new.bvmidi" stays as it is.
        EXPECT_EQ(plan.target, c.confirmed.EndsWith(".bvmidi") ? c.confirmed : c.confirmed + ".bvmidi") << c.what;
        EXPECT_FALSE(plan.targetIsFolder) << c.what;
        EXPECT_EQ(Captions(plan), c.questions) << c.what;
    }

    // The chosen name has no extension, so the directory is found under the completed name. The
    // plan then reports the folder and asks nothing, not even about the added extension.
    const SavePlan folder = PlanSave(wxString::FromUTF8(scratch.File("folder")), {});
    EXPECT_TRUE(folder.targetIsFolder);
    EXPECT_TRUE(folder.questions.empty());
}

TEST(SavePlan, SaveAsksForANameOnlyWithoutAFile)
{
    EXPECT_EQ(RouteOfSave(""), SaveRoute::AskForName);
    EXPECT_EQ(RouteOfSave("/shows/rig.bvmidi"), SaveRoute::ToCurrentFile);
}

// The limit itself still fits: SIZE entries give no warning, SIZE + 1 gives one. The literal 501
// and 500 in the texts also tie this test to a SIZE of 500.
TEST(SavePlan, AFileBeyondTheMapsRoomIsSaidOnce)
{
    EXPECT_FALSE(TooManyEntries("rig.bvmidi", 0));
    EXPECT_FALSE(TooManyEntries("rig.bvmidi", MidiMap::SIZE));
    const std::optional<LoadWarning> warning = TooManyEntries("rig.bvmidi", MidiMap::SIZE + 1);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->logText, "rig.bvmidi holds 501 entries; the first 500 were loaded");
    EXPECT_EQ(warning->text, "The file holds 501 entries, but a map has room for 500.\n"
                             "The first 500 were loaded; saving will write only those.");
}
