// Helpers of the editor-window tests: a guard that answers any dialog nobody
// expected (so a stray box fails the test instead of hanging the run), an
// expectation that records the message boxes it answers, and lookups of a
// dialog's controls by type in the order they were created.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/window.h>

#include "DialogTestSupport.h"
#include "GuiTestSupport.h"

struct SeenBox
{
    wxString caption;
    wxString message;
    long style = 0;
};

// Answers one message box with OK and remembers what it said.
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    explicit ExpectMessageBox(std::vector<SeenBox>& seen) : m_seen(&seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_seen->push_back({dialog->GetCaption(), dialog->GetMessage(), dialog->GetMessageDialogStyle()});
        return wxID_OK;
    }

private:
    std::vector<SeenBox>* m_seen;
};

// Every descendant of the given window of type T, depth first in creation
// order: a dialog's controls as a user reads them from top to bottom.
template <class T> void CollectChildren(wxWindow* window, std::vector<T*>& found)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (T* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
        CollectChildren(child, found);
    }
}

template <class T> std::vector<T*> FindChildren(wxWindow* window)
{
    std::vector<T*> found;
    CollectChildren(window, found);
    return found;
}

// A main window per test, with the guard against stray dialogs.
class EditorWindowTest : public testing::Test
{
protected:
    void SetUp() override { m_frame = MakeFrame(); }
    void TearDown() override { DestroyFrame(m_frame); }

    // Puts an entry straight into the map, as a loaded file would.
    void PutEntry(int32_t channel, int32_t note, int32_t mode, int32_t kind, const wxString& action)
    {
        MidiMap map = m_frame->CurrentMap();
        const int32_t slot = map.FirstFreeSlot();
        ASSERT_GE(slot, 0);
        MidiMapEntry& e = map[slot];
        e.channel = channel;
        e.note = note;
        e.mode = mode;
        e.kind = kind;
        e.action = action;
        e.inUse = true;
        map.SortMap();
        // As a load would: the list is refreshed by the caller.
        m_frame->m_editor.Adopt(map, m_frame->m_editor.FilePath());
    }

    wxString Cell(int row, int col) const { return m_frame->m_mapGrid->GetCellValue(row, col); }

    // The menu command with this label, as the menu sends it.
    void ChooseMenu(const wxString& label) { ::ChooseMenu(m_frame, label); }

    // A button press as the button itself reports it.
    static void Press(wxButton* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->HandleWindowEvent(event);
    }

    // The editor as it is before anything is selected.
    void ExpectEditorAtStart() const
    {
        EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "");
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "");
        EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), "Note_name");
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "");
        EXPECT_TRUE(m_frame->m_modePanel->IsShown());
        EXPECT_FALSE(m_frame->m_modeBlankPanel->IsShown());
        EXPECT_TRUE(m_frame->m_modeRadio->IsEnabled());
        EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 0);
        EXPECT_TRUE(m_frame->m_setActionButton->IsEnabled());
    }

    UnexpectedDialogGuard m_guard;
    FramePeer* m_frame = nullptr;
};
