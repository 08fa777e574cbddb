// Style rules of our own for the toolkit's theme.
#pragma once

#include <wx/string.h>

// The toolkit's own themes draw a chosen radio button's bullet from an SVG
// file and ship the same bullet pre-rendered as a PNG, which the toolkit
// draws itself when it cannot load SVG. Loading the SVG renderer for one
// 14-pixel bullet costs the editor's start about 9 MB and 20 ms, more than
// the rest of its widgets together, so with those themes the bullet comes
// from their PNG: this is the style rule for theme at scale, empty for
// other themes and a scaled screen (the PNG has one size), which keep
// their own.
wxString ThemeBulletRule(const wxString& theme, int scale);

// Puts the bullet rule of the running theme (GTK_THEME first) in force for
// every radio button of the program, its dialogs' too, so they all look
// alike; call before the first is made (the toolkit loads the image of a
// chosen one as the button is made) and again when the theme changes.
void UseThemeBullet();
