// The command line as main() reads it before the toolkit starts: what each
// form asks for, and that a rejected one exits with status 2 and says what
// was wrong before the usage.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Version.h"

namespace
{
// Builds an argument vector shaped like main()'s: the program name first, then the words under
// test. Parse({"--version"}) hands over a count of 2 and three pointers, the last one null.
CommandLine Parse(std::initializer_list<const char*> args)
{
    std::vector<std::string> words = {"keyloom"};
    words.insert(words.end(), args.begin(), args.end());
    // Pointers are taken only once words is complete: adding a word later could move the strings
    // and leave these dangling.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // The closing null follows the convention for argv and stays out of the count, which comes
    // from words.
    argv.push_back(nullptr);
    return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, EachFormAsksForWhatItSays)
{
    using A = CommandLine::Action;
    const struct
    {
        std::initializer_list<const char*> args;
        A action;
        const char* file;
        const char* output;
        int status;
    } cases[] = {
        {{}, A::Run, "", "", 0},
        {{"show.bvmidi"}, A::Run, "show.bvmidi", "", 0},
        {{"--help"}, A::Help, "", "", 0},
        {{"-h"}, A::Help, "", "", 0},
        {{"--version"}, A::Version, "", "", 0},
        {{"--export-overview", "out.pdf", "show.bvmidi"}, A::ExportOverview, "show.bvmidi", "out.pdf", 0},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = Parse(c.args);
        // On a mismatch the parser's own text is printed, which shows why a form was rejected.
        EXPECT_EQ(line.action, c.action) << line.text;
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.output, c.output);
        EXPECT_EQ(line.exitStatus, c.status);
    }
    EXPECT_EQ(Parse({"--version"}).text, "keyloom " KEYLOOM_VERSION "\n");
    EXPECT_TRUE(Parse({"--help"}).text.Contains("--export-overview"));
}

TEST(CommandLine, ARejectedLineNamesWhatWasWrongBeforeTheUsage)
{
    const struct
    {
        std::initializer_list<const char*> args;
        const char* named; // what the first line must name
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"-x"}, "x"},
        {{"--export-overview"}, "export-overview"},
        {{"--export-overview", "out.pdf"}, "FILE"},
        {{"a.bvmidi", "b.bvmidi"}, "b.bvmidi"},
    };
    for (const auto& c : cases)
    {
        const CommandLine line = Parse(c.args);
        SCOPED_TRACE(line.text.utf8_string());
        EXPECT_EQ(line.action, CommandLine::Action::Error);
        EXPECT_EQ(line.exitStatus, 2);
        // The first "Usage" splits the text. If it opens the text, the reason is empty and the
        // check for the name fails.
        const size_t usage = line.text.find("Usage");
        // Has to stop the test here: with npos, substr would return the whole text and the name
        // could be found anywhere in it.
        ASSERT_NE(usage, wxString::npos) << "no usage";
        const wxString reason = line.text.substr(0, usage);
        EXPECT_TRUE(reason.Contains(c.named)) << "the reason before the usage does not name " << c.named;
    }
}
} // namespace
