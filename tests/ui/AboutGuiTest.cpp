// The About box: what it says, that it waits for the user, and that it says
// the same every time.
#include <gtest/gtest.h>

#include <wx/collpane.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "UiTestSupport.h"
#include "app/Version.h"
#include "ui/AboutInfo.h"

namespace
{
// Plain copies of what the box showed, so they outlive the dialog and two showings can be
// compared.
struct AboutSeen
{
    wxString title;
    std::vector<wxString> texts;
    std::vector<wxString> links;
    wxSize iconSize;
};

AboutSeen Read(wxGenericAboutDialog* dialog)
{
    AboutSeen seen;
    seen.title = dialog->GetTitle();
    for (wxStaticText* text : FindChildren<wxStaticText>(dialog))
        seen.texts.push_back(text->GetLabel());
    for (wxHyperlinkCtrl* link : FindChildren<wxHyperlinkCtrl>(dialog))
        seen.links.push_back(link->GetURL());
    // With several bitmaps the last one's size stays; with none the size keeps its default and the
    // 64 by 64 check fails.
    for (wxStaticBitmap* bitmap : FindChildren<wxStaticBitmap>(dialog))
        seen.iconSize = bitmap->GetBitmap().GetSize();
    return seen;
}

// The vectors compare element by element, so the same texts in another order count as a
// difference.
bool operator==(const AboutSeen& a, const AboutSeen& b)
{
    return a.title == b.title && a.texts == b.texts && a.links == b.links && a.iconSize == b.iconSize;
}

// Matches a whole label, not a part of one.
bool Has(const std::vector<wxString>& texts, const wxString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Stands in for the user under the testing hook: the dialog is built but not shown, and OnInvoked
// reads its controls while they still exist.
class ReadAbout : public wxExpectModalBase<wxGenericAboutDialog, ReadAbout>
{
public:
    explicit ReadAbout(AboutSeen& seen) : m_seen(&seen) {}

protected:
    int OnInvoked(wxGenericAboutDialog* dialog) const override
    {
        *m_seen = Read(dialog);
        // The code that opened the dialog gets this as the result of ShowModal, as if OK had been
        // clicked.
        return wxID_OK;
    }

private:
    // OnInvoked is const, so the result goes out through a pointer; the AboutSeen must outlive the
    // expectation.
    AboutSeen* m_seen;
};

TEST(AboutInfo, NamesTheProgramItsVersionAndItsMakers)
{
    const wxAboutDialogInfo info = KeyloomAboutInfo();
    EXPECT_EQ(info.GetName(), "Keyloom");
    EXPECT_EQ(info.GetVersion(), KEYLOOM_VERSION);
    EXPECT_EQ(info.GetDescription(), "XML for Brevant serie product");
    EXPECT_FALSE(info.GetCopyright().empty());
    // The build's web page, or none at all while the project has none.
    EXPECT_EQ(info.GetWebSiteURL(), KEYLOOM_HOMEPAGE);
    // Holds with no home page too: both are then empty.
    EXPECT_EQ(info.GetWebSiteDescription(), info.GetWebSiteURL());
    // Names only: the box gives the list its own heading.
    const wxArrayString& developers = info.GetDevelopers();
    // The order counts as well as the names.
    EXPECT_EQ(std::vector<wxString>(developers.begin(), developers.end()),
              (std::vector<wxString>{"Ada Loomwright", "Basil Keysmith", "Cleo Faderstone"}));
}

class About : public EditorWindowTest
{
};

TEST_F(About, ShowsNameVersionDescriptionAndIconTheSameEachTime)
{
    // Gives the window an entry and a selection to lose, which the last two checks look for.
    m_frame->LearnEntry(0, 60, 0);
    AboutSeen first, second;
    wxTEST_DIALOG(ChooseMenu("About"), ReadAbout(first));
    wxTEST_DIALOG(ChooseMenu("About"), ReadAbout(second));

    EXPECT_TRUE(Has(first.texts, "Keyloom " KEYLOOM_VERSION));
    EXPECT_TRUE(Has(first.texts, "XML for Brevant serie product"));
    if (KEYLOOM_HOMEPAGE[0] != '\0')
        EXPECT_TRUE(Has(first.links, KEYLOOM_HOMEPAGE));
    else
        EXPECT_TRUE(first.links.empty());
    // The developers' line holds their names and nothing that reads as one.
    const auto developers = std::find_if(first.texts.begin(), first.texts.end(),
                                         [](const wxString& text) { return text.Contains("Ada Loomwright"); });
    // An assertion that ends the test, because the lines below dereference the iterator.
    ASSERT_NE(developers, first.texts.end());
    EXPECT_TRUE(developers->Contains("Basil Keysmith") && developers->Contains("Cleo Faderstone")) << *developers;
    EXPECT_FALSE(developers->Contains(":")) << *developers;
    EXPECT_EQ(first.iconSize, wxSize(64, 64));
    EXPECT_TRUE(first == second);

    // Nothing else changes.
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
}

// Without the testing hooks: the box is really shown, the command waits in
// its modal loop (the window still learning) until "OK" is clicked.
class AboutOnScreen : public FrameTest
{
};

TEST_F(AboutOnScreen, WaitsUntilTheUserClosesIt)
{
    // Must come before the command, or the guard would fail the test on the real dialog.
    LetDialogsRun();
    FramePeer* frame = m_frame;
    bool closed = false;
    bool commandReturned = false;
    bool learnedWhileOpen = false;
    AboutSeen seen;
    // Queued before the command is sent, because ChooseMenu does not return while the box is open:
    // the box's own modal loop runs this function. The locals it captures by reference are still
    // alive then, since the test body is waiting inside ChooseMenu.
    wxTheApp->CallAfter(
        [&]
        {
            // The queued call may run before the box is on the screen, so it waits for it.
            WaitFor(
                []
                {
                    for (wxWindow* w : wxTopLevelWindows)
                        if (dynamic_cast<wxGenericAboutDialog*>(w) && w->IsShown())
                            return true;
                    return false;
                });
            // If no box appeared, nothing here matches, closed stays false and the check after the
            // command fails.
            for (wxWindow* w : wxTopLevelWindows)
            {
                auto* dialog = dynamic_cast<wxGenericAboutDialog*>(w);
                if (!dialog)
                    continue;
                EXPECT_TRUE(dialog->IsModal());
                seen = Read(dialog);
                // Note 36 pressed at velocity 100 and released, both on channel 0: one gesture,
                // which should become the map's single entry while the box is open.
                frame->PostMidiMessage({0x90, 36, 100});
                frame->PostMidiMessage({0x80, 36, 0});
                learnedWhileOpen = WaitFor([&] { return frame->CurrentMap().Count() == 1; });
                // The flag is set only after ChooseMenu returns, so false here shows the command
                // is still waiting.
                EXPECT_FALSE(commandReturned);
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(dialog->FindWindow(wxID_OK));
                // Handled at once by the dialog, which ends its modal loop and lets ChooseMenu
                // return.
                dialog->FindWindow(wxID_OK)->HandleWindowEvent(ok);
                closed = true;
            }
        });
    ChooseMenu("About");
    commandReturned = true;

    EXPECT_TRUE(closed);
    EXPECT_TRUE(Has(seen.texts, "Keyloom " KEYLOOM_VERSION));
    EXPECT_TRUE(learnedWhileOpen);
    // Lets the event loop finish any pending destruction. A box that was merely hidden would still
    // be in the list of top-level windows and fail the check below.
    Pump(std::chrono::milliseconds(50));
    for (wxWindow* w : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<wxGenericAboutDialog*>(w), nullptr);
}
} // namespace
