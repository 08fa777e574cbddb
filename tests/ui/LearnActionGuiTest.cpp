// Learning with the action chosen first, in the window: the actions dialog
// chooses, the status bar asks for the control, messages through the
// window's own MIDI entry point answer; Escape, a gesture of the wrong kind,
// a series' end, the conflict signs and their tooltips, and the monitor's
// "Add as" buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <wx/listctrl.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "UiTestSupport.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"
#include "ui/DialogActions.h"
#include "ui/MidiMonitorWindow.h"

namespace
{
// The actions dialog as a user answers it: a search typed, then Enter (Ok).
class SearchAction : public wxExpectModalBase<DialogActions, SearchAction>
{
public:
    explicit SearchAction(const wxString& typed, wxString* title = nullptr) : m_typed(typed), m_title(title) {}

protected:
    int OnInvoked(DialogActions* dialog) const override
    {
        dialog->InitDialog();
        if (m_title)
            *m_title = dialog->GetTitle();
        const auto fields = FindChildren<wxTextCtrl>(dialog);
        EXPECT_EQ(fields.size(), 1u);
        if (fields.size() != 1)
            return wxID_CANCEL;
        fields[0]->SetValue(m_typed); // sends the text event, as typing does
        return wxID_OK;
    }

private:
    wxString m_typed;
    wxString* m_title;
};

// "How many", taken as proposed. (The dialog reads its field only in its
// own Ok handler, which needs a real modal loop: the end-to-end test types a
// number into it.)
class HowMany : public wxExpectModalBase<wxNumberEntryDialog, HowMany>
{
public:
    explicit HowMany(int* proposed) : m_proposed(proposed) {}

protected:
    int OnInvoked(wxNumberEntryDialog* dialog) const override
    {
        const auto spins = FindChildren<wxSpinCtrl>(dialog);
        EXPECT_EQ(spins.size(), 1u);
        if (spins.size() != 1)
            return wxID_CANCEL;
        *m_proposed = spins[0]->GetValue();
        EXPECT_EQ(spins[0]->GetMax(), *m_proposed);
        return wxID_OK;
    }

private:
    int* m_proposed;
};

class LearnAction : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        m_frame->StopPortPolling();
    }
    void Post(std::vector<unsigned char> bytes) { m_frame->PostMidiMessage(bytes); }
    // A key pressed and released.
    void Tap(int note)
    {
        Post({0x90, static_cast<unsigned char>(note), 100});
        Post({0x80, static_cast<unsigned char>(note), 0});
        ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0; }));
    }
    void Move(int cc)
    {
        Post({0xB0, static_cast<unsigned char>(cc), 10});
        Post({0xB0, static_cast<unsigned char>(cc), 20});
        ASSERT_TRUE(WaitFor([&] { return m_frame->WaitingMessages() == 0; }));
    }
    const MidiMapEntry* Entry(int channel, int note, int mode) const
    {
        const int32_t i = m_frame->CurrentMap().FindEntry(channel, note, mode);
        return i >= 0 ? &m_frame->CurrentMap()[i] : nullptr;
    }
    void Escape()
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(m_frame);
        m_frame->HandleWindowEvent(key);
    }
    wxString Status() const { return m_frame->StatusText(2); }
    // The tooltip the list shows with the mouse over row `row`'s label.
    wxString TooltipOverRow(int row)
    {
        wxWindow* labels = m_frame->m_mapGrid->GetGridRowLabelWindow();
        const wxRect cell = m_frame->m_mapGrid->CellToRect(row, 0);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(m_frame->m_mapGrid->CalcScrolledPosition(wxPoint(5, cell.y + cell.height / 2)));
        motion.SetEventObject(labels);
        labels->HandleWindowEvent(motion);
        return labels->GetToolTipText();
    }
};
} // namespace

TEST_F(LearnAction, TheNextGestureLearnsItsEntryWithTheChosenActionInOneStep)
{
    wxString title;
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn for action\u2026")), SearchAction("go 3", &title));
    EXPECT_EQ(title, "Learn for action");
    EXPECT_EQ(Status(), "Move the control for BUTTON_GO 3 (Escape cancels)");

    Tap(36);
    const MidiMapEntry* learned = Entry(0, 36, PressRelease);
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->action, "BUTTON_GO 3");
    EXPECT_EQ(Cell(0, 2), "BUTTON_GO 3");
    EXPECT_EQ(Status(), "learned BUTTON 0/36 press/release, BUTTON_GO 3");
    // Over: the next tap learns as usual.
    Tap(37);
    EXPECT_EQ(Entry(0, 37, PressRelease)->action, "BUTTON_DBO");

    // On an existing entry: it gets the action, and the dialog proposes the
    // one after the last given.
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn for action\u2026")), SearchAction(""));
    EXPECT_EQ(Status(), "Move the control for BUTTON_GO 4 (Escape cancels)");
    Tap(37);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 2);
    EXPECT_EQ(Entry(0, 37, PressRelease)->action, "BUTTON_GO 4");

    // A pad with velocity, which alone learns a fader, learns the button asked for.
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn for action\u2026")), SearchAction("go 9"));
    Post({0x90, 38, 100});
    Post({0x90, 38, 0});
    ASSERT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 3; }));
    ASSERT_NE(Entry(0, 38, PressRelease), nullptr);
    EXPECT_EQ(Entry(0, 38, PressRelease)->action, "BUTTON_GO 9");
    EXPECT_EQ(Status(), "learned BUTTON 0/38 press/release, BUTTON_GO 9");
    m_frame->Undo();

    // Each was one step.
    m_frame->Undo();
    EXPECT_EQ(Entry(0, 37, PressRelease)->action, "BUTTON_DBO");
    m_frame->Undo();
    m_frame->Undo();
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
}

TEST_F(LearnAction, EscapeCancelsAndAGestureOfTheOtherKindIsNotTaken)
{
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn for action\u2026")), SearchAction("flash 2"));
    Escape();
    EXPECT_EQ(Status(), "Learning for BUTTON_FLASH 2 cancelled");
    Tap(40);
    EXPECT_EQ(Entry(0, 40, PressRelease)->action, "BUTTON_DBO");

    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn for action\u2026")), SearchAction("playback 7"));
    Tap(41);
    EXPECT_EQ(Entry(0, 41, PressRelease), nullptr);
    EXPECT_EQ(Status(), wxString::FromUTF8("not learned: FADER_PLAYBACK_7 is a fader action, and this is a button "
                                           "\u2013 Move the control for FADER_PLAYBACK_7 (Escape cancels)"));
    Move(8);
    ASSERT_NE(Entry(0, 8, FaderValue), nullptr);
    EXPECT_EQ(Entry(0, 8, FaderValue)->action, "FADER_PLAYBACK_7");
    EXPECT_EQ(Entry(0, 8, FaderValue)->playbackNumber, 7);
}

TEST_F(LearnAction, ASeriesWalksTheFamilyAndEnds)
{
    int proposed = 0;
    wxString title;
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn a series\u2026")), SearchAction("executor 02 05", &title),
                  HowMany(&proposed));
    EXPECT_EQ(title, "Learn a series");
    EXPECT_EQ(proposed, 2); // page 2's fifth and sixth executor: no more
    EXPECT_EQ(Status(), "Move the control for BUTTON_EXECUTOR_02_05 (1 of 2, Escape cancels)");
    Tap(50);
    EXPECT_EQ(Status(), wxString::FromUTF8("learned BUTTON 0/50 press/release, BUTTON_EXECUTOR_02_05 \u2013 Move the "
                                           "control for BUTTON_EXECUTOR_02_06 (2 of 2, Escape cancels)"));
    Tap(51);
    EXPECT_EQ(Status(), "learned BUTTON 0/51 press/release, BUTTON_EXECUTOR_02_06");
    Tap(52);
    EXPECT_EQ(Entry(0, 50, PressRelease)->action, "BUTTON_EXECUTOR_02_05");
    EXPECT_EQ(Entry(0, 51, PressRelease)->action, "BUTTON_EXECUTOR_02_06");
    EXPECT_EQ(Entry(0, 52, PressRelease)->action, "BUTTON_DBO");
}

TEST_F(LearnAction, APadLearnedSoftlyAndHardIsSignedWithATooltip)
{
    Post({0x90, 38, 80});
    Post({0x90, 38, 0});
    ASSERT_TRUE(WaitFor([&] { return Entry(0, 38, FaderValue) != nullptr; }));
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(0), "1");
    Post({0x90, 38, 127});
    Post({0x90, 38, 0});
    ASSERT_TRUE(WaitFor([&] { return Entry(0, 38, NoteValue) != nullptr; }));
    // The hard hit learns once, at its release.
    EXPECT_EQ(Status(), "learned BUTTON 0/38 note value; 0/38 also has a FADER entry");
    ASSERT_EQ(m_frame->CurrentMap().Count(), 2);
    const wxString sign = wxString::FromUTF8("\u26A0 ");
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(0), sign + "1");
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(1), sign + "2");
    EXPECT_EQ(Cell(0, 0), "BUTTON"); // the cells say what the entries are
    EXPECT_EQ(TooltipOverRow(0), "0/38 also has a FADER entry");
    EXPECT_EQ(TooltipOverRow(1), "0/38 also has a BUTTON entry");
    const auto& rows = *m_frame->MonitorModelForTest();
    bool said = false;
    for (size_t i = 0; i < rows.Count(); ++i)
        said = said ||
               rows.CellText(i, MidiMonitor::OUTCOME) == "learned BUTTON 0/38 note value; 0/38 also has a FADER entry";
    EXPECT_TRUE(said) << "the monitor's outcome names the conflict";

    // Deleting one entry takes both signs away.
    m_frame->SelectEntry(1);
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(m_frame->m_mapGrid->GetRowLabelValue(0), "1");
    EXPECT_EQ(TooltipOverRow(0), "");
}

TEST_F(LearnAction, MonitorAddsTheSelectedRowAsTheKindAsked)
{
    ChooseMenu("MIDI monitor");
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    const auto selectRow = [&](long row)
    {
        // As a click does: that row alone.
        monitor->m_list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        monitor->m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, monitor->m_list->GetId());
        selected.SetEventObject(monitor->m_list);
        monitor->m_list->HandleWindowEvent(selected);
    };
    const auto selectLast = [&] { selectRow(monitor->m_list->GetItemCount() - 1); };
    Post({0xC0, 5}); // a program change offers nothing
    ASSERT_TRUE(WaitFor([&] { return monitor->m_list->GetItemCount() == 1; }));
    selectLast();
    EXPECT_FALSE(monitor->m_addButtonButton->IsEnabled());

    Post({0xB2, 20, 127}); // a button that sends only 7F
    ASSERT_TRUE(WaitFor([&] { return monitor->m_list->GetItemCount() == 2; }));
    selectLast();
    ASSERT_TRUE(monitor->m_addButtonButton->IsEnabled());
    Press(monitor->m_addButtonButton);
    const MidiMapEntry* button = Entry(2, 20, ChangeNote);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, BUTTON);
    EXPECT_EQ(Status(), "added BUTTON 2/20 change note");
    // The same row again selects the entry and makes no step.
    Press(monitor->m_addButtonButton);
    EXPECT_EQ(Status(), "selected existing entry 2/20 change note");
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);

    // The same row as an encoder: a second entry of that control.
    selectRow(1);
    Press(monitor->m_addEncoderButton);
    const MidiMapEntry* encoder = Entry(2, 20, EncoderValue);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->kind, ENCODER);
    EXPECT_EQ(Status(), "added ENCODER 2/20 encoder value; 2/20 also has a BUTTON entry");
    EXPECT_EQ(monitor->Model().CellText(monitor->Model().Count() - 1, MidiMonitor::OUTCOME), Status());
    m_frame->Undo();
    EXPECT_EQ(Entry(2, 20, EncoderValue), nullptr);
}

// The series follows what the user does meanwhile: Ctrl+Z gives the undone
// step's action back, a second tap takes none, the monitor's "Add as" takes
// the current action, and New ends the series.
TEST_F(LearnAction, TheSeriesFollowsUndoADoubleTapTheMonitorAndNew)
{
    int proposed = 0;
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn a series\u2026")), SearchAction("go 1"), HowMany(&proposed));
    ASSERT_GE(proposed, 5);
    Tap(60);
    Tap(61);
    EXPECT_EQ(Entry(0, 61, PressRelease)->action, "BUTTON_GO 2");
    m_frame->Undo();
    EXPECT_EQ(Entry(0, 61, PressRelease), nullptr);
    EXPECT_EQ(Status(), wxString::Format("Move the control for BUTTON_GO 2 (2 of %d, Escape cancels)", proposed));
    Tap(62);
    EXPECT_EQ(Entry(0, 62, PressRelease)->action, "BUTTON_GO 2");
    Tap(62);
    EXPECT_EQ(Status(), wxString::FromUTF8("0/62 already has BUTTON_GO 2; the series waits for another control "
                                           "\u2013 Move the control for BUTTON_GO 3 (3 of ") +
                            wxString::Format("%d, Escape cancels)", proposed));

    ChooseMenu("MIDI monitor");
    MidiMonitorWindow* monitor = m_frame->MonitorWindow();
    ASSERT_NE(monitor, nullptr);
    const int rowsBefore = monitor->m_list->GetItemCount();
    Post({0xB0, 20, 127}); // a button that sends only 7F
    ASSERT_TRUE(WaitFor([&] { return monitor->m_list->GetItemCount() > rowsBefore; }));
    const long last = monitor->m_list->GetItemCount() - 1;
    monitor->m_list->SetItemState(last, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, monitor->m_list->GetId());
    selected.SetEventObject(monitor->m_list);
    monitor->m_list->HandleWindowEvent(selected);
    Press(monitor->m_addButtonButton);
    ASSERT_NE(Entry(0, 20, ChangeNote), nullptr);
    EXPECT_EQ(Entry(0, 20, ChangeNote)->action, "BUTTON_GO 3");

    ChooseMenu("New");
    EXPECT_TRUE(Status().EndsWith("The series ended at BUTTON_GO 4: another map came in")) << Status().ToStdString();
    Tap(63);
    EXPECT_EQ(Entry(0, 63, PressRelease)->action, "BUTTON_DBO");
}

// A restored copy and Load end a waiting series as New does: the status bar
// says where it ended, and the next gesture learns as usual.
TEST_F(LearnAction, ARestoredCopyAndLoadEndAnArmedSeries)
{
    // A copy an editor left when it ended without saving.
    {
        RecoveryStore other(KeyloomStateFolder());
        ASSERT_TRUE(other.Start());
        MidiMap map;
        map.AddLearnedEntry(1, 10, PressRelease);
        other.Keep(map, "/shows/other.bvmidi");
        other.Flush();
    }
    int proposed = 0;
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn a series\u2026")), SearchAction("go 1"), HowMany(&proposed));
    Tap(60);
    ASSERT_EQ(Entry(0, 60, PressRelease)->action, "BUTTON_GO 1");
    std::vector<SeenBox> seen;
    wxTEST_DIALOG(EXPECT_TRUE(m_frame->OfferRecovery()), ExpectMessageBox(seen).Answer(wxID_YES));
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
    // Beside what became of the map the series was learning into.
    EXPECT_TRUE(Status().StartsWith("The replaced map's unsaved changes were kept in ")) << Status().ToStdString();
    EXPECT_TRUE(Status().EndsWith("; The series ended at BUTTON_GO 2: another map came in")) << Status().ToStdString();
    Tap(61);
    EXPECT_EQ(Entry(0, 61, PressRelease)->action, "BUTTON_DBO");

    ScratchFolder folder;
    const wxString path = folder.File("rig.bvmidi");
    std::ofstream(path.utf8_string()) << "<MIDIMAP><BUTTONS><BUTTON note=\"90\" octave=\"0\" "
                                         "action=\"BUTTON_FLASH 9\"/></BUTTONS></MIDIMAP>";
    wxTEST_DIALOG(ChooseMenu(wxString::FromUTF8("Learn a series\u2026")), SearchAction("flash 1"), HowMany(&proposed));
    Tap(62);
    Tap(63);
    ASSERT_EQ(Entry(0, 63, PressRelease)->action, "BUTTON_FLASH 2");
    wxTEST_DIALOG(ChooseMenu("Load"), ExpectFileDialog(path));
    ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_TRUE(Status().StartsWith("The replaced map's unsaved changes were kept in ")) << Status().ToStdString();
    EXPECT_TRUE(Status().EndsWith("; The series ended at BUTTON_FLASH 3: another map came in"))
        << Status().ToStdString();
    Tap(64);
    EXPECT_EQ(Entry(0, 64, PressRelease)->action, "BUTTON_DBO");
}
