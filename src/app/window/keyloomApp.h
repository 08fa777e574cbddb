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

    // The FILE main() read from the process's own argv, byte for byte; the
    // toolkit's copy of argv has gone through the locale and may have lost it.
    static void SetStartupFile(const wxString& file);

private:
    static wxString s_startupFile;
    static bool s_startupFileSet;
};
