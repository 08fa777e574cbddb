#include "ui/WidestText.h"

#include <map>

#include <wx/fontutil.h>

#include <gtk/gtk.h>

#include "map/ActionCatalogue.h"

wxString WidestText(wxWindow& field, const std::vector<wxString>& texts)
{
    // Measuring each of the catalogue's names costs the start a noticeable
    // moment; each character once and then the few names that can be the
    // widest give the same answer.
    // One text layout of the field's for every measure: the toolkit's own
    // makes a new one for each.
    PangoLayout* layout = gtk_widget_create_pango_layout(field.GetHandle(), nullptr);
    pango_layout_set_font_description(layout, field.GetFont().GetNativeFontInfo()->description);
    const auto textWidth = [layout](const wxString& text)
    {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.length()));
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        return width;
    };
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
    g_object_unref(layout);
    return widestText;
}
