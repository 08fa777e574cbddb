// The application object: creates and shows the one main window.
#pragma once

#include <wx/app.h>

class keyloomApp : public wxApp
{
public:
    // The base OnInit is not called: the program interprets no command line.
    bool OnInit() override;
};
