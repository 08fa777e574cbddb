#include "app/keyloomApp.h"

#include <wx/filename.h>

#include "app/CommandLine.h"
#include "app/keyloomFrame.h"

bool keyloomApp::OnInit()
{
    keyloomFrame* frame = new keyloomFrame(nullptr);
    frame->Show(true);

    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (!commandLine.file.empty())
    {
        // Absolute, so the status bar and "Save" name the same file whatever
        // folder a later file dialog moves the program to.
        wxFileName path(commandLine.file);
        path.MakeAbsolute();
        const wxString file = path.GetFullPath();
        // Loaded once the window is up, so a failure's box stands over the
        // shown window, as when Load fails.
        frame->CallAfter([frame, file] { frame->OpenMapFile(file); });
    }
    return true;
}
