// The recovery copy follows the editing layer with no window in between: it
// is there while the map has unsaved entries and gone once they are saved,
// and a map New replaces with unsaved changes is kept as a copy of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "file/RecoveryKeeper.h"
#include "file/RecoveryStore.h"
#include "map/MapEditor.h"

TEST(RecoveryKeeper, TheCopyFollowsEveryChangeOfTheLayer)
{
    ScratchFolder scratch;
    MapEditor editor;
    RecoveryStore store(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(store.Start()) << store.ErrorText();
    RecoveryKeeper keeper(editor, store);
    const std::string own = store.OwnCopyPath().utf8_string();
    const auto ownCopyThere = [&]
    {
        store.Flush();
        return std::filesystem::exists(own);
    };

    editor.Learn(0, 60, PressRelease);
    EXPECT_TRUE(ownCopyThere()) << "an unsaved entry is kept";
    editor.SetFilePath(wxString::FromUTF8(scratch.File("rig.bvmidi")));
    editor.MarkSaved();
    EXPECT_FALSE(ownCopyThere()) << "a saved map needs no copy";
    editor.Learn(0, 61, PressRelease);
    EXPECT_TRUE(ownCopyThere());
    editor.Undo();
    EXPECT_FALSE(ownCopyThere()) << "undone back to what was saved";
    EXPECT_TRUE(keeper.TakeReplacedNote().empty());

    // New takes an unsaved map away: it is written as an editor that ended
    // would have left it, before the own copy goes.
    editor.Redo();
    editor.New();
    EXPECT_FALSE(ownCopyThere());
    MidiMap restored;
    wxString source;
    RecoveryStore next(wxString::FromUTF8(scratch.Path()));
    ASSERT_TRUE(next.Start());
    const std::vector<RecoveryCopy> orphans = next.FindOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].entryCount, 2);
    EXPECT_EQ(orphans[0].sourcePath, wxString::FromUTF8(scratch.File("rig.bvmidi")));
    EXPECT_EQ(keeper.TakeReplacedNote(),
              "The replaced map's unsaved changes were kept in " + wxString::FromUTF8(scratch.Path()));
    EXPECT_TRUE(keeper.TakeReplacedNote().empty()) << "said once";
}
