#include "map/ActionFilter.h"

#include <wx/tokenzr.h>

namespace
{
// Lower case, and every underscore a space, so a typed word can be compared
// with a plain substring search.
wxString Folded(const wxString& text)
{
    wxString folded = text.Lower();
    folded.Replace("_", " ");
    return folded;
}
} // namespace

std::vector<int32_t> FilterActions(const wxArrayString& names, const wxString& typed)
{
    const wxArrayString words = wxStringTokenize(Folded(typed), " \t", wxTOKEN_STRTOK);
    std::vector<int32_t> kept;
    kept.reserve(names.GetCount());
    for (size_t i = 0; i < names.GetCount(); ++i)
    {
        const wxString name = Folded(names[i]);
        bool all = true;
        for (const wxString& word : words)
        {
            if (name.find(word) == wxString::npos)
            {
                all = false;
                break;
            }
        }
        if (all)
            kept.push_back(static_cast<int32_t>(i));
    }
    return kept;
}
