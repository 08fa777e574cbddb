// The fixed catalogue of console action names. The actions dialog maps the
// user's choice back by position, so the order here is part of the program.
#pragma once

#include <wx/arrstr.h>

// Appends the 353 button names and the 31 fader names, in catalogue order.
void FillActionCatalogue(wxArrayString& buttonActions, wxArrayString& faderActions);
