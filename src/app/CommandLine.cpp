#include "app/CommandLine.h"

#include <wx/cmdargs.h>
#include <wx/cmdline.h>
#include <wx/msgout.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <vector>

#include "app/Version.h"

namespace
{
constexpr int EXIT_USAGE = 2;

// The parser puts each description through the translations as it reads
// them, and the usage's own words ("Usage:") are the toolkit's: the help is
// in the user's language once main() has set the translations up.
const wxCmdLineEntryDesc COMMAND_LINE[] = {
    {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show this help and exit"), wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "version", wxTRANSLATE("show the version and exit"), wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "export-overview",
     wxTRANSLATE("write FILE's overview sheet to OUT (.pdf or .csv) and exit, without a display"),
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    wxCMD_LINE_DESC_END,
};

// The parser reports what it rejects through wxMessageOutput; before the
// application object exists there is none, so the text is collected here
// and printed by the caller together with the usage.
class CollectedOutput : public wxMessageOutput
{
public:
    wxString text;

    void Output(const wxString& str) override { text += str; }
};

CommandLine Parse(wxCmdLineParser& parser)
{
    parser.SetDesc(COMMAND_LINE);
    parser.SetLogo(
        wxString::Format(_("Keyloom %s: editor for MIDI controller maps (.bvmidi files)."), KEYLOOM_VERSION));

    CollectedOutput errors;
    wxMessageOutput* previous = wxMessageOutput::Set(&errors);
    const int result = parser.Parse(false);
    wxMessageOutput::Set(previous);

    CommandLine commandLine;
    if (result == -1)
    {
        commandLine.action = CommandLine::Action::Help;
        commandLine.text = parser.GetUsageString();
    }
    else if (result != 0)
    {
        commandLine.action = CommandLine::Action::Error;
        commandLine.exitStatus = EXIT_USAGE;
        commandLine.text = errors.text;
        if (!commandLine.text.empty() && !commandLine.text.EndsWith("\n"))
            commandLine.text += "\n";
        commandLine.text += parser.GetUsageString();
    }
    else if (parser.Found("version"))
    {
        commandLine.action = CommandLine::Action::Version;
        commandLine.text = "keyloom " KEYLOOM_VERSION "\n";
    }
    else if (wxString output; parser.Found("export-overview", &output))
    {
        if (parser.GetParamCount() == 0)
        {
            commandLine.action = CommandLine::Action::Error;
            commandLine.exitStatus = EXIT_USAGE;
            commandLine.text =
                wxString::Format(_("%s needs the map FILE"), "--export-overview") + "\n" + parser.GetUsageString();
        }
        else
        {
            commandLine.action = CommandLine::Action::ExportOverview;
            commandLine.output = output;
            commandLine.file = parser.GetParam(0);
        }
    }
    else if (parser.GetParamCount() > 0)
    {
        commandLine.file = parser.GetParam(0);
    }
    return commandLine;
}
} // namespace

CommandLine ParseCommandLine(int argc, char** argv)
{
    // A FILE is bytes, whatever the locale says: valid UTF-8 becomes its
    // characters and any other byte a private-use character that turns back
    // into the same byte when the file is opened.
    static const wxMBConvUTF8 bytesAsTheyAre(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i], bytesAsTheyAre);
    // These pointers reach into the strings of args, so args is filled completely first; growing
    // it afterwards could move the strings and leave the pointers stale.
    std::vector<wxChar*> pointers;
    for (wxString& arg : args)
        pointers.push_back(const_cast<wxChar*>(arg.wc_str()));
    pointers.push_back(nullptr);
    wxCmdLineParser parser(argc, pointers.data());
    return Parse(parser);
}

CommandLine ParseCommandLine(int argc, const wxCmdLineArgsArray& argv)
{
    wxCmdLineParser parser(argc, argv);
    return Parse(parser);
}
