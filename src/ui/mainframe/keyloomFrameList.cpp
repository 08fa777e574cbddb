// The map list and the entry editor of the main window: filling the grid
// from the map, selecting and showing an entry, learning an entry, and the
// "New" and "Delete" commands. Row i of the grid always shows slot i.
#include "ui/mainframe/keyloomFrame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/time.h>

#include "app/Logger.h"
#include "file/RecoveryKeeper.h"
#include "map/EntryText.h"
#include "ui/gtk/ListAccessible.h"

namespace
{
constexpr int LIST_COLUMNS = 4;
constexpr int ACTION_COLUMN = 2;

// Keeps handlers from treating the grid's own cursor moves as the user's.
class UpdateGuard
{
public:
    explicit UpdateGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~UpdateGuard() { m_flag = m_old; }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    bool& m_flag;
    bool m_old;
};
} // namespace

void keyloomFrame::FillListRow(int32_t index)
{
    const MidiMapEntry& entry = m_editor.Map()[index];
    const RowColour tint = KindColourOn(entry.kind, m_listColours.base);
    const wxColour colour = ToColour(tint);
    const wxString cells[LIST_COLUMNS] = {KindText(entry.kind), KeyText(entry.channel, entry.note), entry.action,
                                          ModeWord(entry.kind, entry.mode)};
    // Set together with the tint: the theme's text may not read on it.
    const wxColour text = ToColour(ReadableText(tint, m_listColours.text));
    for (int col = 0; col < LIST_COLUMNS; ++col)
        m_mapGrid->SetCellValue(index, col, cells[col]);
    // One attribute for the row, not one per cell: the grid moves every
    // cell's attribute along on each row inserted above the end.
    auto* attr = new wxGridCellAttr;
    attr->SetBackgroundColour(colour);
    attr->SetTextColour(text);
    m_mapGrid->SetRowAttr(index, attr);
}

void keyloomFrame::UseThemeListColours()
{
    m_listColours = ThemeListColours();
    if (!m_listRenderer)
    {
        m_mapGrid->GetTable()->SetAttrProvider(new MapListAttrProvider);
        m_listRenderer = new MapListRenderer;
        m_mapGrid->SetDefaultRenderer(m_listRenderer);
    }
    m_listRenderer->SetColours(m_listColours);
    m_mapGrid->SetDefaultCellBackgroundColour(ToColour(m_listColours.base));
    m_mapGrid->SetDefaultCellTextColour(ToColour(m_listColours.text));
    // A window with no font of its own asks the toolkit's style for one at
    // every paint, which costs a learned row more than drawing a cell; the
    // list's parts and the status bar repaint at every gesture, so they keep
    // the theme's font as their own (asked again when the theme changes).
    for (wxWindow* part :
         {m_mapGrid->GetGridWindow(), m_mapGrid->GetGridRowLabelWindow(), m_mapGrid->GetGridColLabelWindow(),
          m_mapGrid->GetGridCornerLabelWindow(), static_cast<wxWindow*>(m_statusBar)})
    {
        part->SetOwnFont(wxNullFont);
        part->SetOwnFont(part->GetFont());
    }
}

void keyloomFrame::RefreshList()
{
    {
        UpdateGuard guard(m_updatingList);
        // Filling first and measuring once: autosizing after every row
        // re-measures the whole table each time, which takes seconds for a
        // full map, while the result on screen is the same.
        m_mapGrid->BeginBatch();
        if (m_mapGrid->GetNumberRows() > 0)
            m_mapGrid->DeleteRows(0, m_mapGrid->GetNumberRows(), true);
        const int32_t count = m_editor.Map().Count();
        if (count > 0)
            m_mapGrid->InsertRows(0, count, true);
        for (int32_t i = 0; i < count; ++i)
            FillListRow(i);
        m_mapGrid->EndBatch();
        // Every column and row to its content. The grid keeps the width the
        // window gives it and scrolls what does not fit.
        m_mapGrid->AutoSizeColumns(true);
        m_mapGrid->AutoSizeRows(true);
        m_actionContentWidth = m_mapGrid->GetColSize(ACTION_COLUMN);
        FitActionColumn();
    }
    ListAccessible::Reloaded(m_mapGrid);
    ShowConflictMarks();
    // A new map: the old notes are about the map that is gone, but what became
    // of that map (kept for recovery) is the news.
    ShowNote(m_pendingNote);
    m_pendingNote.clear();
    Layout();

    // The rows were rebuilt: the editor shows the entry the layer has
    // selected (none after "New" or a load, the earlier one after an undo).
    ShowSelection();
}

void keyloomFrame::ShowChanges(bool wholeList)
{
    MapChange change = m_editor.TakeChanges();
    if (wholeList)
        change.rows = MapChange::Rows::Whole;
    if (m_recoveryKeeper)
        if (const wxString note = m_recoveryKeeper->TakeReplacedNote(); !note.empty())
            m_pendingNote = m_pendingNote.empty() ? note : note + "; " + m_pendingNote;
    switch (change.rows)
    {
    case MapChange::Rows::None:
        break;
    case MapChange::Rows::Whole:
        RefreshList(); // shows the selection too
        break;
    case MapChange::Rows::Inserted:
        InsertListRow(change.row);
        break;
    case MapChange::Rows::Changed:
        RefillListRow(change.row);
        break;
    case MapChange::Rows::Removed:
        RemoveListRow(change.row);
        break;
    }
    if (change.rows != MapChange::Rows::None || change.document)
        ShowEditState();
    if (change.rows == MapChange::Rows::Whole)
        return;
    // A selection that moved is brought into view; one that stayed is only
    // shown again, so editing a row the list scrolled away from leaves the
    // list where the user put it.
    if (change.selection || change.rows != MapChange::Rows::None)
        ShowSelection();
    else
        ShowSelectedEntry();
}

void keyloomFrame::ShowSelection()
{
    const int32_t selected = m_editor.Selection();
    if (m_editor.Map().HoldsEntry(selected))
        SelectEntry(selected);
    else
    {
        m_mapGrid->ClearSelection();
        ShowSelectedEntry();
    }
}

void keyloomFrame::InsertListRow(int32_t index)
{
    {
        UpdateGuard guard(m_updatingList);
        m_mapGrid->InsertRows(index, 1, true);
        FillListRow(index);
        FitListToRow(index);
    }
    ListAccessible::RowsInserted(m_mapGrid, index, 1);
}

// The row holds other values: a column grows for a wider cell, and one whose
// widest cell this was is measured again, as a refresh would size them.
void keyloomFrame::RefillListRow(int32_t index)
{
    {
        UpdateGuard guard(m_updatingList);
        const std::vector<int> wasWidest = ColumnsWidestAt(index);
        FillListRow(index);
        if (!wasWidest.empty())
        {
            wxGridUpdateLocker locker(m_mapGrid);
            for (const int col : wasWidest)
                AutoSizeListColumn(col);
        }
        FitListToRow(index);
    }
    ListAccessible::RowChanged(m_mapGrid, index);
}

// A column whose widest cell goes with the row is measured again, so the
// columns end up as a refresh of the remaining map would make them. The grid
// still shows the row the layer has removed, so it is measured first.
void keyloomFrame::RemoveListRow(int32_t index)
{
    UpdateGuard guard(m_updatingList);
    const std::vector<int> shrinking = ColumnsWidestAt(index);
    wxGridUpdateLocker locker(m_mapGrid);
    m_mapGrid->DeleteRows(index, 1, true);
    ListAccessible::RowsRemoved(m_mapGrid, index, 1);
    for (const int col : shrinking)
        AutoSizeListColumn(col);
    FitActionColumn();
}

std::vector<int> keyloomFrame::ColumnsWidestAt(int32_t row)
{
    std::vector<int> columns;
    wxClientDC dc(m_mapGrid->GetGridWindow());
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        if (CellBestWidth(dc, row, col) + AUTOSIZE_COLUMN_MARGIN >= ColumnContentWidth(col))
            columns.push_back(col);
    return columns;
}

int keyloomFrame::CellBestWidth(wxDC& dc, int32_t row, int col)
{
    wxGridCellAttrPtr attr = m_mapGrid->GetOrCreateCellAttrPtr(row, col);
    wxGridCellRendererPtr renderer(m_mapGrid->GetCellRenderer(row, col));
    return renderer->GetBestWidth(*m_mapGrid, *attr, dc, row, col, m_mapGrid->GetRowSize(row));
}

// Sizes the grid for one new or changed row the way a refresh would size the
// whole table, measuring only that row: a column is re-measured only when the
// row's cell needs more width than the column has.
void keyloomFrame::FitListToRow(int32_t index)
{
    wxGridUpdateLocker locker(m_mapGrid);
    // One drawing context for the row: making one costs more than measuring.
    wxClientDC dc(m_mapGrid->GetGridWindow());
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        if (CellBestWidth(dc, index, col) + AUTOSIZE_COLUMN_MARGIN > ColumnContentWidth(col))
            AutoSizeListColumn(col);
    m_mapGrid->AutoSizeRow(index, true);
    FitActionColumn();
}

int keyloomFrame::ColumnContentWidth(int col) const
{
    return col == ACTION_COLUMN && m_actionContentWidth > 0 ? m_actionContentWidth : m_mapGrid->GetColSize(col);
}

void keyloomFrame::AutoSizeListColumn(int col)
{
    m_mapGrid->AutoSizeColumn(col, true);
    if (col == ACTION_COLUMN)
        m_actionContentWidth = m_mapGrid->GetColSize(col);
}

// The action names are what grows; their column takes the width the others
// leave, so a wide window shows no grey beside the list.
void keyloomFrame::FitActionColumn()
{
    if (m_actionContentWidth <= 0)
        m_actionContentWidth = m_mapGrid->GetColSize(ACTION_COLUMN);
    int others = 0;
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        if (col != ACTION_COLUMN)
            others += m_mapGrid->GetColSize(col);
    const int spare = m_mapGrid->GetGridWindow()->GetClientSize().x - others - 1;
    const int width = std::max(m_actionContentWidth, spare);
    if (width != m_mapGrid->GetColSize(ACTION_COLUMN))
        m_mapGrid->SetColSize(ACTION_COLUMN, width);
}

void keyloomFrame::SelectEntry(int32_t index)
{
    if (!m_editor.Map().HoldsEntry(index))
        return;
    m_editor.Select(index);
    // The cursor goes along, so the arrow keys move from the selected entry.
    if (m_mapGrid->GetGridCursorRow() != index)
    {
        UpdateGuard guard(m_updatingList);
        m_mapGrid->SetGridCursor(index, 0);
    }
    m_mapGrid->SelectRow(index, false);
    m_mapGrid->MakeCellVisible(index, 0);
    ShowSelectedEntry();
}

void keyloomFrame::ShowSelectedEntry()
{
    const EntryEditorView view = ViewOfEntry(m_editor.Map(), m_editor.Selection());
    // A screen reader announces the row the user moved to.
    const int32_t selected = m_editor.Selection();
    ListAccessible::Selected(m_mapGrid, m_editor.Map().HoldsEntry(selected) ? static_cast<int>(selected) : -1);
    // A label, tooltip or panel set to what it already shows still has GTK
    // measure and lay out the window again, and learning a run of entries
    // mostly repeats them: only what differs is set, and the window is laid
    // out again only when the editor's size or its panels changed.
    bool relayout = false;
    bool labelsChanged = false;
    for (auto [label, text] : {std::pair{m_channelValue, &view.channel}, std::pair{m_noteValue, &view.note},
                               std::pair{m_noteNameValue, &view.noteName}, std::pair{m_actionValue, &view.action}})
        if (label->GetLabel() != *text)
        {
            label->SetLabel(*text);
            labelsChanged = true;
        }
    // The field shortens an action longer than any name on offer.
    if (view.action.empty())
    {
        if (m_actionValue->GetToolTip())
            m_actionValue->UnsetToolTip();
    }
    else if (m_actionValue->GetToolTipText() != view.action)
        m_actionValue->SetToolTip(view.action);
    if (view.modePanelShown)
    {
        if (m_modeRadio->IsItemShown(3) != view.changeModeShown)
        {
            m_modeRadio->Show(3, view.changeModeShown);
            m_modePanel->Layout();
        }
        m_modeRadio->Enable(view.modeRadioEnabled);
        m_modeRadio->SetSelection(view.modeRadioSelection);
    }
    if (view.directionPanelShown)
        m_directionRadio->SetSelection(view.directionSelection);
    relayout |= m_modeBlankPanel->Show(!view.modePanelShown && !view.directionPanelShown);
    relayout |= m_modePanel->Show(view.modePanelShown);
    relayout |= m_directionPanel->Show(view.directionPanelShown);
    m_setActionButton->Enable(view.setActionEnabled);
    m_deleteButton->Enable(view.deleteEnabled);
    if (view.cursorShown != m_cursorShown)
    {
        m_cursorShown = view.cursorShown;
        m_mapGrid->SetCellHighlightPenWidth(m_cursorShown ? 2 : 0);
        m_mapGrid->SetCellHighlightROPenWidth(m_cursorShown ? 1 : 0);
    }
    if (labelsChanged)
    {
        m_entryPanel->Layout();
        const wxSize entrySize = m_entryPanel->GetBestSize();
        relayout |= entrySize != m_entryPanelSize;
        m_entryPanelSize = entrySize;
    }
    if (relayout)
        Layout();
}

LearnResult keyloomFrame::LearnEntry(int32_t channel, int32_t note, int32_t mode, bool upOnly)
{
    const LearnResult result = m_editor.Learn(channel, note, mode, upOnly);
    switch (result.outcome)
    {
    case LearnOutcome::Invalid:
        wxMessageBox(result.message, VALIDATION_CAPTION, wxOK | wxICON_INFORMATION);
        return result;
    case LearnOutcome::WrongKind: // only learning for an action has a kind to match
        return result;
    case LearnOutcome::Full:
        ReportMapFull(channel, note, mode);
        return result;
    case LearnOutcome::Added:
    case LearnOutcome::Selected:
        break;
    }
    ShowChanges();
    return result;
}

// A controller may keep sending while the map is full, so the log hears about
// it once a second at most; the status bar says it every time.
void keyloomFrame::ReportMapFull(int32_t channel, int32_t note, int32_t mode)
{
    ShowNote(wxString::Format(_("The map is full (%d entries)"), static_cast<int>(MidiMap::SIZE)));
    if (!m_mapFullLog.Allow())
        return;
    Logger::Warn(wxString::Format("The map is full (%d entries): channel %d note %d mode %d not learned",
                                  static_cast<int>(MidiMap::SIZE), static_cast<int>(channel), static_cast<int>(note),
                                  static_cast<int>(mode)));
}

void keyloomFrame::OnNew(wxCommandEvent& event)
{
    NewMap();
    event.Skip();
}

void keyloomFrame::SelectFromGrid(wxGridEvent& event)
{
    if (!m_updatingList)
        SelectEntry(event.GetRow());
    event.Skip();
}

void keyloomFrame::OnGridCellClick(wxGridEvent& event)
{
    SelectFromGrid(event);
}

void keyloomFrame::OnGridSelectCell(wxGridEvent& event)
{
    SelectFromGrid(event);
}

void keyloomFrame::OnDeleteClicked(wxCommandEvent& event)
{
    // With nothing selected there is nothing to delete. The last remaining
    // entry can be deleted too: "New" should not be the only way to empty a
    // map.
    const int32_t deleted = m_editor.Selection();
    if (deleted < 0 || deleted >= m_editor.Map().Count())
    {
        event.Skip();
        return;
    }
    m_editor.Delete();
    ClearNote();
    ShowChanges();
    event.Skip();
}

void keyloomFrame::OnModeSelected(wxCommandEvent& event)
{
    const ModeChangeResult result = m_editor.ChangeMode(m_modeRadio->GetSelection());
    if (result.changed)
        ShowChanges();
    else
    {
        // The box goes back to the mode the entry still has.
        ShowSelectedEntry();
        if (!result.statusText.empty())
            ShowNote(result.statusText);
    }
    event.Skip();
}

void keyloomFrame::OnDirectionSelected(wxCommandEvent& event)
{
    if (m_editor.SetEncoderDirection(m_directionRadio->GetSelection() == 0))
        ShowChanges();
    else
        ShowSelectedEntry();
    event.Skip();
}

void keyloomFrame::OnGridKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // With nothing selected the list shows no cursor, so the first move
    // lands on the first entry (or, going to the end, on the last) rather
    // than next to a cursor the user cannot see.
    const int32_t count = m_editor.Map().Count();
    if (count > 0 && !m_editor.Map().HoldsEntry(m_editor.Selection()) &&
        (key == WXK_DOWN || key == WXK_UP || key == WXK_PAGEDOWN || key == WXK_PAGEUP || key == WXK_HOME ||
         key == WXK_END || key == WXK_NUMPAD_DOWN || key == WXK_NUMPAD_UP))
    {
        SelectEntry(key == WXK_END ? count - 1 : 0);
        return;
    }
    switch (key)
    {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
    {
        wxCommandEvent command(wxEVT_BUTTON, m_deleteButton->GetId());
        OnDeleteClicked(command);
        return;
    }
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_setActionButton->IsEnabled())
        {
            wxCommandEvent command(wxEVT_BUTTON, m_setActionButton->GetId());
            OnSetActionClicked(command);
        }
        return;
    case WXK_TAB:
    {
        // The grid would move between its cells; a keyboard user leaves it
        // for the controls around it in reading order, as from any other
        // control: after the list come Delete, SetAction and the mode box
        // (an encoder's direction), before it the port choice.
        std::vector<wxWindow*> order = {m_deleteButton, m_setActionButton, m_modeRadio, m_directionRadio, m_portChoice};
        if (event.ShiftDown())
            std::reverse(order.begin(), order.end());
        for (wxWindow* next : order)
            if (next->IsShownOnScreen() && next->IsEnabled())
            {
                // Into a radio group at its chosen button, as Tab enters one.
                if (RadioGroup* group = dynamic_cast<RadioGroup*>(next))
                    next = group->Button(static_cast<unsigned int>(std::max(0, group->GetSelection())));
                next->SetFocusFromKbd();
                return;
            }
        return;
    }
    default:
        event.Skip();
    }
}
