// "Export overview…" in the window: what the chooser proposes, and a failed
// write. The success paths run on the real binary through the real GTK
// chooser (tests/e2e/overview_menu.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "GuiTestSupport.h"
#include "ScratchFolder.h"

namespace
{
// The ellipsis is the single character U+2026, not three dots. ChooseMenu finds the item by its
// label, so a label that differs fails the test with "no menu item".
const wxString EXPORT_ITEM = wxString::FromUTF8("Export overview\u2026");

class OverviewExport : public FrameTest
{
protected:
    // The working folder moves before the base class opens the window. FrameTest's constructor has
    // already noted the starting folder, and its TearDown goes back there before m_folder is
    // destroyed.
    void SetUp() override
    {
        wxSetWorkingDirectory(wxString::FromUTF8(m_folder.Path()));
        FrameTest::SetUp();
    }

    ScratchFolder m_folder;
};

TEST_F(OverviewExport, TheChooserProposesAPdfNamedAfterTheMap)
{
    FileDialogSeen seen;
    // On wxID_CANCEL the expectation never calls SetPath, so the empty path is not used and `seen`
    // holds what the window itself proposed.
    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog("", wxID_CANCEL, &seen));
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.message, "Export overview");
    EXPECT_EQ(seen.filename, "overview.pdf") << "a map never saved";
    EXPECT_EQ(seen.wildcard, "PDF (*.pdf)|*.pdf|CSV for spreadsheets (*.csv)|*.csv");
    EXPECT_TRUE(seen.style & wxFD_SAVE);
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(m_folder.Names().empty()) << "a cancelled export writes nothing";

    m_frame->SetFilePath(wxString::FromUTF8(m_folder.File("rig.bvmidi")));
    // The same `seen` is filled again: its texts are overwritten, while `shown` goes on counting.
    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog("", wxID_CANCEL, &seen));
    EXPECT_EQ(seen.filename, "rig.pdf");
}

TEST_F(OverviewExport, AFailedWriteSaysWhereAndWhyAndLeavesNoFile)
{
    m_frame->LearnEntry(0, 36, 0);
    const std::string target = m_folder.File("gone/sheet.pdf");
    // The expectations are met in order: first the chooser, which confirms a path in a folder that
    // does not exist, then the error box, which may offer neither Yes/No nor Cancel.
    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog(wxString::FromUTF8(target)),
                  ExpectMessageBox()
                      .Caption("Error exporting the overview")
                      .TextContains(wxString::FromUTF8(target) + ": folder not found")
                      .Style(wxOK | wxICON_ERROR, wxYES_NO | wxCANCEL));
    EXPECT_TRUE(m_folder.Names().empty());

    // The same folder once it exists: the export goes ahead.
    std::filesystem::create_directory(m_folder.File("gone"));
    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog(wxString::FromUTF8(target)));
    EXPECT_TRUE(std::filesystem::file_size(target) > 0);
    EXPECT_EQ(m_frame->GetStatusBar()->GetStatusText(2), "Overview written to " + wxString::FromUTF8(target));
}
TEST_F(OverviewExport, ANameWithoutExtensionAsksBeforeReplacingTheFileItMeans)
{
    m_frame->LearnEntry(0, 36, 0);
    const std::string typed = m_folder.File("sheet");
    const std::string meant = typed + ".pdf";
    {
        // The inner block closes the stream, so the four bytes are on disk before the export looks
        // at the file.
        std::ofstream old(meant);
        old << "kept";
    }
    const auto question = [&meant](int answer)
    {
        return ExpectMessageBox()
            .Caption("Export overview")
            .TextContains(wxString::FromUTF8(meant))
            .Style(wxYES_NO, wxCANCEL)
            .Answer(answer);
    };
    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog(wxString::FromUTF8(typed)), question(wxID_NO));
    // Four bytes is the length of "kept"; a PDF's opening "%PDF-" alone takes five.
    EXPECT_EQ(std::filesystem::file_size(meant), 4u) << "No keeps the file";

    wxTEST_DIALOG(ChooseMenu(EXPORT_ITEM), ExpectFileDialog(wxString::FromUTF8(typed)), question(wxID_YES));
    std::ifstream replaced(meant, std::ios::binary);
    // Had the old text stayed, the read would stop after four bytes and leave "kept" plus a zero
    // byte, which fails the comparison.
    std::string head(5, '\0');
    replaced.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(typed));
}
} // namespace
