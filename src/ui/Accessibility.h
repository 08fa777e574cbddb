// Names for screen readers. The toolkit names a choice by its current value,
// a text field, a list or a status bar not at all, so a reader hears "combo
// box No midi" or "scroll pane" and nothing of what the control is for.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

// Gives `window` the accessible name `name` (what a screen reader says for
// it). Does nothing when no accessibility library is loaded.
void SetAccessibleName(wxWindow* window, const wxString& name);

// Gives `window` the accessible description `text` (what a reader says after
// the name), for a control that draws its words itself.
void SetAccessibleDescription(wxWindow* window, const wxString& text);
