// A status bar whose first field (a file path) loses the start of a text too
// long for it and whose other fields lose the end, as a reader scans them,
// with the whole text as the field's tooltip whenever it is cut. Fitted, the
// first field takes only the width its text needs, and gives up more of it
// while the last field's text (a guide or a failure's reason, to be read
// whole) needs the room.
#pragma once

#include <utility>
#include <vector>

#include <wx/statusbr.h>

class ShorteningStatusBar : public wxStatusBar
{
public:
    ShorteningStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

    // Three fields: the first and the last fitted to their texts as above,
    // the middle one `middleWidth` wide.
    void FitFields(int middleWidth);

    // Shows `shown` in field i with `whole` as its tooltip for as long as the
    // field keeps that text: a text shortened for the line, not by drawing.
    void SetShortenedText(const wxString& shown, const wxString& whole, int i);

    // Whether field i was drawn shortened last time.
    bool IsCut(int i) const { return i >= 0 && static_cast<size_t>(i) < m_cut.size() && m_cut[i]; }
    // What field i showed when last drawn, for tests.
    wxString ShownText(int i) const
    {
        return i >= 0 && static_cast<size_t>(i) < m_shown.size() ? m_shown[i] : wxString();
    }
    // The tooltip shown now, for tests: empty when the pointer is on no cut field.
    wxString ToolTipAt(const wxPoint& point) const;

    // The theme's colours and font, asked of GTK once per theme: the bar is
    // drawn after every gesture, and each drawing asks for them.
    wxVisualAttributes GetDefaultAttributes() const override;

protected:
    void DrawFieldText(wxDC& dc, const wxRect& rect, int i, int textHeight) override;
    // Redraws the field with the next paint; the toolkit's bar paints the
    // whole window at once, which a gesture's feedback must not wait for.
    void DoUpdateStatusText(int number) override;

private:
    int FieldAt(const wxPoint& point) const;
    void Fit();

    std::vector<bool> m_cut;
    std::vector<wxString> m_shown;
    // Per field: the text shown shortened and the whole it stands for.
    std::vector<std::pair<wxString, wxString>> m_shortened;
    mutable wxVisualAttributes m_attributes;
    mutable bool m_attributesKnown = false;
    int m_middleWidth = -1; // fitted when 0 or more
};
