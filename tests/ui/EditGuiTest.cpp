// Undo and Redo, the "Unsaved changes" field, the mode box, the recovery
// question, the actions dialog's search field and the keyboard shortcuts, as
// the window shows them. Keys are real key presses.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "UiTestSupport.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"
#include "map/ActionFilter.h"
#include "ui/DialogActions.h"

namespace
{
// Runs `drive` on the first modal dialog of type T once it is up, from a
// timer that keeps ticking inside its modal loop: the dialog runs for real,
// with no hook in between.
template <class T> class DriveWhenShown : public wxTimer
{
public:
    // Ticking starts in the constructor, so the object is made before the dialog opens. It must
    // also outlive the dialog, because destroying a wxTimer stops it.
    explicit DriveWhenShown(std::function<void(T*)> drive) : m_drive(std::move(drive)) { Start(50); }
    void Notify() override
    {
        // A dialog can be in wxTopLevelWindows before ShowModal runs or after it has ended. The
        // IsModal test picks one that is inside its modal loop, where EndModal is allowed.
        for (wxWindow* window : wxTopLevelWindows)
            if (T* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal())
            {
                // The driver waits with events running, so a timer still ticking could enter
                // Notify again and start a second driver on the same dialog.
                Stop();
                m_drive(dialog);
                // Whatever the keys did, the dialog must not stay open.
                if (dialog->IsModal())
                {
                    ADD_FAILURE() << "the dialog stayed open";
                    // Without this, ShowModal would not return and the test would hang instead of
                    // failing.
                    dialog->EndModal(wxID_CANCEL);
                }
                // The driver may have closed windows and so changed the list being walked; the
                // loop must not go on from here.
                return;
            }
    }

private:
    std::function<void(T*)> m_drive;
};
} // namespace

class Editing : public EditorWindowTest
{
protected:
    // Simulated keys go to whichever window has the focus, so tests call this before sending any.
    // A wxGrid is made of several child windows, and the cells are in GetGridWindow(). The pump
    // gives the focus change time to arrive.
    void Focus()
    {
        m_frame->Raise();
        m_frame->m_mapGrid->GetGridWindow()->SetFocus();
        Pump(std::chrono::milliseconds(100));
    }
    wxString Unsaved() const { return m_frame->StatusText(1); }
};

TEST_F(Editing, TheEditMenuFollowsMainAndEnablesOnlyWhatCanBeDone)
{
    EXPECT_EQ(m_frame->m_menuBar->FindMenu("Edit"), 1);
    EXPECT_EQ(m_frame->m_undoItem->GetItemLabelText(), "Undo");
    EXPECT_EQ(m_frame->m_redoItem->GetItemLabelText(), "Redo");
    EXPECT_FALSE(m_frame->m_undoItem->IsEnabled());
    EXPECT_FALSE(m_frame->m_redoItem->IsEnabled());

    m_frame->LearnEntry(0, 60, 0);
    EXPECT_TRUE(m_frame->m_undoItem->IsEnabled());
    EXPECT_FALSE(m_frame->m_redoItem->IsEnabled());

    // SendEvent runs the item's handler as if it had been chosen, without opening the menu on
    // screen.
    m_frame->m_editMenu->SendEvent(m_frame->m_undoItem->GetId());
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 0);
    EXPECT_FALSE(m_frame->m_undoItem->IsEnabled());
    EXPECT_TRUE(m_frame->m_redoItem->IsEnabled());

    m_frame->m_editMenu->SendEvent(m_frame->m_redoItem->GetId());
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 1);
    // Learning selected the entry, undoing removed it, and Redo must bring back the selection and
    // the editor's values along with the row.
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "60");
    EXPECT_TRUE(m_frame->m_undoItem->IsEnabled());
    EXPECT_FALSE(m_frame->m_redoItem->IsEnabled());
}

// The Edit menu names the step each item takes back or makes again, with the
// entry's key as the list shows it.
TEST_F(Editing, UndoAndRedoNameTheirSteps)
{
    const auto labels = [this]
    { return m_frame->m_undoItem->GetItemLabelText() + " | " + m_frame->m_redoItem->GetItemLabelText(); };
    m_frame->LearnEntry(0, 36, 0);
    EXPECT_EQ(labels(), "Undo Learn 0/36 | Redo");
    m_frame->LearnEntry(2, 64, 4);
    EXPECT_EQ(labels(), "Undo Learn 2/64 | Redo");
    ASSERT_EQ(Cell(m_frame->SelectedIndex(), 1), "2/64");
    Press(m_frame->m_deleteButton);
    EXPECT_EQ(labels(), "Undo Delete 2/64 | Redo");

    m_frame->m_editMenu->SendEvent(m_frame->m_undoItem->GetId());
    EXPECT_EQ(labels(), "Undo Learn 2/64 | Redo Delete 2/64");
    m_frame->m_editMenu->SendEvent(m_frame->m_undoItem->GetId());
    m_frame->m_editMenu->SendEvent(m_frame->m_undoItem->GetId());
    EXPECT_EQ(labels(), "Undo | Redo Learn 0/36");
    EXPECT_FALSE(m_frame->m_undoItem->IsEnabled());
    // The shortcut stays with the renamed item.
    EXPECT_EQ(m_frame->m_redoItem->GetItemLabel().AfterFirst('\t'), "Ctrl+Shift+Z");
}

TEST_F(Editing, UndoBringsBackTheMapAndTheSelectionBeforeADelete)
{
    m_frame->LearnEntry(0, 60, 0);
    m_frame->LearnEntry(0, 61, 0);
    // Row 0 is selected rather than the entry learned last, so the restored selection cannot be
    // mistaken for the state after learning.
    m_frame->SelectEntry(0);
    Press(m_frame->m_deleteButton);
    ASSERT_EQ(m_frame->m_mapGrid->GetNumberRows(), 1);

    m_frame->Undo();
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 2);
    EXPECT_EQ(Cell(0, 1), "0/60");
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "60");
    // The grid's own highlight is checked apart from SelectedIndex(), since the two could
    // disagree.
    EXPECT_TRUE(m_frame->m_mapGrid->IsInSelection(0, 0));
}

TEST_F(Editing, TheUnsavedFieldAcrossSaveChangeUndoAndLoad)
{
    ScratchFolder folder;
    const wxString path = folder.File("rig.bvmidi");
    EXPECT_EQ(Unsaved(), "");

    // FromUTF8 decodes the dash the same way in any locale; a plain narrow string would be
    // converted by the current one.
    const wxString dash = wxString::FromUTF8(" \u2013 ");
    EXPECT_EQ(m_frame->GetTitle(), "Keyloom");
    m_frame->LearnEntry(0, 60, 0);
    EXPECT_EQ(Unsaved(), "Unsaved changes");
    EXPECT_EQ(m_frame->GetTitle(), "*Keyloom");
    wxTEST_DIALOG(ChooseMenu("Save as"), ExpectFileDialog(path));
    EXPECT_EQ(Unsaved(), "");
    EXPECT_EQ(m_frame->StatusText(0), path);
    EXPECT_EQ(m_frame->GetTitle(), "rig.bvmidi" + dash + "Keyloom");

    m_frame->LearnEntry(0, 61, 0);
    EXPECT_EQ(Unsaved(), "Unsaved changes");
    EXPECT_EQ(m_frame->GetTitle(), "*rig.bvmidi" + dash + "Keyloom");
    // The entry count goes 2, 1, 0 and back to 1 over these three steps. The file was saved with 1
    // entry, so only that state has the field empty; a step to either side of it counts as
    // unsaved.
    m_frame->Undo();
    EXPECT_EQ(Unsaved(), "") << "back at the saved point";
    m_frame->Undo();
    EXPECT_EQ(Unsaved(), "Unsaved changes") << "before the saved point";
    m_frame->Redo();
    EXPECT_EQ(Unsaved(), "");

    ChooseMenu("New");
    EXPECT_EQ(Unsaved(), "") << "an empty map of no file has nothing to lose; the file keeps its entries";
    EXPECT_EQ(m_frame->GetTitle(), "Keyloom");
    wxTEST_DIALOG(ChooseMenu("Load"), ExpectFileDialog(path));
    EXPECT_EQ(Unsaved(), "");
    EXPECT_EQ(m_frame->GetTitle(), "rig.bvmidi" + dash + "Keyloom");
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    // New and Load are both steps in the history. The first Undo takes back the load and leaves
    // the empty map that New made; the second takes back New and returns the one entry that the
    // file also holds.
    m_frame->Undo();
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0) << "the load is one step";
    EXPECT_EQ(Unsaved(), "");
    m_frame->Undo();
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(Unsaved(), "") << "back to what the file holds, by undoing New";
}

TEST_F(Editing, TheModeBoxChangesTheModeOrSaysWhyNot)
{
    // Two entries on the same channel and note, in modes 0 and 2, leave mode 1 free and mode 2
    // taken for the two halves of the test.
    m_frame->LearnEntry(0, 60, 0);
    m_frame->LearnEntry(0, 60, 2);
    m_frame->SelectEntry(m_frame->CurrentMap().FindEntry(0, 60, 0));

    // Mode 1 is free: one step, the entry moves and stays selected.
    m_frame->m_modeRadio->SetSelection(1);
    // SetSelection sends no event in wxWidgets, so the test sends the one a click would cause. The
    // handler then sees both the new selection and the event's number.
    wxCommandEvent choose(wxEVT_RADIOBOX, m_frame->m_modeRadio->GetId());
    choose.SetInt(1);
    m_frame->m_modeRadio->HandleWindowEvent(choose);
    // The index is looked up again because a change of mode may move the entry to another row. A
    // negative result means there is no such entry.
    const int32_t moved = m_frame->CurrentMap().FindEntry(0, 60, 1);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(m_frame->SelectedIndex(), moved);
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 1);
    EXPECT_EQ(Cell(moved, 1), "0/60");

    // Mode 2 is taken: nothing changes, the box goes back, the status says why.
    m_frame->m_modeRadio->SetSelection(2);
    choose.SetInt(2);
    m_frame->m_modeRadio->HandleWindowEvent(choose);
    EXPECT_EQ(m_frame->CurrentMap()[m_frame->SelectedIndex()].mode, 1);
    // The test itself set the box to 2 just before, so reading 1 here shows that the handler put
    // it back.
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 1);
    EXPECT_FALSE(m_frame->StatusText(2).empty());

    // One Undo is enough to reach mode 0 again, which shows that the refused change left no step
    // in the history.
    m_frame->Undo();
    EXPECT_GE(m_frame->CurrentMap().FindEntry(0, 60, 0), 0);
    EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 0);
}

// An encoder's direction: shown in the mode box's place, changed by the
// user in one step.
TEST_F(Editing, AnEncodersDirectionIsShownAndChanged)
{
    m_frame->LearnEntry(0, 34, EncoderValue, true);
    ASSERT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_TRUE(m_frame->m_directionPanel->IsShown());
    EXPECT_FALSE(m_frame->m_modePanel->IsShown());
    EXPECT_EQ(m_frame->m_directionRadio->GetSelection(), 0);

    m_frame->m_directionRadio->SetSelection(1);
    wxCommandEvent choose(wxEVT_RADIOBOX, m_frame->m_directionRadio->GetId());
    choose.SetInt(1);
    m_frame->m_directionRadio->HandleWindowEvent(choose);
    EXPECT_FALSE(m_frame->CurrentMap()[0].upOnly);
    EXPECT_EQ(m_frame->m_directionRadio->GetSelection(), 1);

    m_frame->Undo();
    EXPECT_TRUE(m_frame->CurrentMap()[0].upOnly);
    EXPECT_EQ(m_frame->m_directionRadio->GetSelection(), 0);
    m_frame->Undo();
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_FALSE(m_frame->m_directionPanel->IsShown());
}

class Recovery : public Editing
{
protected:
    // A copy left by an editor that ended without saving.
    void LeaveCopy(const wxString& source)
    {
        // A second store on the same folder plays the other editor. It is gone when this function
        // returns, before the window offers anything.
        RecoveryStore other(KeyloomStateFolder());
        ASSERT_TRUE(other.Start());
        MidiMap map;
        map.AddLearnedEntry(1, 10, 0);
        map.AddLearnedEntry(1, 11, 0);
        map.AddLearnedEntry(1, 12, 0);
        other.Keep(map, source);
        other.Flush();
    }

    // Offers the copy, answers the one question and returns its text.
    wxString AnswerRecovery(int answer)
    {
        // The size check does not stop the function, so the return guards against indexing an
        // empty vector when no box came up.
        std::vector<SeenBox> seen;
        wxTEST_DIALOG(m_frame->OfferRecovery(), ExpectMessageBox(seen).Answer(answer));
        EXPECT_EQ(seen.size(), 1u);
        return seen.empty() ? wxString() : seen[0].message;
    }
};

TEST_F(Recovery, YesRestoresTheCopyAsUnsavedChangesToItsFile)
{
    LeaveCopy("/shows/rig.bvmidi");
    const wxString question = AnswerRecovery(wxID_YES);
    EXPECT_TRUE(question.Contains("3 entries")) << question;
    EXPECT_TRUE(question.Contains("/shows/rig.bvmidi")) << question;
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 3);
    EXPECT_EQ(m_frame->FilePath(), "/shows/rig.bvmidi");
    EXPECT_EQ(m_frame->StatusText(0), "/shows/rig.bvmidi");
    EXPECT_EQ(Unsaved(), "Unsaved changes");

    // The copy is this window's own now: nothing is offered again.
    FramePeer* second = OpenFrame();
    second->OfferRecovery(); // the fixture's guard fails on a question
    CloseFrame(second);
}

TEST_F(Recovery, NoKeepsTheCopyAsideAndOffersItNoMore)
{
    LeaveCopy("");
    const wxString question = AnswerRecovery(wxID_NO);
    EXPECT_TRUE(question.Contains("3 entries")) << question;
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
    EXPECT_EQ(Unsaved(), "");
    wxArrayString kept;
    // The refused copy is still on disk, now under a name starting with "kept-", so the answer No
    // loses no data.
    wxDir::GetAllFiles(KeyloomStateFolder(), &kept, "kept-*");
    EXPECT_FALSE(kept.IsEmpty());

    FramePeer* second = OpenFrame();
    second->OfferRecovery();
    CloseFrame(second);
}

// Every copy is asked about, newest first; "Later" leaves each where it is
// for the next start.
TEST_F(Recovery, EveryCopyIsOfferedNewestFirstAndLaterKeepsThem)
{
    const wxString folder = KeyloomStateFolder();
    // MKDIR_FULL makes missing parent folders too and accepts a folder that already exists. The
    // copies are written by hand here to give each a chosen time.
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const auto leave = [&folder](const char* name, int entries, const char* source, long long kept)
    {
        std::string buttons;
        // Each entry gets its own note, so none can clash with another: 4 entries use notes 0 to
        // 3.
        for (int i = 0; i < entries; ++i)
            buttons += "<BUTTON note=\"" + std::to_string(i) + "\" octave=\"0\" action=\"BUTTON_DBO\"/>";
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement.
        std::ofstream(folder.utf8_string() + "/" + name)
            << "<MIDIMAP><BUTTONS>" << buttons << "</BUTTONS><RECOVERY source=\"" << source << "\" kept=\"" << kept
            << "\"/></MIDIMAP>";
    };
    leave("copy-1-older.bvmidi", 4, "/shows/a.bvmidi", 1700000000);
    // The larger "kept" number is the later time, so this copy with 7 entries must be offered
    // before the one with 4.
    leave("copy-2-newer.bvmidi", 7, "/shows/b.bvmidi", 1800000000);

    std::vector<SeenBox> seen;
    // Cancel is the button for "Later". The expectation is passed twice below because each of the
    // two copies brings up its own box.
    const auto later = ExpectMessageBox(seen).Style(wxYES_NO | wxCANCEL | wxYES_DEFAULT).Answer(wxID_CANCEL);
    wxTEST_DIALOG(EXPECT_FALSE(m_frame->OfferRecovery()), later, later);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].message.Contains("7 entries")) << seen[0].message;
    EXPECT_TRUE(seen[0].message.Contains("/shows/b.bvmidi")) << seen[0].message;
    EXPECT_TRUE(seen[1].message.Contains("4 entries")) << seen[1].message;
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);

    // Offered again: Yes to the newest restores it, No keeps the older aside.
    seen.clear();
    FramePeer* second = OpenFrame();
    wxTEST_DIALOG(EXPECT_TRUE(second->OfferRecovery()), ExpectMessageBox(seen).Answer(wxID_YES),
                  ExpectMessageBox(seen).Answer(wxID_NO));
    // Two boxes again: answering "Later" left both copies on offer.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(second->CurrentMap().Count(), 7);
    EXPECT_EQ(second->StatusText(0), "/shows/b.bvmidi");
    EXPECT_TRUE(second->StatusText(2).StartsWith("Unsaved changes kept aside in " + folder)) << second->StatusText(2);
    wxArrayString kept;
    wxDir::GetAllFiles(folder, &kept, "kept-*");
    // Only the older copy, answered with No, is put aside; the restored one is not.
    EXPECT_EQ(kept.size(), 1u);
    CloseFrame(second);
}

// The search field, typed into with real keys: it narrows the list, Down
// moves in it, Enter chooses, and the entry gets the name at the full list's
// index.
TEST_F(Editing, TheSearchFieldNarrowsAndEnterChoosesFromTheFullList)
{
    m_frame->LearnEntry(0, 60, 0);
    Focus();
    // FilterActions returns indices into the full action list, not names. At least two matches are
    // needed because Down moves to the second row.
    const std::vector<int32_t> matches = FilterActions(m_frame->GetButtonActions(), "go 7");
    ASSERT_GE(matches.size(), 2u);
    int shownAfterTyping = -1;
    // No guard for this one: the dialog runs for real, and the driver ends it.
    LetDialogsRun();
    DriveWhenShown<DialogActions> drive(
        [&](DialogActions* dialog)
        {
            auto* field = FindChildren<wxTextCtrl>(dialog).at(0);
            auto* list = FindChildren<wxListBox>(dialog).at(0);
            // Keys typed before the field has the focus would go elsewhere.
            WaitFor([&] { return field->HasFocus(); }, std::chrono::seconds(2));
            wxUIActionSimulator sim;
            sim.Text("go 7");
            WaitFor([&] { return field->GetValue() == "go 7"; }, std::chrono::seconds(3));
            // Counted only once the field holds the whole text; earlier, the list could still be
            // filtered by part of it.
            shownAfterTyping = static_cast<int>(list->GetCount());
            sim.Char(WXK_DOWN);
            WaitFor([&] { return list->GetSelection() == 1; }, std::chrono::seconds(2));
            sim.Char(WXK_RETURN);
            // Notify checks IsModal as soon as this function returns, so the dialog needs time to
            // act on Enter first.
            WaitFor([&] { return !dialog->IsModal(); }, std::chrono::seconds(3));
        });
    // Enter on the row opens the dialog, as the button does.
    wxUIActionSimulator sim;
    m_frame->m_mapGrid->SetGridCursor(0, 0);
    sim.Char(WXK_RETURN);
    // A learned entry starts with BUTTON_DBO, so any other action means that a choice was made.
    // The dialog opens and is driven while this waits.
    ASSERT_TRUE(WaitFor([&] { return m_frame->CurrentMap()[0].action != "BUTTON_DBO"; }));
    LetDialogsRun(false);
    EXPECT_EQ(shownAfterTyping, static_cast<int>(matches.size()));
    // The chosen row is 1 in the narrowed list, and matches[1] turns it into a full index. If the
    // matches were 6 and 70, the entry must get action 70, not action 1.
    EXPECT_EQ(m_frame->CurrentMap()[0].action, m_frame->GetButtonActions()[static_cast<size_t>(matches[1])]);
}

TEST_F(Editing, ShortcutsByRealKeys)
{
    ScratchFolder folder;
    const wxString path = folder.File("keys.bvmidi");
    wxUIActionSimulator sim;
    m_frame->LearnEntry(0, 60, 0);
    m_frame->LearnEntry(0, 61, 0);
    Focus();

    // Ctrl+Shift+S: Save as; Ctrl+S then saves to that file without asking.
    wxTEST_DIALOG(
        {
            sim.Char('s', wxMOD_CONTROL | wxMOD_SHIFT);
            WaitFor([&] { return m_frame->FilePath() == path; });
        },
        ExpectFileDialog(path));
    ASSERT_EQ(m_frame->FilePath(), path);
    EXPECT_TRUE(wxFileName::FileExists(path));
    // This third entry makes the map unsaved again; otherwise the field would be empty even if
    // Ctrl+S did nothing.
    m_frame->LearnEntry(0, 62, 0);
    Focus();
    sim.Char('s', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Unsaved().empty(); }));

    // Delete in the list deletes the selected entry.
    m_frame->SelectEntry(0);
    Focus();
    sim.Char(WXK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 2; }));

    // Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z.
    sim.Char('z', wxMOD_CONTROL);
    // From here the count swings between 3 with the deleted entry back and 2 without it, so each
    // key must have acted before the next is sent.
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 3; }));
    sim.Char('y', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 2; }));
    sim.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 3; }));
    sim.Char('z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 2; }));

    // Ctrl+N empties the map; Ctrl+O loads the saved file back.
    sim.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return m_frame->CurrentMap().Count() == 0; }));
    // The simulated key is handled only when events run, so the wait has to be inside the macro,
    // while the expected answer for the file dialog is in place.
    wxTEST_DIALOG(
        {
            sim.Char('o', wxMOD_CONTROL);
            WaitFor([&] { return m_frame->CurrentMap().Count() == 3; });
        },
        ExpectFileDialog(path));
    // Ctrl+S came before the delete, so the file holds 3 entries although the map had 2 before
    // Ctrl+N.
    EXPECT_EQ(m_frame->CurrentMap().Count(), 3);
}

TEST_F(Editing, TheMenuShowsTheShortcutsAfterTheTexts)
{
    const struct
    {
        const char* label;
        const char* accel;
    } cases[] = {{"New", "Ctrl+N"}, {"Load", "Ctrl+O"}, {"Save", "Ctrl+S"}, {"Save as", "Ctrl+Shift+S"}};
    for (const auto& c : cases)
    {
        // FindItem with a text ignores the shortcut and gives an id; the check after it keeps a
        // missing item from becoming a null pointer below.
        const int id = m_frame->m_mainMenu->FindItem(c.label);
        ASSERT_NE(id, wxNOT_FOUND) << c.label;
        const wxMenuItem* item = m_frame->m_mainMenu->FindItem(id);
        EXPECT_EQ(item->GetItemLabelText(), c.label);
        // GetItemLabel keeps the tab and shortcut that GetItemLabelText strips.
        EXPECT_TRUE(item->GetItemLabel().EndsWith(wxString("\t") + c.accel)) << item->GetItemLabel();
    }
}

TEST_F(Editing, TheHiddenBlankPanelTakesNoTabStop)
{
    // Tab traversal in wxWidgets asks this of a window before giving it the focus.
    EXPECT_FALSE(m_frame->m_modeBlankPanel->AcceptsFocusFromKeyboard());
}
