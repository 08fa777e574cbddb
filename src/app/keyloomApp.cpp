#include "app/keyloomApp.h"

#include <wx/filename.h>

#include "app/CommandLine.h"
#include "app/keyloomFrame.h"

bool keyloomApp::OnInit()
{
    keyloomFrame* frame = new keyloomFrame(nullptr);
    frame->Show(true);

    const CommandLine commandLine = ParseCommandLine(argc, argv);
    wxString file;
    if (!commandLine.file.empty())
    {
        // Absolute, so the status bar and "Save" name the same file whatever
        // folder a later file dialog moves the program to.
        wxFileName path(commandLine.file);
        path.MakeAbsolute();
        file = path.GetFullPath();
    }
    // Once the window is up, so a box stands over the shown window. One call
    // for both: a second queued call would run inside the recovery question's
    // loop and load the file while the user is still being asked.
    frame->CallAfter(
        [frame, file]
        {
            frame->OfferRecovery();
            if (!file.empty())
                frame->OpenMapFile(file);
        });
    return true;
}
