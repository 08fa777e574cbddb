// The program's command line: `keyloom [--help] [--version]
// [--export-overview OUT] [FILE]`, read with
// wxWidgets' own parser. GUI-free, so main() can answer --help, --version and
// a wrong command line before the toolkit starts (no display needed), and the
// application object reads the same description for the map to open.
#pragma once

#include <wx/string.h>

class wxCmdLineArgsArray;

struct CommandLine
{
    enum class Action
    {
        Run,            // start the editor, with `file` loaded when it is not empty
        Help,           // print `text` on standard output, exit with status 0
        Version,        // likewise
        ExportOverview, // write the sheet of `file` to `output` without the editor
        Error           // print `text` on standard error, exit with status 2
    };

    Action action = Action::Run;
    wxString file;
    wxString output; // for ExportOverview
    wxString text;
    int exitStatus = 0;
};

// argv as the process got it, before the toolkit is initialised.
CommandLine ParseCommandLine(int argc, char** argv);
// argv as wxApp keeps it, converted by the toolkit.
CommandLine ParseCommandLine(int argc, const wxCmdLineArgsArray& argv);
