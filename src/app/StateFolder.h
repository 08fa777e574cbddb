// Where the editor keeps state between runs (the recovery copies): the XDG
// state folder. GUI-free; reads the environment only.
#pragma once

#include <wx/string.h>

// "$XDG_STATE_HOME/keyloom" when XDG_STATE_HOME is an absolute path (the XDG
// rules ignore a relative one), else "$HOME/.local/state/keyloom", with the
// password database's home when HOME is unset. Not created here.
wxString KeyloomStateFolder();
