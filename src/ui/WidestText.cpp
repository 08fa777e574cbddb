#include "ui/WidestText.h"

#include <map>

#include <wx/dcclient.h>

#include "map/ActionCatalogue.h"

wxString WidestText(wxWindow& field, const std::vector<wxString>& texts)
{
    // Measuring each of the catalogue's names costs the start a noticeable
    // moment; each character once and then the few names that can be the
    // widest give the same answer. One device context in the field's font
    // measures them all.
    wxClientDC dc(&field);
    dc.SetFont(field.GetFont());
    const auto textWidth = [&dc](const wxString& text) { return dc.GetTextExtent(text).x; };
    std::map<wxUint32, int> charWidths;
    const auto charWidth = [&](wxUniChar c)
    {
        auto known = charWidths.find(c.GetValue());
        if (known == charWidths.end())
            known = charWidths.emplace(c.GetValue(), textWidth(wxString(c))).first;
        return known->second;
    };
    wxString widestText;
    int widest = -1;
    for (const size_t index : PossiblyWidestNames(texts, charWidth, 0.05))
    {
        const int width = textWidth(texts[index]);
        if (width > widest)
        {
            widest = width;
            widestText = texts[index];
        }
    }
    return widestText;
}
