#include "ui/MapListRenderer.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

namespace
{
RowColour ToRowColour(const wxColour& c)
{
    return {c.Red(), c.Green(), c.Blue(), 255};
}

// Cells the list's text starts this far from their left edge, as the
// toolkit's own renderer draws them.
constexpr int TEXT_MARGIN = 2;
} // namespace

wxColour ToColour(RowColour c)
{
    return wxColour(c.red, c.green, c.blue, c.alpha);
}

ListColours ThemeListColours()
{
    ListColours c;
    c.base = ToRowColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    c.text = ReadableText(c.base, ToRowColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT)));
    const RowColour highlightText = ToRowColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    c.selection = ReadableBackground(ToRowColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)), highlightText);
    c.selectionText = highlightText;
    // The toolkit greys a selection out when the list loses the focus, to
    // white on light grey; the row just learned while the monitor is in
    // front must stay readable, so it is a paler selection with list text.
    c.inactive = MixColour(c.selection, c.base, 0.45);
    c.inactiveText = ReadableText(c.inactive, c.text);
    return c;
}

wxSize TextExtents::Of(wxDC& dc, const wxFont& font, const wxString& text)
{
    if (!m_font.IsOk() || font != m_font)
    {
        m_sizes.clear();
        m_font = font;
    }
    auto found = m_sizes.find(text);
    if (found != m_sizes.end())
        return found->second;
    dc.SetFont(font);
    wxCoord width = 0, height = 0;
    dc.GetMultiLineTextExtent(text, &width, &height);
    // A hostile file's thousands of distinct actions must not grow this
    // without end.
    if (m_sizes.size() > 4096)
        m_sizes.clear();
    return m_sizes.emplace(text, wxSize(width, height)).first->second;
}

void DrawTextUnmeasured(wxDC& dc, const wxString& text, int x, int y, const wxFont& font, const wxColour& colour)
{
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
    {
        gc->SetFont(font, colour);
        gc->DrawText(text, x, y);
        return;
    }
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(text, x, y);
}

namespace
{
// Clipping costs the graphics context more than the text: only a text that
// would stand out of its rectangle is clipped to it.
void DrawTextIn(wxDC& dc, const wxRect& rect, const wxString& text, int x, int y,
                const wxSize& extent, const wxFont& font, const wxColour& colour)
{
    if (rect.Contains(wxRect(wxPoint(x, y), extent)))
    {
        DrawTextUnmeasured(dc, text, x, y, font, colour);
        return;
    }
    wxDCClipper clip(dc, rect);
    DrawTextUnmeasured(dc, text, x, y, font, colour);
}
} // namespace

void MapListRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                           bool isSelected)
{
    wxColour background = attr.GetBackgroundColour();
    wxColour text = attr.GetTextColour();
    if (isSelected)
    {
        // An inactive window may still name the list as its focus.
        wxWindow* focus = wxWindow::FindFocus();
        wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&grid));
        const bool focused =
            focus && (focus == &grid || grid.IsDescendant(focus)) && (!top || top->IsActive());
        background = ToColour(focused ? m_colours.selection : m_colours.inactive);
        text = ToColour(focused ? m_colours.selectionText : m_colours.inactiveText);
    }
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);

    const wxString value = grid.GetCellValue(row, col);
    if (value.empty())
        return;
    const wxFont font = attr.GetFont();
    const wxSize extent = m_extents.Of(dc, font, value);
    DrawTextIn(dc, rect, value, rect.x + TEXT_MARGIN, rect.y + (rect.height - extent.y) / 2, extent, font, text);
}

wxSize MapListRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    return m_extents.Of(dc, attr.GetFont(), grid.GetCellValue(row, col));
}

bool LabelText::Draw(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                     int vertAlign, int textOrientation) const
{
    if (textOrientation != wxHORIZONTAL || value.Contains('\n'))
        return false;
    const wxFont font = grid.GetLabelFont();
    const wxSize extent = m_extents.Of(dc, font, value);
    int x = rect.x + TEXT_MARGIN;
    if (horizAlign & wxALIGN_CENTRE_HORIZONTAL)
        x = rect.x + (rect.width - extent.x) / 2;
    else if (horizAlign & wxALIGN_RIGHT)
        x = rect.GetRight() - extent.x - TEXT_MARGIN;
    int y = rect.y;
    if (vertAlign & wxALIGN_CENTRE_VERTICAL)
        y = rect.y + (rect.height - extent.y) / 2;
    else if (vertAlign & wxALIGN_BOTTOM)
        y = rect.GetBottom() - extent.y;
    DrawTextIn(dc, rect, value, x, y, extent, font, grid.GetLabelTextColour());
    return true;
}

namespace
{
// One pixel wide or high, from (x, y) to before (x2, y2), as wxDC::DrawLine
// draws a line.
void Line(wxDC& dc, int x, int y, int x2, int y2)
{
    if (x == x2 && y2 > y)
        dc.DrawRectangle(x, y, 1, y2 - y);
    else if (y == y2 && x2 > x)
        dc.DrawRectangle(x, y, x2 - x, 1);
}

void UseColour(wxDC& dc, wxSystemColour colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(colour)));
}
} // namespace

void DrawLabelBorder(const wxGrid& grid, wxDC& dc, wxRect& rect, bool rowLabel)
{
    const int left = rect.GetLeft(), top = rect.GetTop(), right = rect.GetRight(), bottom = rect.GetBottom();
    UseColour(dc, wxSYS_COLOUR_3DSHADOW);
    Line(dc, right, top, right, bottom);
    Line(dc, left, bottom, right + 1, bottom);
    // A row label's outer edge is its left one, a column label's its top.
    int ofs = 0;
    if (grid.GetBorder() == wxBORDER_NONE)
    {
        if (rowLabel)
            Line(dc, left, top, left, bottom);
        else
            Line(dc, left, top, right, top);
        ofs = 1;
    }
    const int x = rowLabel ? left + ofs : left;
    const int y = rowLabel ? top : top + ofs;
    UseColour(dc, wxSYS_COLOUR_3DLIGHT);
    Line(dc, x, y, x, bottom);
    Line(dc, x, y, right, y);
    rect.Deflate(1 + ofs);
}
