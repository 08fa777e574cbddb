// Files dropped onto the main window: the frame's installed drop target gets
// the drop as the toolkit hands it over (the list of dropped paths), and the
// first file is then opened as "Load" opens it.
#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/file.h>

#include "UiTestSupport.h"

namespace
{
const wxString FIVE_ENTRIES = wxString(KEYLOOM_FIXTURES_DIR) + "/file/five-entries.bvmidi";
const wxString FADERS = wxString(KEYLOOM_FIXTURES_DIR) + "/file/reader/faders.xml";

class DropOnFrame : public testing::Test
{
protected:
    void SetUp() override { frame = MakeFrame(); }
    void TearDown() override { DestroyFrame(frame); }

    bool Drop(const wxArrayString& files)
    {
        auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
        if (!target)
        {
            ADD_FAILURE() << "the main window takes no file drops";
            return false;
        }
        return target->OnDropFiles(20, 20, files);
    }

    FramePeer* frame = nullptr;
};

TEST_F(DropOnFrame, OneFileIsLoadedAsLoadLoadsIt)
{
    wxArrayString files;
    files.Add(FIVE_ENTRIES);
    ASSERT_TRUE(Drop(files));
    ASSERT_TRUE(WaitFor([&] { return frame->m_map.Count() == 5; })) << frame->m_map.Count();
    EXPECT_EQ(frame->m_filePath, FIVE_ENTRIES);
    EXPECT_EQ(frame->m_statusBar->GetStatusText(0), FIVE_ENTRIES);
    EXPECT_EQ(frame->m_mapGrid->GetNumberRows(), 5);
}

TEST_F(DropOnFrame, OfSeveralFilesTheFirstIsLoaded)
{
    // The second file differs from the first, so loading it, or both, shows.
    wxArrayString files;
    files.Add(FIVE_ENTRIES);
    files.Add(FADERS);
    ASSERT_TRUE(Drop(files));
    ASSERT_TRUE(WaitFor([&] { return frame->m_filePath == FIVE_ENTRIES; }));
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(frame->m_filePath, FIVE_ENTRIES);
    EXPECT_EQ(frame->m_map.Count(), 5);
    EXPECT_EQ(frame->m_mapGrid->GetNumberRows(), 5);
}

TEST_F(DropOnFrame, FileThatDoesNotLoadShowsTheLoadErrorBox)
{
    TempDir dir;
    const wxString broken = dir.File("broken.bvmidi");
    ASSERT_TRUE(wxFile(broken, wxFile::write).Write(wxString("<MIDIMAP><BUTTONS>")));
    wxArrayString files;
    files.Add(broken);
    std::vector<SeenBox> seen;
    ASSERT_TRUE(Drop(files));
    wxTEST_DIALOG(WaitFor([&] { return !seen.empty(); }), ExpectMessageBox(seen));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Error loading the file");
    EXPECT_EQ(frame->m_filePath, wxString());
    EXPECT_EQ(frame->m_map.Count(), 0);
}
} // namespace
