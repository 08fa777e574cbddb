// Host of the GUI tests: a real wxApp running under the display of the test
// command (a private Xvfb). Any toolkit assert becomes a test failure instead
// of a dialog that would hang the run.
#include <gtest/gtest.h>
#include <cstdlib>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "app/Logger.h"

namespace
{
class GuiTestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assert at " << file.utf8_string() << ":" << line << " in " << func.utf8_string() << ": "
                  << cond.utf8_string() << " " << msg.utf8_string();
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Every window keeps its recovery copy under the state folder: the tests'
    // copies go to a folder of their own, never the user's, and no run sees
    // another's.
    char stateTemplate[] = "/tmp/keyloom-gui-state-XXXXXX";
    const char* stateFolder = mkdtemp(stateTemplate);
    if (!stateFolder || setenv("XDG_STATE_HOME", stateFolder, 1) != 0)
    {
        fprintf(stderr, "cannot make a state folder for the tests\n");
        return 2;
    }
    // The editor remembers the last port in the user's configuration; the
    // tests' windows keep theirs in a folder of their own.
    char configHome[] = "/tmp/keyloom-gui-config-XXXXXX";
    if (mkdtemp(configHome))
        setenv("XDG_CONFIG_HOME", configHome, 1);
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "cannot start the toolkit: is DISPLAY set?\n");
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
    // The frame switches the log file on; tests must not write the user's log.
    Logger::DisableConsole();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(stateFolder, wxPATH_RMDIR_RECURSIVE);
    return result;
}
