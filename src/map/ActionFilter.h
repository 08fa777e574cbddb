// The search field of the actions dialog: which catalogue names stay in the
// list for what the user typed. GUI-free (wxBase strings).
#pragma once

#include <cstdint>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The indices into `names` (in their order) of the names that contain every
// word of `typed`, ignoring case and taking space and underscore alike, so
// "go 7" finds "BUTTON_GO 7" and "executor_line" finds "BUTTON_EXECUTOR_LINE_01".
// A filter without words keeps every name.
std::vector<int32_t> FilterActions(const wxArrayString& names, const wxString& typed);
