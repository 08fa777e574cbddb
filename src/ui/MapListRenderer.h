// Draws the map list's cells: the theme's list colours with the kind tints,
// a selection that stays readable in an inactive window, and text measured
// once per distinct string instead of on every paint.
#pragma once

#include <type_traits>
#include <unordered_map>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/grid.h>

#include "map/EntryText.h"

// The theme's list colours, read when asked (a theme may change while the
// editor runs).
struct ListColours
{
    RowColour base;          // an unselected button row
    RowColour text;          // text on it
    RowColour selection;     // a selected row while the list has the focus
    RowColour selectionText; // text on it
    RowColour inactive;      // a selected row while the focus is elsewhere
    RowColour inactiveText;  // text on it
};
ListColours ThemeListColours();

wxColour ToColour(RowColour c);

// Text sizes by string for one font: the list's texts repeat (kinds, keys,
// action names, row numbers), and measuring is most of what a paint costs.
class TextExtents
{
public:
    wxSize Of(wxDC& dc, const wxFont& font, const wxString& text);

private:
    wxFont m_font;
    std::unordered_map<wxString, wxSize> m_sizes;
};

// Draws text with its top left corner at (x, y). The device context's own
// DrawText measures the text again to track what it has drawn on; the
// graphics context under it draws without measuring.
void DrawTextUnmeasured(wxDC& dc, const wxString& text, int x, int y, const wxFont& font, const wxColour& colour);

class MapListRenderer : public wxGridCellStringRenderer
{
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new MapListRenderer; }

    // Colours for the rows drawn from now on.
    void SetColours(const ListColours& colours) { m_colours = colours; }

private:
    ListColours m_colours = ThemeListColours();
    TextExtents m_extents;
};

// The labels' texts, drawn as the toolkit draws them but measured once each.
class LabelText
{
public:
    // False for what the toolkit's own drawing must do (several lines, a
    // vertical text).
    bool Draw(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
              int vertAlign, int textOrientation) const;

private:
    mutable TextExtents m_extents;
};

// The toolkit's label borders (the outer edge where the list has no border
// of its own), drawn as filled one-pixel rectangles: the graphics context
// strokes a line at several times a fill's cost, and every learned row
// repaints every label.
void DrawLabelBorder(const wxGrid& grid, wxDC& dc, wxRect& rect, bool rowLabel);

template <class ToolkitLabels>
class MapListLabels : public ToolkitLabels
{
public:
    void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                   int vertAlign, int textOrientation) const override
    {
        if (!m_text.Draw(grid, dc, value, rect, horizAlign, vertAlign, textOrientation))
            ToolkitLabels::DrawLabel(grid, dc, value, rect, horizAlign, vertAlign, textOrientation);
    }
    void DrawBorder(const wxGrid& grid, wxDC& dc, wxRect& rect) const override
    {
        DrawLabelBorder(grid, dc, rect, std::is_same_v<ToolkitLabels, wxGridRowHeaderRendererDefault>);
    }

private:
    LabelText m_text;
};

using MapListRowLabels = MapListLabels<wxGridRowHeaderRendererDefault>;
using MapListColumnLabels = MapListLabels<wxGridColumnHeaderRendererDefault>;

class MapListAttrProvider : public wxGridCellAttrProvider
{
public:
    const wxGridRowHeaderRenderer& GetRowHeaderRenderer(int) override { return m_rowLabels; }
    const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int) override { return m_columnLabels; }

private:
    MapListRowLabels m_rowLabels;
    MapListColumnLabels m_columnLabels;
};
