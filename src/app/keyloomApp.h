// The application object: creates and shows the one main window, and opens
// the map named on the command line, if any.
#pragma once

#include <wx/app.h>

class keyloomApp : public wxApp
{
public:
    // The base OnInit is not called: main() has already turned away every
    // command line that is not `keyloom [FILE]`.
    bool OnInit() override;
};
