// Controls mapped twice, shown in the list: a sign before the kind of every
// entry in conflict and, under the mouse, a tooltip naming the other entries.
// The finder is core (map/MapConflicts.h); nothing here refuses anything.
#include "app/keyloomFrame.h"

#include "map/EntryText.h"
#include "map/MapConflicts.h"

namespace
{
const wxString& ConflictSign()
{
    static const wxString sign = wxString::FromUTF8("\u26A0 ");
    return sign;
}
} // namespace

void keyloomFrame::ShowConflictMarks()
{
    const MidiMap& map = m_editor.Map();
    const int32_t count = map.Count();
    // Between a change of the map and the list's update the rows may not
    // match yet; the update that follows calls this again.
    if (m_mapGrid->GetNumberRows() != count)
        return;
    const std::vector<EntryConflicts> conflicts = FindAllConflicts(map);
    m_conflictTexts.assign(static_cast<size_t>(count), wxString());
    bool changed = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const EntryConflicts& c = conflicts[static_cast<size_t>(i)];
        if (c.Any())
            m_conflictTexts[static_cast<size_t>(i)] = ConflictText(map, i, c);
        const wxString cell = (c.Any() ? ConflictSign() : wxString()) + KindText(map[i].kind);
        if (m_mapGrid->GetCellValue(i, 0) != cell)
        {
            m_mapGrid->SetCellValue(i, 0, cell);
            changed = true;
        }
    }
    if (changed)
    {
        wxGridUpdateLocker locker(m_mapGrid);
        m_mapGrid->AutoSizeColumn(0, true);
    }
}

void keyloomFrame::OnGridMotion(wxMouseEvent& event)
{
    const wxPoint at = m_mapGrid->CalcUnscrolledPosition(event.GetPosition());
    const int row = m_mapGrid->YToRow(at.y);
    const wxString text =
        row >= 0 && static_cast<size_t>(row) < m_conflictTexts.size() ? m_conflictTexts[static_cast<size_t>(row)] : wxString();
    wxWindow* window = m_mapGrid->GetGridWindow();
    if (window->GetToolTipText() != text)
    {
        if (text.empty())
            window->UnsetToolTip();
        else
            window->SetToolTip(text);
    }
    event.Skip();
}
