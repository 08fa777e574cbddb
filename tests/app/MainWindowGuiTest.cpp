#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/menu.h>

#include "GuiTestSupport.h"
#include "app/Logger.h"
#include "ui/RadioGroup.h"
#include "ui/gtk/ThemeStyle.h"
#include "ui/ShorteningStatusBar.h"

namespace
{
class MainWindow : public FrameTest
{
};

class MainWindowStart : public FrameTest
{
protected:
    MainWindowStart() : FrameTest(false) {}
};

// A window whose MIDI input keeps time by a clock the test moves, and whose
// timer ticks when the test says: what is due when is seen without waiting.
int64_t g_fakeNowMs = 0;
class MainWindowOnAFakeClock : public FrameTest
{
protected:
    MainWindowOnAFakeClock() : FrameTest(false) {}
    void SetUp() override
    {
        g_fakeNowMs = 1000000;
        keyloomFrame::UseMidiClock([] { return g_fakeNowMs; });
        FrameTest::SetUp();
        OpenFrame();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        keyloomFrame::UseMidiClock(nullptr);
    }
    // The timer's tick now, in place of the toolkit's when it would come.
    void Tick()
    {
        m_frame->m_midiTimer.Stop();
        m_frame->m_midiTimer.Notify();
    }
};
} // namespace

// The MIDI services' probe and the remembered port's read come after the
// window is on the screen: the constructor leaves them to the event loop.
TEST_F(MainWindowStart, MidiStartsOnceTheWindowIsShown)
{
    auto* frame = new FramePeer(nullptr);
    Logger::SetLogFile(TestLogFile());
    EXPECT_FALSE(frame->HasMidiInput()) << "a MIDI client made before the first frame";
    frame->Show(true);
    EXPECT_TRUE(WaitFor([&] { return frame->HasMidiInput(); }));
    frame->Destroy();
    WaitFor(
        [frame]
        {
            wxTheApp->ProcessIdle();
            return !wxPendingDelete.Member(frame);
        });
}

TEST_F(MainWindow, AsTheUserFindsItAfterStart)
{
    EXPECT_EQ(m_frame->GetTitle(), "Keyloom");
    EXPECT_EQ(m_frame->GetSize(), wxSize(812, 350));
    EXPECT_EQ(m_frame->GetMinSize(), wxSize(800, 350)); // on a screen that has room for it

    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Main");
    EXPECT_EQ(bar->GetMenuLabelText(1), "Edit");
    EXPECT_EQ(bar->GetMenuLabelText(bar->GetMenuCount() - 1), "View");
    const wxMenuItemList& viewItems = bar->GetMenu(bar->GetMenuCount() - 1)->GetMenuItems();
    ASSERT_EQ(viewItems.size(), 2u);
    EXPECT_EQ(viewItems.front()->GetItemLabelText(), "MIDI monitor");
    // The lights are off until the user turns them on.
    EXPECT_EQ(viewItems.back()->GetItemLabelText(), "Light mapped controls");
    EXPECT_TRUE(viewItems.back()->IsCheckable());
    EXPECT_FALSE(viewItems.back()->IsChecked());
    const wxMenuItemList& items = bar->GetMenu(0)->GetMenuItems();
    const wxString expected[] = {"New",
                                 "Load",
                                 "Save as",
                                 "Save",
                                 wxString::FromUTF8("Print\u2026"),
                                 wxString::FromUTF8("Export overview\u2026"),
                                 "",
                                 "Refresh Midi",
                                 "Simulate Key",
                                 "",
                                 "About",
                                 "Exit"};
    ASSERT_EQ(items.size(), WXSIZEOF(expected));
    size_t i = 0;
    for (const wxMenuItem* item : items)
    {
        const wxString label = expected[i];
        EXPECT_EQ(item->IsSeparator(), label.empty()) << i;
        if (!label.empty())
        {
            EXPECT_EQ(item->GetItemLabelText(), label);
            EXPECT_EQ(item->GetHelp(), label == "Load" ? "Load midi file to edit" : "") << label;
        }
        ++i;
    }

    EXPECT_GE(m_frame->m_portChoice->GetMinSize().GetWidth(), 250);

    wxGrid* grid = m_frame->m_mapGrid;
    EXPECT_EQ(grid->GetNumberRows(), 0);
    ASSERT_EQ(grid->GetNumberCols(), 4);
    EXPECT_FALSE(grid->IsEditable());
    const char* labels[] = {"Type", "Note", "Action to execute", " "};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->GetColLabelValue(c), labels[c]);
    EXPECT_EQ(grid->GetRowLabelSize(), 80);
    EXPECT_EQ(grid->GetColLabelSize(), 30);
    EXPECT_TRUE(grid->HasFlag(wxHSCROLL)) << "a long action scrolls inside the list";

    EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "");
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "");
    EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), "Note_name");
    EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "");
    EXPECT_EQ(m_frame->m_deleteButton->GetLabel(), "Delete");
    EXPECT_EQ(m_frame->m_setActionButton->GetLabel(), "SetAction");
    EXPECT_FALSE(m_frame->m_modeBlankPanel->IsShown());
    EXPECT_TRUE(m_frame->m_modePanel->IsShown());
    EXPECT_EQ(m_frame->m_modeRadio->GetLabel(), "Midi message type");
    ASSERT_EQ(m_frame->m_modeRadio->GetCount(), 4u);
    EXPECT_FALSE(m_frame->m_modeRadio->IsItemShown(3)) << "only for an entry of mode 3";
    EXPECT_EQ(m_frame->m_modeRadio->GetString(0), "Detect button change by key press/release");
    EXPECT_EQ(m_frame->m_modeRadio->GetString(1), "Detect buton change by note value");
    EXPECT_EQ(m_frame->m_modeRadio->GetString(2), "Detect button change by change note");
    EXPECT_EQ(m_frame->m_modeRadio->GetString(3), "Detect button change by change mode");
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 0);

    EXPECT_EQ(m_frame->m_statusBar->GetFieldsCount(), 3);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(0), "");
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(1), "");
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "");
    EXPECT_EQ(m_frame->SelectedIndex(), -1);
    EXPECT_EQ(m_frame->FilePath(), "");
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->GetButtonActions().size(), 353u);
    EXPECT_EQ(m_frame->GetFaderActions().size(), 31u);
    ASSERT_EQ(m_frame->GetIcons().GetIconCount(), 1u);
    EXPECT_TRUE(m_frame->GetIcons().GetIconByIndex(0).IsOk());
    EXPECT_EQ(m_frame->GetIcons().GetIconByIndex(0).GetWidth(), 64);
}

// The mode box's chosen bullet comes from the theme's own pre-rendered
// image, so the window is drawn without the SVG renderer, which alone would
// cost the start more memory than the rest of the window's widgets.
TEST_F(MainWindow, DrawnWithoutAnSvgRenderer)
{
    // Where the toolkit ships no pre-rendered bullet, or the icon theme no
    // pre-rendered symbolic icons (Adwaita 48 on Debian 13 has SVG ones
    // only), any drawing of those needs the SVG renderer: nothing the
    // program can spare it, so there is nothing to check.
    if (ThemeBulletRule("Adwaita", 1).empty())
        GTEST_SKIP() << "this toolkit ships no pre-rendered bullet image, so its own drawing needs the SVG renderer";
    GtkIconInfo* arrow = gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), "pan-down-symbolic", 16,
                                                    static_cast<GtkIconLookupFlags>(0));
    const std::string arrowFile = arrow && gtk_icon_info_get_filename(arrow) ? gtk_icon_info_get_filename(arrow) : "";
    if (arrow)
        g_object_unref(arrow);
    if (arrowFile.size() >= 4 && arrowFile.compare(arrowFile.size() - 4, 4, ".svg") == 0)
        GTEST_SKIP() << "the icon theme has SVG symbolic icons only (" << arrowFile << ")";
    ASSERT_TRUE(m_frame->m_modeRadio->IsShownOnScreen());
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 0);
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(mapped.empty());
    EXPECT_EQ(mapped.find("librsvg"), std::string::npos);
}

TEST(ThemeBullet, OnlyForTheToolkitsOwnThemesAtTheirOneSize)
{
    // A toolkit that ships no pre-rendered bullet (GTK 3.24.49 on Debian 13)
    // keeps its own drawing: no rule at all then.
    const auto ships = [](const char* assets)
    {
        const std::string path = std::string("/org/gtk/libgtk/theme/") + assets + "/assets/bullet-symbolic.symbolic.png";
        return g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr) != FALSE;
    };
    for (const auto& [theme, assets] : {std::pair<wxString, const char*>{"Adwaita", "Adwaita"},
                                        {"HighContrast", "HighContrast"}, {"HighContrastInverse", "HighContrast"}})
    {
        if (ships(assets))
        {
            EXPECT_TRUE(ThemeBulletRule(theme, 1).Contains(wxString("/theme/") + assets + "/assets/bullet-symbolic"))
                << theme;
        }
        else
        {
            EXPECT_EQ(ThemeBulletRule(theme, 1), "") << theme << ": the toolkit ships no bullet image";
        }
    }
    for (const auto& [theme, scale] : {std::pair<wxString, int>{"Adwaita", 2}, {"HighContrast", 2}, {"Arc", 1},
                                       {"Adwaita-dark", 1}, {"", 1}})
        EXPECT_EQ(ThemeBulletRule(theme, scale), "") << theme << " at " << scale;
}

// The layout as built, before the start-up refresh sizes the columns to their
// labels and before the first activation fills the port choice.
TEST(MainWindowLayout, AsBuilt)
{
    struct LayoutPeer : MainFrame
    {
        using MainFrame::MainFrame;
        using MainFrame::m_mapGrid;
        using MainFrame::m_midiTimer;
        using MainFrame::m_portChoice;
    };
    auto* layout = new LayoutPeer(nullptr);
    EXPECT_EQ(layout->m_portChoice->GetCount(), 0u);
    EXPECT_EQ(layout->m_portChoice->GetMinSize().GetWidth(), 250);
    wxGrid* grid = layout->m_mapGrid;
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(grid->GetRowSize(0), 30);
    const int widths[] = {50, 50, 200, 20};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->GetColSize(c), widths[c]) << c;
    EXPECT_EQ(grid->GetCellValue(0, 0), "");
    EXPECT_FALSE(layout->m_midiTimer.IsRunning()) << "the behaviour class starts it";
    layout->Destroy();
    wxTheApp->ProcessIdle();
}

// Messages wake the window when they come; the housekeeping timer runs only
// while something is due. With no MIDI service nothing is, until a gesture's
// feedback, which it clears after five seconds and then stops again.
TEST_F(MainWindowOnAFakeClock, TimerRunsOnlyWhileSomethingIsDue)
{
    ASSERT_TRUE(WaitFor([&] { return m_frame->MidiStarted(); }));
    // The ticks after the start, a second apart, until nothing is due.
    for (int tick = 0; tick < 5 && m_frame->m_midiTimer.IsRunning(); ++tick)
    {
        g_fakeNowMs += 1000;
        Tick();
    }
    ASSERT_FALSE(m_frame->m_midiTimer.IsRunning());
    const int before = m_frame->timerTicks;
    g_fakeNowMs += 2500;
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(m_frame->timerTicks, before) << "idle";
    EXPECT_FALSE(m_frame->m_midiTimer.IsRunning()) << "idle";

    m_frame->PostMidiMessage({0x90, 36, 100});
    m_frame->PostMidiMessage({0x80, 36, 0});
    ASSERT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 1; }));
    EXPECT_NE(m_frame->StatusText(2), "");
    EXPECT_TRUE(m_frame->m_midiTimer.IsRunning());
    EXPECT_TRUE(m_frame->m_midiTimer.IsOneShot());
    EXPECT_GT(m_frame->m_midiTimer.GetInterval(), 4000);
    EXPECT_LE(m_frame->m_midiTimer.GetInterval(), 5000);
    // Not before its time: a tick a second early leaves the feedback and
    // sets the timer for the rest.
    g_fakeNowMs += 4000;
    Tick();
    EXPECT_NE(m_frame->StatusText(2), "");
    EXPECT_TRUE(m_frame->m_midiTimer.IsRunning());
    EXPECT_LE(m_frame->m_midiTimer.GetInterval(), 1000);
    g_fakeNowMs += 1000;
    Tick();
    EXPECT_EQ(m_frame->StatusText(2), "");
    EXPECT_FALSE(m_frame->m_midiTimer.IsRunning());
}

// A gesture's outcome goes after its five seconds; a note said after it
// (the map is full) is no longer that outcome and stays when its time is up.
TEST_F(MainWindowOnAFakeClock, ANoteSaidAfterAGesturesFeedbackOutlastsIt)
{
    ASSERT_TRUE(WaitFor([&] { return m_frame->MidiStarted(); }));
    MidiMap full;
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        full.AddLearnedEntry(i / 128, i % 128, 0);
    m_frame->AdoptMap(full);
    m_frame->RefreshList();

    m_frame->PostMidiMessage({0x90, 36, 100});
    m_frame->PostMidiMessage({0x80, 36, 0});
    ASSERT_TRUE(WaitFor([&] { return m_frame->StatusText(2).StartsWith("selected existing entry"); }))
        << m_frame->StatusText(2);
    g_fakeNowMs += 1000;
    m_frame->PostMidiMessage({0x9F, 1, 100});
    m_frame->PostMidiMessage({0x8F, 1, 0});
    ASSERT_TRUE(WaitFor([&] { return m_frame->StatusText(2) == "The map is full (500 entries)"; }))
        << m_frame->StatusText(2);
    g_fakeNowMs += 5000;
    Tick();
    EXPECT_EQ(m_frame->StatusText(2), "The map is full (500 entries)");
}

TEST_F(MainWindow, ExitClosesWithoutAQuestion)
{
    m_frame->LearnEntry(0, 60, 0); // unsaved work: still no question
    wxMenuItem* exitItem = m_frame->m_mainMenu->FindItemByPosition(11);
    ASSERT_EQ(exitItem->GetItemLabelText(), "Exit");
    wxWindow* window = m_frame;
    wxCommandEvent event(wxEVT_MENU, exitItem->GetId());
    event.SetEventObject(m_frame->m_mainMenu);
    m_frame->m_mainMenu->ProcessEvent(event);
    EXPECT_TRUE(wxPendingDelete.Member(window));
    EXPECT_TRUE(WaitFor([window] {
        wxTheApp->ProcessIdle();
        return !wxPendingDelete.Member(window);
    }));
    FrameGone(m_frame);
}

TEST_F(MainWindow, CloseBoxClosesWithoutAQuestion)
{
    m_frame->LearnEntry(1, 2, 0);
    wxWindow* window = m_frame;
    // The close box raises the same close-window event as Close().
    EXPECT_TRUE(m_frame->Close(false));
    EXPECT_TRUE(WaitFor([window] {
        wxTheApp->ProcessIdle();
        return !wxPendingDelete.Member(window);
    }));
    FrameGone(m_frame);
}

// Widened as a maximised window is: the port choice keeps its own height, the
// action column takes the spare width, and the smallest size fits the screen.
TEST_F(MainWindow, SizesFollowTheWindowAndTheScreen)
{
    m_frame->LearnEntry(0, 60, 0);
    const wxRect area = wxDisplay(0u).GetClientArea();
    m_frame->SetSize(area.GetSize());
    m_frame->Layout();
    Pump(std::chrono::milliseconds(300));

    EXPECT_EQ(m_frame->m_portChoice->GetSize().y, m_frame->m_portChoice->GetBestSize().y);
    wxGrid* grid = m_frame->m_mapGrid;
    int columns = 0;
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        columns += grid->GetColSize(c);
    const int room = grid->GetGridWindow()->GetClientSize().x;
    EXPECT_GE(columns, room - 2) << "grey beside the columns";
    EXPECT_LE(columns, room) << "a scroll bar for nothing";
    EXPECT_LE(m_frame->GetMinSize().x, area.width);
    EXPECT_LE(m_frame->GetMinSize().y, area.height);

    // Narrowed again: the column goes back to what its names need.
    m_frame->SetSize(wxSize(812, 350));
    m_frame->Layout();
    Pump(std::chrono::milliseconds(300));
    EXPECT_LT(grid->GetColSize(2), 300);
    EXPECT_GE(grid->GetColSize(2), grid->GetTextExtent("Action to execute").x);
}

// A path too long for its field loses its start, not the file's name, and the
// whole path is the field's tooltip.
TEST_F(MainWindow, ALongPathKeepsTheFileNameInView)
{
    const wxString path = "/shows/" + wxString('x', 200) + "/rig.bvmidi";
    m_frame->SetFilePath(path);
    m_frame->m_statusBar->Refresh();
    m_frame->m_statusBar->Update();
    Pump(std::chrono::milliseconds(200));
    auto* bar = dynamic_cast<ShorteningStatusBar*>(m_frame->m_statusBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStatusText(0), path);
    EXPECT_TRUE(bar->IsCut(0));
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    EXPECT_EQ(bar->ToolTipAt(field.GetPosition() + wxPoint(5, 5)), path);
    // A short path is whole and has no tooltip.
    m_frame->SetFilePath("/shows/rig.bvmidi");
    bar->Update();
    Pump(std::chrono::milliseconds(200));
    EXPECT_FALSE(bar->IsCut(0));
    EXPECT_EQ(bar->ToolTipAt(field.GetPosition() + wxPoint(5, 5)), "");
}

// At the default size the notes field shows a series' guide and a recovery
// failure's reason whole, whatever the path: the path takes what it needs,
// and gives way to the note.
TEST_F(MainWindow, TheGuideIsWholeAtTheDefaultSize)
{
    m_frame->SetSize(wxSize(812, 350));
    m_frame->Layout();
    auto* bar = dynamic_cast<ShorteningStatusBar*>(m_frame->m_statusBar);
    ASSERT_NE(bar, nullptr);
    const wxString texts[] = {
        "Move the control for BUTTON_GO 3 (3 of 10, Escape cancels)",
        "Move the control for BUTTON_EXECUTOR_LINE_01 (12 of 16, Escape cancels)",
        "Recovery copy not written: Error writing /tmp/copy.bvmidi: No space left on device",
    };
    for (const wxString& path : {wxString("/shows/rig.bvmidi"), "/shows/" + wxString('x', 200) + "/rig.bvmidi"})
        for (const wxString& text : texts)
        {
            SCOPED_TRACE(text + " with " + path);
            m_frame->SetFilePath(path);
            bar->SetStatusText(text, 2);
            bar->Refresh();
            bar->Update();
            Pump(std::chrono::milliseconds(100));
            EXPECT_FALSE(bar->IsCut(2));
            // A long path loses its start; a short one may too, to the note.
            EXPECT_TRUE(bar->IsCut(0) || path.length() < 100);
            // The whole path stays its tooltip.
            wxRect field;
            ASSERT_TRUE(bar->GetFieldRect(0, field));
            if (bar->IsCut(0))
            {
                EXPECT_EQ(bar->ToolTipAt(field.GetPosition() + wxPoint(2, 2)), path);
            }
        }
}

// A recovery failure names a file deep in the state folder: at the default
// size its reason is read whole, the path after it where the line is cut,
// and the note's tooltip gives the whole text as it came.
TEST_F(MainWindow, ARecoveryFailuresReasonIsWholeAtTheDefaultSize)
{
    m_frame->SetSize(wxSize(812, 350));
    m_frame->Layout();
    auto* bar = dynamic_cast<ShorteningStatusBar*>(m_frame->m_statusBar);
    ASSERT_NE(bar, nullptr);
    m_frame->SetFilePath("/shows/" + wxString('x', 200) + "/rig.bvmidi");
    const wxString folder = "/home/lighting-technician/.local/state/keyloom";
    const struct
    {
        wxString reason;
        wxString inView; // what the note must show whole
    } cases[] = {
        {"Error writing " + folder + "/copy-123456-17a0b1c2d3e4f5a6.bvmidi: No space left on device",
         "Recovery copy not written: Error writing: No space left on device"},
        {"Cannot create the recovery folder " + folder + ": Permission denied",
         "Recovery copy not written: Cannot create the recovery folder: Permission denied"},
        {"Error opening " + folder + "/copy-123456-17a0b1c2d3e4f5a6.bvmidi: Read-only file system",
         "Recovery copy not written: Error opening: Read-only file system (/home/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        const wxString whole = "Recovery copy not written: " + c.reason;
        m_frame->ShowRecoveryFailure(whole);
        bar->Refresh();
        bar->Update();
        Pump(std::chrono::milliseconds(100));
        EXPECT_TRUE(bar->ShownText(2).StartsWith(c.inView)) << bar->ShownText(2);
        wxRect note;
        ASSERT_TRUE(bar->GetFieldRect(2, note));
        EXPECT_EQ(bar->ToolTipAt(note.GetPosition() + wxPoint(5, 5)), whole);
    }
    // The same failure again leaves the note as it is; once it ends, nothing
    // of it stays, and another note in its place has no such tooltip.
    m_frame->ShowRecoveryFailure(wxString());
    EXPECT_EQ(bar->GetStatusText(2), "");
    m_frame->ShowNote("0/60 learned: Press/release");
    bar->Update();
    Pump(std::chrono::milliseconds(100));
    wxRect note;
    ASSERT_TRUE(bar->GetFieldRect(2, note));
    EXPECT_EQ(bar->ToolTipAt(note.GetPosition() + wxPoint(5, 5)), "");
}

// The last field's rectangle leaves the size grip out: a note as wide as
// the rectangle's room is drawn whole, and one a little wider is cut.
TEST_F(MainWindow, TheLastFieldShowsAllItsRoom)
{
    m_frame->SetSize(wxSize(812, 350));
    m_frame->Layout();
    auto* bar = dynamic_cast<ShorteningStatusBar*>(m_frame->m_statusBar);
    ASSERT_NE(bar, nullptr);
    m_frame->SetFilePath("/shows/" + wxString('x', 200) + "/rig.bvmidi");
    // Long enough that the path gives all it can: the note's field is then
    // as wide as it gets.
    bar->SetStatusText(wxString('n', 300), 2);
    bar->Update();
    Pump(std::chrono::milliseconds(100));
    wxRect note;
    ASSERT_TRUE(bar->GetFieldRect(2, note));
    ASSERT_LE(note.GetRight(), bar->GetClientSize().x - bar->GetClientSize().y / 2) << "no room left for the grip";
    const int room = note.width - 2 * 4;
    wxString fits;
    while (bar->GetTextExtent(fits + "n").x <= room)
        fits += "n";
    for (const auto& [text, cut] : {std::pair{fits, false}, std::pair{fits + "nn", true}})
    {
        bar->SetStatusText(text, 2);
        bar->Refresh();
        bar->Update();
        Pump(std::chrono::milliseconds(100));
        wxRect now;
        ASSERT_TRUE(bar->GetFieldRect(2, now));
        ASSERT_EQ(now.width, note.width) << "the path gave no more";
        EXPECT_EQ(bar->IsCut(2), cut) << text.length() << " characters in " << room << " px";
    }
}

// Tab and Shift+Tab leave the list for the controls around it, by real key
// presses; the keyboard starts in the list.
TEST_F(MainWindow, TabLeavesTheList)
{
    m_frame->LearnEntry(0, 60, 0);
    m_frame->Raise();
    m_frame->m_mapGrid->SetFocus();
    Pump(std::chrono::milliseconds(300));
    const auto inGrid = [&]
    {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == m_frame->m_mapGrid || (focus && m_frame->m_mapGrid->IsDescendant(focus));
    };
    ASSERT_TRUE(inGrid());
    wxUIActionSimulator keys;
    keys.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == m_frame->m_deleteButton; }))
        << "Tab went to " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("nothing"));
    keys.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == m_frame->m_setActionButton; }));
    keys.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == m_frame->m_deleteButton; }));
    keys.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor(inGrid));
    // Before the list: the port choice, or with no MIDI service to choose
    // from (a disabled choice) round to the mode box.
    wxWindow* before = m_frame->m_portChoice->IsEnabled() ? static_cast<wxWindow*>(m_frame->m_portChoice)
                                                          : static_cast<wxWindow*>(m_frame->m_modeRadio);
    keys.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { wxWindow* f = wxWindow::FindFocus(); return f == before || (f && before->IsDescendant(f)); }))
        << "Shift+Tab went to " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("nothing"));
}
