// Where the editor keeps state between runs (the recovery copies, and the log
// when the shared one is not the user's): the XDG state folder. GUI-free;
// reads the environment and makes folders.
#pragma once

#include <string>

#include <wx/string.h>

// "$XDG_STATE_HOME/keyloom" when XDG_STATE_HOME is an absolute path (the XDG
// rules ignore a relative one), else "$HOME/.local/state/keyloom", with the
// password database's home when HOME is unset. Not created here.
wxString KeyloomStateFolder();

// mkdir -p, each folder it makes private to the user (0700). False with the
// errno in `error` when a part cannot be made or the path is no folder.
bool MakePrivateFolders(const std::string& path, int& error);
