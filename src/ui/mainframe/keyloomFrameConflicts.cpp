// Controls mapped twice, shown in the list: a sign in the row's label of
// every entry in conflict (the cells keep what the entry says) and, under the
// mouse, a tooltip naming the other entries.
// The finder is core (map/MapConflicts.h); nothing here refuses anything.
#include "ui/mainframe/keyloomFrame.h"

#include "map/MapConflicts.h"
#include "midi/MidiDevices.h"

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
    for (int32_t i = 0; i < count; ++i)
    {
        const EntryConflicts& c = conflicts[static_cast<size_t>(i)];
        wxString& text = m_conflictTexts[static_cast<size_t>(i)];
        if (c.Any())
            text = ConflictText(map, i, c);
        // A control two connected devices send: the map cannot tell them apart.
        const std::vector<wxString> senders = m_intake.SendersOf(map[i].channel, map[i].note);
        if (senders.size() >= 2)
            text += (text.empty() ? "" : "; ") + SharedControlText(map[i].channel, map[i].note, senders);
        // Every label is set: rows inserted or deleted move the table's own
        // labels with them, and an empty one would show no number.
        const wxString label =
            (text.empty() ? wxString() : ConflictSign()) + wxString::Format("%d", static_cast<int>(i + 1));
        if (m_mapGrid->GetRowLabelValue(i) != label)
            m_mapGrid->SetRowLabelValue(i, label);
    }
}

void keyloomFrame::OnGridMotion(wxMouseEvent& event)
{
    // Over the cells or over the row labels, where the sign is.
    wxWindow* window = static_cast<wxWindow*>(event.GetEventObject());
    const wxPoint at = m_mapGrid->CalcUnscrolledPosition(event.GetPosition());
    const int row = m_mapGrid->YToRow(at.y);
    const wxString text = row >= 0 && static_cast<size_t>(row) < m_conflictTexts.size()
                              ? m_conflictTexts[static_cast<size_t>(row)]
                              : wxString();
    if (!window)
    {
        event.Skip();
        return;
    }
    if (window->GetToolTipText() != text)
    {
        if (text.empty())
            window->UnsetToolTip();
        else
            window->SetToolTip(text);
    }
    event.Skip();
}
