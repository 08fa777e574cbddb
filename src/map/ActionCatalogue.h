// The fixed catalogue of console action names. The actions dialog lists them
// in this order and a series of actions follows it, so the order here is part
// of the program.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// Appends the 353 button names and the 31 fader names, in catalogue order.
void FillActionCatalogue(wxArrayString& buttonActions, wxArrayString& faderActions);

// The names that may be the widest on screen, for measuring only those: a
// name is as wide as its characters' widths added up (what `charWidth` says
// for each), give or take `slack` (a share) for kerning, so only names within
// that share of the widest sum can be wider in fact. Indices into `names`,
// widest sum first.
std::vector<size_t> PossiblyWidestNames(const std::vector<wxString>& names,
                                        const std::function<int(wxUniChar)>& charWidth, double slack);
