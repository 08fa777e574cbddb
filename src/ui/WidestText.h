// Which of a field's possible texts is the widest in the field's own font:
// the field is sized once for it, so no name on offer is ever cut short.
#pragma once

#include <vector>

#include <wx/string.h>
#include <wx/window.h>

// The widest of `texts` as `field` would show it; empty for none.
wxString WidestText(wxWindow& field, const std::vector<wxString>& texts);
