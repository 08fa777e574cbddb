// Process entry. --help, --version, --export-overview and a command line the
// program does not understand are answered here, before the toolkit starts, so they work
// without a display (in a terminal on a server, in a package test); anything
// else hands over to the toolkit's entry, which creates keyloomApp.
#include <cstdio>
#include <optional>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stdpaths.h>

#include "app/CommandLine.h"
#include "app/Translations.h"
#include "app/window/keyloomApp.h"
#include "sheet/window/SheetExport.h"

wxIMPLEMENT_APP_NO_MAIN(keyloomApp);

namespace
{
wxAppConsole* CreateConsoleApp()
{
    return new wxAppConsole;
}
} // namespace

int main(int argc, char** argv)
{
    CommandLine commandLine = ParseCommandLine(argc, argv);
    // The help and a complaint about the command line are read by a person:
    // read again in the user's language. The toolkit finds its catalogues
    // through an application object, here one of its console kind, which
    // needs no display. --version and the export's lines stay as they are.
    std::optional<wxInitializer> toolkit;
    if (commandLine.action == CommandLine::Action::Help || commandLine.action == CommandLine::Action::Error)
    {
        wxApp::SetInitializerFunction(CreateConsoleApp);
        toolkit.emplace(argc, argv);
        if (toolkit->IsOk())
        {
            SetUpTranslations(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
            commandLine = ParseCommandLine(argc, argv);
        }
    }
    switch (commandLine.action)
    {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(commandLine.text.utf8_str(), stdout);
        return commandLine.exitStatus;
    case CommandLine::Action::Error:
        std::fputs(commandLine.text.utf8_str(), stderr);
        return commandLine.exitStatus;
    case CommandLine::Action::ExportOverview:
        return RunOverviewExport(commandLine.output, commandLine.file);
    case CommandLine::Action::Run:
        keyloomApp::SetStartupFile(commandLine.file);
        break;
    }
    return wxEntry(argc, argv);
}
