// What the About box says about the program.
#pragma once

#include <wx/aboutdlg.h>

// Built afresh on every call: name, version, the translated description,
// copyright, web site and the developers' names (the
// box gives them its own heading). The icon is the caller's.
wxAboutDialogInfo KeyloomAboutInfo();
