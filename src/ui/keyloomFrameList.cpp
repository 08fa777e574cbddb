// The map list and the entry editor of the main window: filling the grid
// from the map, selecting and showing an entry, learning an entry, and the
// "New" and "Delete" commands. Row i of the grid always shows slot i.
#include "app/keyloomFrame.h"

#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include "map/EntryText.h"

namespace
{
constexpr int LIST_COLUMNS = 4;
const char* const ROW_MARK = " Keyloom";

// wxGrid::AutoSizeColumn adds this margin to the widest cell of a column.
constexpr int AUTOSIZE_COLUMN_MARGIN = 10;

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
        m_mapGrid->AutoSize();
    }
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

// Sizes the grid for one new or changed row the way AutoSize() would size the
// whole table, measuring only that row: a column is re-measured only when the
// row's cell needs more width than the column has.
void keyloomFrame::FitListToRow(int32_t index)
{
    wxGridUpdateLocker locker(m_mapGrid);
    {
        wxClientDC dc(m_mapGrid->GetGridWindow());
        for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        {
            wxGridCellAttrPtr attr = m_mapGrid->GetOrCreateCellAttrPtr(index, col);
            wxGridCellRendererPtr renderer(m_mapGrid->GetCellRenderer(index, col));
            const int width = renderer->GetBestWidth(*m_mapGrid, *attr, dc, index, col, m_mapGrid->GetRowSize(index));
            if (width + AUTOSIZE_COLUMN_MARGIN > m_mapGrid->GetColSize(col))
                m_mapGrid->AutoSizeColumn(col, true);
        }
    }
    m_mapGrid->AutoSizeRow(index, true);

    // The rest of AutoSize(): the grid's client area takes the whole table so
    // that it needs no scroll bars.
    int width = m_mapGrid->GetRowLabelSize();
    for (int col = 0; col < m_mapGrid->GetNumberCols(); ++col)
        width += m_mapGrid->GetColSize(col);
    int height = m_mapGrid->GetColLabelSize();
    for (int row = 0; row < m_mapGrid->GetNumberRows(); ++row)
        height += m_mapGrid->GetRowSize(row);
    m_mapGrid->SetScrollbars(m_mapGrid->GetScrollLineX(), m_mapGrid->GetScrollLineY(), 0, 0, 0, 0, true);
    m_mapGrid->SetClientSize(width, height);
    m_mapGrid->InvalidateBestSize();
}

void keyloomFrame::SelectEntry(int32_t index)
{
    if (index < 0 || index >= MidiMap::SIZE || !m_map[index].inUse)
        return;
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
        return;
    InsertListRow(index);
    SelectEntry(index);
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
    {
        UpdateGuard guard(m_updatingList);
        m_mapGrid->DeleteRows(m_selectedIndex, 1, true);
    }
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
