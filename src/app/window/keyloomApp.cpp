#include "app/window/keyloomApp.h"

#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/stdpaths.h>

#include "app/CommandLine.h"
#include "app/StartupProbe.h"
#include "app/Translations.h"
#include "ui/mainframe/keyloomFrame.h"
#include "file/FilePaths.h"

wxString keyloomApp::s_startupFile;
bool keyloomApp::s_startupFileSet = false;

void keyloomApp::SetStartupFile(const wxString& file)
{
    s_startupFile = file;
    s_startupFileSet = true;
}

bool keyloomApp::OnInit()
{
    SetUpTranslations(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
    keyloomFrame* frame = new keyloomFrame(nullptr);
    frame->Show(true);
    if (const std::string probe = StartupProbePath(); !probe.empty())
        frame->NoteFirstListPaint([probe] { WriteStartupProbe(probe); });

    const wxString named = s_startupFileSet ? s_startupFile : ParseCommandLine(argc, argv).file;
    // Absolute, so the status bar and "Save" name the same file whatever
    // folder a later file dialog moves the program to.
    const wxString file = AbsolutePath(named);
    // Once the window is up, so a box stands over the shown window. One call
    // for both: a second queued call would run inside the recovery question's
    // loop and load the file while the user is still being asked.
    frame->CallAfter(
        [frame, file]
        {
            // Restored changes come first: the named file would replace
            // them, so it waits for the user to load it.
            const bool restored = frame->OfferRecovery();
            if (file.empty())
                return;
            if (restored)
                frame->ShowNote(wxString::Format(_("%s not opened: unsaved changes were restored first"), file));
            else
                frame->OpenMapFile(file);
        });
    return true;
}
