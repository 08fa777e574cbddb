/*
 * Builds the monitor frame around a list that pulls its cell texts from the model, and wires the
 * controls to that model. Pause and Clear change the model first and then call ShowModel, which
 * compares the model's revision and added-row counters with those last drawn and either follows
 * the newest row or holds the view. Scrolling back to the end is noticed through the list's cache
 * hints, which clear the unseen count. The add buttons and the context menu share one path:
 * EnableAddButtons tests the selected row, and AddSelectedAs hands a copy of it to the m_addEntry
 * callback.
 */
#include "ui/MidiMonitorWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{
// A virtual report list: it asks for the text of the cells it draws.
class MonitorList : public wxListCtrl
{
public:
    // Keeps only a reference to the model, so the model must live as long as the list does.
    MonitorList(wxWindow* parent, const MidiMonitor& model)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
          m_model(model)
    {
        // One width per model column, in column order and in unscaled pixels. The loop runs to
        // COLUMN_COUNT, so a column added to the model needs a width here too, or the read goes
        // past the array.
        const int widths[] = {80, 200, 70, 100, 60, 420, 160};
        for (int column = 0; column < MidiMonitor::COLUMN_COUNT; ++column)
            AppendColumn(MidiMonitor::ColumnTitle(column), wxLIST_FORMAT_LEFT, FromDIP(widths[column]));
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        // The control's item count changes only in ShowModel, so between a change to the model and
        // that call the list may ask for a row that is gone. Such a cell is drawn empty.
        if (item < 0 || static_cast<size_t>(item) >= m_model.Count())
            return wxEmptyString;
        return m_model.CellText(static_cast<size_t>(item), static_cast<int>(column));
    }

private:
    const MidiMonitor& m_model;
};
} // namespace

MidiMonitorWindow::MidiMonitorWindow(wxWindow* parent, MidiMonitor& model)
    : wxFrame(parent, wxID_ANY, _("MIDI monitor"), wxDefaultPosition, wxSize(960, 420),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_model(model)
{
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new MonitorList(panel, m_model);
    sizer->Add(m_list, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_hideClockCheck = new wxCheckBox(panel, wxID_ANY, _("Hide clock and active sensing"));
    m_newRowsText = new wxStaticText(panel, wxID_ANY, wxEmptyString);
    m_pauseButton = new wxToggleButton(panel, wxID_ANY, _("Pause"));
    m_clearButton = new wxButton(panel, wxID_ANY, _("Clear"));
    m_copyButton = new wxButton(panel, wxID_ANY, _("Copy"));
    // Mnemonics: a technician's hands are on the controller and the keyboard.
    m_addButtonButton = new wxButton(panel, wxID_ANY, _("Add as &button"));
    m_addFaderButton = new wxButton(panel, wxID_ANY, _("Add as &fader"));
    m_addEncoderButton = new wxButton(panel, wxID_ANY, _("Add as &encoder"));
    wxBoxSizer* adds = new wxBoxSizer(wxHORIZONTAL);
    adds->Add(m_addButtonButton, 0, wxALL, 5);
    adds->Add(m_addFaderButton, 0, wxALL, 5);
    adds->Add(m_addEncoderButton, 0, wxALL, 5);
    sizer->Add(adds, 0, wxEXPAND);
    buttons->Add(m_hideClockCheck, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(m_newRowsText, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(m_pauseButton, 0, wxALL, 5);
    buttons->Add(m_clearButton, 0, wxALL, 5);
    buttons->Add(m_copyButton, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND);
    panel->SetSizer(sizer);

    m_addButtonButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectedAs(BUTTON); });
    m_addFaderButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectedAs(FADER); });
    m_addEncoderButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectedAs(ENCODER); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED,
                 [this](wxListEvent& event)
                 {
                     EnableAddButtons();
                     event.Skip();
                 });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED,
                 [this](wxListEvent& event)
                 {
                     EnableAddButtons();
                     event.Skip();
                 });
    m_list->Bind(wxEVT_CONTEXT_MENU,
                 [this](wxContextMenuEvent&)
                 {
                     // The state of the add buttons doubles as the test for the menu: it is
                     // brought up to date first, and no menu opens for a row that cannot be added.
                     EnableAddButtons();
                     if (!m_addButtonButton->IsEnabled())
                         return;
                     wxMenu menu;
                     menu.Append(1, _("Add as button"));
                     menu.Append(2, _("Add as fader"));
                     menu.Append(3, _("Add as encoder"));
                     // Returns the id of the item picked, or wxID_NONE when the menu is dismissed,
                     // which the range test below turns away. The ids 1 to 3 must match the kinds
                     // chosen there.
                     const int chosen = GetPopupMenuSelectionFromUser(menu);
                     if (chosen >= 1 && chosen <= 3)
                         AddSelectedAs(chosen == 1 ? BUTTON : chosen == 2 ? FADER : ENCODER);
                 });
    // Nothing is selected yet, so this starts the three add buttons greyed.
    EnableAddButtons();
    // The model may carry these settings over from an earlier window, so the controls take their
    // state from it and not the other way round.
    m_hideClockCheck->SetValue(m_model.HidesClock());
    m_pauseButton->SetValue(m_model.IsPaused());

    // Hidden rows still reach learning: only the list leaves them out.
    m_hideClockCheck->Bind(wxEVT_CHECKBOX,
                           [this](wxCommandEvent&) { m_model.SetHideClock(m_hideClockCheck->GetValue()); });
    // While paused the list stands still; learning goes on in the main window.
    m_pauseButton->Bind(wxEVT_TOGGLEBUTTON,
                        [this](wxCommandEvent&)
                        {
                            m_model.SetPaused(m_pauseButton->GetValue());
                            ShowModel();
                        });
    m_clearButton->Bind(wxEVT_BUTTON,
                        [this](wxCommandEvent&)
                        {
                            m_model.Clear();
                            ShowModel();
                        });
    m_copyButton->Bind(wxEVT_BUTTON,
                       [this](wxCommandEvent&)
                       {
                           // Holds the clipboard open for this handler only and closes it on
                           // leaving. SetData takes ownership of the data object, so it is not
                           // deleted here.
                           wxClipboardLocker locker;
                           if (!!locker)
                               wxTheClipboard->SetData(new wxTextDataObject(m_model.CopyText()));
                       });
    // Escape and Ctrl+W close it, wherever the focus is inside.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             // The modifiers must match exactly: Ctrl+Shift+W or Shift+Escape is passed on to the
             // focused control.
             const bool escape = event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE;
             const bool ctrlW = event.GetKeyCode() == 'W' && event.GetModifiers() == wxMOD_CONTROL;
             if (escape || ctrlW)
                 Close();
             else
                 event.Skip();
         });
    // Back at the bottom by the user's hand (wheel, keys or scroll bar):
    // following resumes and the note goes. The list names the rows it is
    // about to draw whenever its view changes.
    m_list->Bind(wxEVT_LIST_CACHE_HINT,
                 [this](wxListEvent& event)
                 {
                     event.Skip();
                     // Cheap test first: with no unseen rows there is no note to clear. GetCacheTo
                     // is the index of the last row wanted, so with 100 items it must reach 99.
                     // The hint can arrive while the view is still changing, so AtBottom is asked
                     // again once the event is over.
                     if (m_unseenRows > 0 && event.GetCacheTo() >= m_list->GetItemCount() - 1)
                         CallAfter(
                             [this]
                             {
                                 if (AtBottom())
                                     ShowNewRows(0);
                             });
                 });
    // The list is still empty here, which AtBottom counts as being at the bottom, so a model that
    // already has rows opens at its newest one with no note.
    ShowModel();
    if (m_model.Count() > 0)
        m_list->EnsureVisible(static_cast<long>(m_model.Count()) - 1);
}

// Greys or enables the three buttons together. EntryKeyOfRow is asked for the BUTTON kind only,
// and its answer stands for all three; the channel, note and mode it fills in are dropped.
void MidiMonitorWindow::EnableAddButtons()
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    int32_t channel = 0, note = 0, mode = 0;
    const bool can = selected >= 0 && static_cast<size_t>(selected) < m_model.Count() &&
                     EntryKeyOfRow(m_model.Row(static_cast<size_t>(selected)), BUTTON, channel, note, mode);
    m_addButtonButton->Enable(can);
    m_addFaderButton->Enable(can);
    m_addEncoderButton->Enable(can);
}

void MidiMonitorWindow::AddSelectedAs(int32_t kind)
{
    // Several rows can be selected, since the list is not made single-selection; the search from
    // -1 finds the topmost one, and only that is added. The index is checked against the model
    // because the list may lag behind it, and an unset m_addEntry would throw when called.
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0 || static_cast<size_t>(selected) >= m_model.Count() || !m_addEntry)
        return;
    // A copy: adding puts a row of its own into the model.
    const MonitorRow row = m_model.Row(static_cast<size_t>(selected));
    m_addEntry(row, kind);
}

// With 100 rows and 20 to a page, a top row of 80 gives 80 + 20 >= 100, so the view is at the
// bottom; a top row of 79 is not.
bool MidiMonitorWindow::AtBottom() const
{
    const long shown = m_list->GetItemCount();
    if (shown == 0)
        return true;
    return m_list->GetTopItem() + m_list->GetCountPerPage() >= shown;
}

// Sets the total, not an increase: a caller that adds rows passes the old count plus the new ones.
// Zero empties the note.
void MidiMonitorWindow::ShowNewRows(uint64_t count)
{
    m_unseenRows = count;
    m_newRowsText->SetLabel(count == 0 ? wxString()
                                       : wxString::Format("%llu new", static_cast<unsigned long long>(count)));
}

// Brings the list in line with the model. Whether to follow, the top row and the old row count are
// all read before SetItemCount, because afterwards they would describe the new list and not what
// the user was looking at.
void MidiMonitorWindow::ShowModel()
{
    // Nothing changed since the last drawing, so repeated calls cost no repaint and leave the
    // scroll position alone.
    if (m_model.Revision() == m_shownRevision)
        return;
    m_shownRevision = m_model.Revision();
    const bool follow = AtBottom();
    const long top = m_list->GetTopItem();
    const uint64_t added = m_model.Added();
    // Should the model's counter be lower than the one remembered, the unsigned difference would
    // wrap to a huge number; it counts as no new rows instead.
    const uint64_t newRows = added >= m_shownAdded ? added - m_shownAdded : 0;
    const long oldCount = m_list->GetItemCount();
    m_shownAdded = added;
    // Rows shown before plus new ones, less those now held, gives the rows dropped: 1000 shown, 30
    // new and 1000 held means 30 have gone, while 100 shown, 5 new and 105 held means none.
    const long count = static_cast<long>(m_model.Count());
    // Rows the ring let go at the top moved everything up by that much.
    const long shifted = std::max(0L, oldCount + static_cast<long>(newRows) - count);
    m_list->SetItemCount(count);
    m_list->Refresh();
    // Leaves before the code below asks for row count - 1, which would be -1 in an empty list.
    if (count == 0)
    {
        ShowNewRows(0);
        return;
    }
    if (follow)
    {
        m_list->EnsureVisible(count - 1);
        ShowNewRows(0);
        return;
    }
    // Scrolled up: the rows in view stay in view.
    if (shifted > 0 && top > 0)
    {
        // The scroll is given in pixels, so the rows are multiplied by the height of one, and the
        // minus sign moves the view towards the start. It goes no further than the first row: with
        // 30 rows dropped and row 10 on top, it scrolls back 10.
        wxRect rect;
        if (m_list->GetItemRect(top, rect))
            m_list->ScrollList(0, -static_cast<int>(std::min(shifted, top)) * rect.height);
    }
    // Adds to the rows already unseen, so 5 and then 3 more while scrolled up read as "8 new".
    ShowNewRows(m_unseenRows + newRows);
}
