// The map list and the entry editor of the main window: filling the grid
// from the map, selecting and showing an entry, learning an entry, and the
// "New" and "Delete" commands. Row i of the grid always shows slot i.
#include "app/keyloomFrame.h"

#include <vector>

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/time.h>

#include "app/Logger.h"
#include "map/EntryText.h"

namespace
{
constexpr int LIST_COLUMNS = 4;
const char* const ROW_MARK = " Keyloom";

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
    const MidiMapEntry& entry = m_map[index];
    const RowColour c = KindColour(entry.kind);
    const wxColour colour(c.red, c.green, c.blue, c.alpha);
    const wxString cells[LIST_COLUMNS] = {KindText(entry.kind), KeyText(entry.channel, entry.note), entry.action,
                                          ROW_MARK};
    for (int col = 0; col < LIST_COLUMNS; ++col)
    {
        m_mapGrid->SetCellValue(index, col, cells[col]);
        m_mapGrid->SetCellBackgroundColour(index, col, colour);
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
        const int32_t count = m_map.Count();
        if (count > 0)
            m_mapGrid->InsertRows(0, count, true);
        for (int32_t i = 0; i < count; ++i)
            FillListRow(i);
        m_mapGrid->EndBatch();
        // Every column and row to its content. The grid keeps the width the
        // window gives it and scrolls what does not fit.
        m_mapGrid->AutoSizeColumns(true);
        m_mapGrid->AutoSizeRows(true);
    }
    m_statusBar->SetStatusText(wxEmptyString, 1);
    Layout();

    // The rows were rebuilt, so the editor must not go on showing an entry
    // that is no longer selected (after "New" or a load nothing is).
    if (m_selectedIndex >= 0 && m_selectedIndex < m_map.Count())
        SelectEntry(m_selectedIndex);
    else
    {
        m_selectedIndex = -1;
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
    Layout();
}

int keyloomFrame::CellBestWidth(int32_t row, int col)
{
    wxClientDC dc(m_mapGrid->GetGridWindow());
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
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        if (CellBestWidth(index, col) + AUTOSIZE_COLUMN_MARGIN > m_mapGrid->GetColSize(col))
            m_mapGrid->AutoSizeColumn(col, true);
    m_mapGrid->AutoSizeRow(index, true);
}

void keyloomFrame::SelectEntry(int32_t index)
{
    if (index < 0 || index >= MidiMap::SIZE || !m_map[index].inUse)
        return;
    // The cursor goes along, so the arrow keys move from the selected entry.
    if (m_mapGrid->GetGridCursorRow() != index)
    {
        UpdateGuard guard(m_updatingList);
        m_mapGrid->SetGridCursor(index, 0);
    }
    m_mapGrid->SelectRow(index, false);
    m_mapGrid->MakeCellVisible(index, 0);
    m_selectedIndex = index;
    ShowSelectedEntry();
}

void keyloomFrame::ShowSelectedEntry()
{
    const bool selected = m_selectedIndex >= 0 && m_selectedIndex < MidiMap::SIZE && m_map[m_selectedIndex].inUse;
    if (!selected)
    {
        // Nothing is selected: the editor looks as it did at start.
        m_channelValue->SetLabel(wxEmptyString);
        m_noteValue->SetLabel(wxEmptyString);
        m_noteNameValue->SetLabel("Note_name");
        m_actionValue->SetLabel(wxEmptyString);
        m_actionValue->UnsetToolTip();
        m_modeBlankPanel->Hide();
        m_modeRadio->Enable();
        m_modeRadio->SetSelection(0);
        m_modePanel->Show();
        m_setActionButton->Enable();
        m_entryPanel->Layout();
        Layout();
        return;
    }

    const MidiMapEntry entry = m_map[m_selectedIndex];
    m_channelValue->SetLabel(wxString::Format("%d", static_cast<int>(entry.channel)));
    m_noteValue->SetLabel(wxString::Format("%d", static_cast<int>(entry.note)));
    m_noteNameValue->SetLabel(NoteName(entry.note));
    m_actionValue->SetLabel(entry.action);
    // The field shortens an action longer than any name on offer.
    m_actionValue->SetToolTip(entry.action);
    if (entry.kind != BUTTON)
    {
        m_modePanel->Hide();
        m_modeBlankPanel->Show();
    }
    else
    {
        m_modeBlankPanel->Hide();
        // Mode 3 comes only from files and has no choice of its own.
        const bool choosable = entry.mode >= PressRelease && entry.mode <= ChangeNote;
        m_modeRadio->Enable(choosable);
        m_modeRadio->SetSelection(choosable ? entry.mode : 0);
        m_modePanel->Show();
    }
    m_setActionButton->Enable(entry.kind != ENCODER);
    m_entryPanel->Layout();
    Layout();
}

bool keyloomFrame::ValidateEntry(int32_t channel, int32_t note, int32_t mode)
{
    wxString message;
    if (static_cast<uint32_t>(channel) > 15u)
        message = "Error midi channel must be between 0-15 ";
    else if (static_cast<uint32_t>(note) > 127u)
        message = "Error midi note must be between 0-127 ";
    else if (static_cast<uint32_t>(mode) > 5u)
        message = "Error data error ";
    else
        return true;
    wxMessageBox(message, "ERROR", wxOK | wxICON_INFORMATION);
    return false;
}

void keyloomFrame::LearnEntry(int32_t channel, int32_t note, int32_t mode)
{
    if (!ValidateEntry(channel, note, mode))
        return;
    int32_t index = m_map.FindEntry(channel, note, mode);
    if (index >= 0)
    {
        SelectEntry(index);
        return;
    }
    index = m_map.AddLearnedEntry(channel, note, mode);
    if (index < 0)
    {
        ReportMapFull(channel, note, mode);
        return;
    }
    InsertListRow(index);
    SelectEntry(index);
}

// A controller may keep sending while the map is full, so the log hears about
// it once a second at most; the status bar says it every time.
void keyloomFrame::ReportMapFull(int32_t channel, int32_t note, int32_t mode)
{
    m_statusBar->SetStatusText(wxString::Format("The map is full (%d entries)", static_cast<int>(MidiMap::SIZE)), 1);
    const int64_t now = wxGetLocalTimeMillis().GetValue();
    if (m_mapFullLoggedAtMs >= 0 && now - m_mapFullLoggedAtMs < 1000)
        return;
    m_mapFullLoggedAtMs = now;
    Logger::Warn(wxString::Format("The map is full (%d entries): channel %d note %d mode %d not learned",
                                  static_cast<int>(MidiMap::SIZE), static_cast<int>(channel), static_cast<int>(note),
                                  static_cast<int>(mode)));
}

void keyloomFrame::OnNew(wxCommandEvent& event)
{
    NewMap();
    RefreshList();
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
    if (m_selectedIndex < 0 || m_selectedIndex >= m_map.Count())
    {
        event.Skip();
        return;
    }
    // A column whose widest cell goes with the row is measured again, so the
    // columns end up as a refresh of the remaining map would make them.
    std::vector<int> shrinking;
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        if (CellBestWidth(m_selectedIndex, col) + AUTOSIZE_COLUMN_MARGIN >= m_mapGrid->GetColSize(col))
            shrinking.push_back(col);
    {
        UpdateGuard guard(m_updatingList);
        wxGridUpdateLocker locker(m_mapGrid);
        m_mapGrid->DeleteRows(m_selectedIndex, 1, true);
        for (const int col : shrinking)
            m_mapGrid->AutoSizeColumn(col, true);
    }
    m_statusBar->SetStatusText(wxEmptyString, 1);
    m_map[m_selectedIndex].Reset();
    m_map.SortMap();
    if (m_selectedIndex >= m_mapGrid->GetNumberRows())
        --m_selectedIndex;
    if (m_selectedIndex >= 0)
        SelectEntry(m_selectedIndex);
    else
    {
        m_mapGrid->ClearSelection();
        ShowSelectedEntry();
    }
    event.Skip();
}

void keyloomFrame::OnModeSelected(wxCommandEvent& event)
{
    // The radio box only shows a button's mode; a mode changes by learning
    // the key again or by loading a file.
    event.Skip();
}
