// Host of the GUI tests: a real wxApp running under the display of the test
// command (a private Xvfb). Any toolkit assert becomes a test failure instead
// of a dialog that would hang the run.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "ScratchFolder.h"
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

namespace
{
bool ListsTestsOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // The build lists the cases with no display to run them on.
    const bool listOnly = ListsTestsOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listOnly)
        return RUN_ALL_TESTS();
    // Every window keeps its recovery copy under the state folder, remembers
    // its port in the configuration and GTK keeps its recent files under the
    // data folder: the tests' home and every XDG folder are a scratch folder
    // of their own, never the user's, and no run sees another's. The log goes
    // there too, before any window could write the user's.
    std::string homeTemplate = ScratchFolder::Root() + "/keyloom-gui-home-XXXXXX";
    const char* home = mkdtemp(homeTemplate.data());
    if (!home)
    {
        fprintf(stderr, "cannot make a home folder for the tests\n");
        return 2;
    }
    const std::string homeFolder(home);
    for (const auto& [name, sub] : {std::pair{"XDG_STATE_HOME", "/state"}, std::pair{"XDG_CONFIG_HOME", "/config"},
                                    std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_CACHE_HOME", "/cache"}})
    {
        const std::string folder = homeFolder + sub;
        if (mkdir(folder.c_str(), 0700) != 0 || setenv(name, folder.c_str(), 1) != 0)
        {
            fprintf(stderr, "cannot make %s for the tests\n", name);
            return 2;
        }
    }
    setenv("HOME", home, 1);
    setenv("KEYLOOM_LOG_FILE", (homeFolder + "/keyloom.log").c_str(), 1);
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
    wxFileName::Rmdir(homeFolder, wxPATH_RMDIR_RECURSIVE);
    return result;
}
