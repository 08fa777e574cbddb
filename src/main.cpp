// Process entry. --help, --version, --export-overview and a command line the
// program does not understand are answered here, before the toolkit starts, so they work
// without a display (in a terminal on a server, in a package test); anything
// else hands over to the toolkit's entry, which creates keyloomApp.
#include <cstdio>

#include <wx/app.h>

#include "app/CommandLine.h"
#include "app/window/keyloomApp.h"
#include "sheet/window/SheetExport.h"

wxIMPLEMENT_APP_NO_MAIN(keyloomApp);

int main(int argc, char** argv)
{
    const CommandLine commandLine = ParseCommandLine(argc, argv);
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
