/*
 * Draws the status bar's fields itself, shortening texts that do not fit and offering the whole
 * text as a tooltip. Setting a text passes through DoUpdateStatusText, which renews the accessible
 * description, lets Fit share out the widths again and repaints as little as it can. DrawFieldText
 * records which fields were cut, and ToolTipAt relies on that record or on the pairs kept by
 * SetShortenedText.
 */
#include "ui/ShorteningStatusBar.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dc.h>

#include "ui/Accessibility.h"
#include "ui/MapListRenderer.h"

namespace
{
// The toolkit's own bar leaves this much room before a field's text.
constexpr int TEXT_MARGIN = 4;
} // namespace

ShorteningStatusBar::ShorteningStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    Bind(wxEVT_MOTION,
         [this](wxMouseEvent& event)
         {
             // Runs at every mouse movement, so the tooltip is set again only when its text
             // differs.
             const wxString tip = ToolTipAt(event.GetPosition());
             if (tip.empty())
                 UnsetToolTip();
             else if (GetToolTipText() != tip)
                 SetToolTip(tip);
             event.Skip();
         });
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             Fit();
         });
    Bind(wxEVT_SYS_COLOUR_CHANGED,
         [this](wxSysColourChangedEvent& event)
         {
             // Drops the cached attributes, so the next GetDefaultAttributes reads the new
             // theme's.
             m_attributesKnown = false;
             event.Skip();
         });
}

wxVisualAttributes ShorteningStatusBar::GetDefaultAttributes() const
{
    if (!m_attributesKnown)
        m_attributes = wxStatusBar::GetDefaultAttributes();
    m_attributesKnown = true;
    return m_attributes;
}

int ShorteningStatusBar::FieldAt(const wxPoint& point) const
{
    for (int i = 0; i < GetFieldsCount(); ++i)
    {
        wxRect rect;
        if (GetFieldRect(i, rect) && rect.Contains(point))
            return i;
    }
    return -1;
}

wxString ShorteningStatusBar::ToolTipAt(const wxPoint& point) const
{
    const int field = FieldAt(point);
    // A stored pair counts only while the field still shows its short form; once another text has
    // been set there, the old whole text would be wrong. An empty second part means nothing was
    // left out.
    if (field >= 0 && static_cast<size_t>(field) < m_shortened.size() && !m_shortened[field].second.empty() &&
        m_shortened[field].first == GetStatusText(field))
        return m_shortened[field].second;
    return IsCut(field) ? GetStatusText(field) : wxString();
}

void ShorteningStatusBar::SetShortenedText(const wxString& shown, const wxString& whole, int i)
{
    if (i < 0 || i >= GetFieldsCount())
        return;
    if (m_shortened.size() < static_cast<size_t>(GetFieldsCount()))
        m_shortened.resize(GetFieldsCount());
    m_shortened[i] = {shown, shown == whole ? wxString() : whole};
    SetStatusText(shown, i);
}

void ShorteningStatusBar::DrawFieldText(wxDC& dc, const wxRect& rect, int i, int textHeight)
{
    // Both records are sized before the early return below, so a field that is not redrawn keeps
    // what its last drawing found.
    if (m_cut.size() < static_cast<size_t>(GetFieldsCount()))
        m_cut.resize(GetFieldsCount(), false);
    if (m_shown.size() < static_cast<size_t>(GetFieldsCount()))
        m_shown.resize(GetFieldsCount());
    // The toolkit's bar draws every field whatever part needs it; a gesture
    // changes one field, and measuring where the others are cut is most of
    // what drawing them costs.
    if (GetUpdateRegion().Contains(rect) == wxOutRegion)
        return;
    const wxString full = GetStatusText(i);
    // The last field's rectangle leaves out the size grip already.
    const int room = rect.width - 2 * TEXT_MARGIN;
    // The first field loses its beginning, so the end of a path stays readable; the others lose
    // their end.
    const wxString shown =
        full.empty() ? full : wxControl::Ellipsize(full, dc, i == 0 ? wxELLIPSIZE_START : wxELLIPSIZE_END, room);
    m_cut[i] = shown != full;
    m_shown[i] = shown;
    if (shown.empty())
        return;
    DrawTextUnmeasured(dc, shown, rect.x + TEXT_MARGIN, rect.y + (rect.height - textHeight) / 2, dc.GetFont(),
                       dc.GetTextForeground());
}

// Until this has been called with a width of zero or more, Fit does nothing and the fields keep
// the widths they have.
void ShorteningStatusBar::FitFields(int middleWidth)
{
    m_middleWidth = middleWidth;
    Fit();
}

void ShorteningStatusBar::Fit()
{
    if (m_middleWidth < 0 || GetFieldsCount() != 3)
        return;
    const int bar = GetClientSize().x;
    if (bar <= 0)
        return;
    const int slack = 2 * TEXT_MARGIN + FromDIP(6);
    const wxString& path = GetStatusText(0);
    const wxString& note = GetStatusText(2);
    const int pathNeeds = path.empty() ? slack : GetTextExtent(path).x + slack;
    // The grip is reckoned as wide as the bar is high.
    const int grip = HasFlag(wxSTB_SIZEGRIP) ? GetClientSize().y : 0;
    // The field's rectangle leaves out the grip.
    const int noteNeeds = note.empty() ? 0 : GetTextExtent(note).x + slack + grip + FromDIP(8);
    const int room = bar - m_middleWidth;
    // The note first; the path keeps at least a file name's worth.
    int width = std::min(pathNeeds, std::max(room - noteNeeds, FromDIP(80)));
    // The first field never gets more than half of what the middle leaves. With a bar of 1000, a
    // middle of 200, a path needing 500 and a note needing 250, the line above gives 500 and this
    // cuts it to 400. In a bar narrower than the middle field, room is negative and the width
    // becomes 0.
    width = std::max(0, std::min(width, room / 2));
    // Widths that are already right are not set again, which spares a repaint. The -1 gives the
    // last field whatever is left.
    if (GetStatusWidth(0) == width && GetStatusWidth(1) == m_middleWidth && GetStatusWidth(2) == -1)
        return;
    const int widths[] = {width, m_middleWidth, -1};
    SetStatusWidths(3, widths);
}

void ShorteningStatusBar::DoUpdateStatusText(int number)
{
    // The bar draws its fields itself; a screen reader hears them from the
    // description, the shown ones in order.
    wxString described;
    for (int i = 0; i < GetFieldsCount(); ++i)
        if (const wxString field = GetStatusText(i); !field.empty())
            described << (described.empty() ? "" : "; ") << field;
    SetAccessibleDescription(this, described);
    // Only the first and last texts enter into Fit's sums, so a change in the middle field cannot
    // move the widths.
    if (m_middleWidth >= 0 && (number == 0 || number == GetFieldsCount() - 1))
    {
        const int before = GetStatusWidth(0);
        Fit();
        // A new first width shifts the fields after it, so the whole bar is repainted; otherwise
        // the changed field's rectangle is enough.
        if (GetStatusWidth(0) != before)
        {
            Refresh();
            return;
        }
    }
    wxRect rect;
    if (GetFieldRect(number, rect))
        RefreshRect(rect);
}
