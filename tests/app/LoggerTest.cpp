/*
 * Drives the logger end to end: lines are logged into a file in a scratch folder, and that file is
 * read back and compared. The format helpers are checked directly, without a file. The fixture
 * hands over a logger with the console off and the file on, and a test changes switches before it
 * logs. Console text is taken with gtest's stdout capture, which has to begin before the first log
 * call and end before the text is compared. The refusal tests put an obstacle at the log's path
 * first, then log, then look at what the obstacle holds.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "app/Logger.h"

namespace
{
class LoggerFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body. Without it an empty folder path
        // would turn the log's name into "/keyloom.log", at the root of the file system.
        ASSERT_FALSE(m_scratch.Path().empty());
        m_path = m_dir + "/keyloom.log";
        m_logger.SetConsoleOutput(false);
        m_logger.SetFileOutput(true);
        m_logger.SetFileName(m_path);
    }

    // A file that does not exist reads as "", the same as an empty one, so a comparison with ""
    // means "nothing was written", not "the file is there".
    std::string Contents(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Contents() const { return Contents(m_path); }

    ScratchFolder m_scratch;
    // Bound to the string m_scratch holds, and members are initialised in declaration order:
    // m_scratch has to stay above this line.
    const std::string& m_dir = m_scratch.Path();
    std::string m_path;
    Logger m_logger;
};

// "YYYY-MM-DD_hh:mm:ss " at the start of a line.
bool StartsWithTimestamp(const std::string& line)
{
    // A 'd' stands for any digit, the other characters for themselves. With its final space the
    // shape is 20 characters long, hence the substr(20) by which tests cut the timestamp off.
    const std::string shape = "dddd-dd-dd_dd:dd:dd ";
    if (line.size() < shape.size())
        return false;
    // The length check above keeps line[i] in range. The cast is needed because isdigit is
    // undefined for a negative char.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i])
            return false;
    return true;
}
} // namespace

TEST(LoggerFormat, Timestamp)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 2 has to come out as "03".
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 42;
    EXPECT_EQ(Logger::FormatTimestamp(t), "2024-03-07_18:05:42");
    t = {};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 9;
    t.tm_hour = 8;
    t.tm_min = 3;
    t.tm_sec = 4;
    EXPECT_EQ(Logger::FormatTimestamp(t), "2025-01-09_08:03:04");
}

// A named level is padded to five characters. Another number gets at least three digits and two
// spaces, so 5 gives "005  ", while 1234 is not cut and its tag grows to six.
TEST(LoggerFormat, Tags)
{
    EXPECT_EQ(Logger::LevelTag(0), "ERROR");
    EXPECT_EQ(Logger::LevelTag(10), "WARN ");
    EXPECT_EQ(Logger::LevelTag(20), "INFO ");
    EXPECT_EQ(Logger::LevelTag(40), "DEBUG");
    EXPECT_EQ(Logger::LevelTag(30), "030  ");
    EXPECT_EQ(Logger::LevelTag(5), "005  ");
    EXPECT_EQ(Logger::LevelTag(1234), "1234  ");
}

TEST_F(LoggerFile, AppendsOneLinePerMessageWithTimestampTagAndText)
{
    m_logger.Log(0, "NOT PROCESSABLE MIDI MESSAGE 10-0-36-0");
    // No threshold is set here, so this line also depends on a new logger letting level 30
    // through.
    m_logger.Log(30, "odd level");
    const std::string text = Contents();
    std::istringstream lines(text);
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_TRUE(StartsWithTimestamp(first)) << first;
    EXPECT_EQ(first.substr(20), "ERROR NOT PROCESSABLE MIDI MESSAGE 10-0-36-0");
    // Three spaces: two belong to the tag "030  ", the third separates tag and text.
    EXPECT_EQ(second.substr(20), "030   odd level");
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(LoggerFile, ThresholdDropsMoreVerboseLines)
{
    // A higher number is more verbose. With the threshold at 10, level 20 is dropped and level 10
    // itself still passes.
    m_logger.SetLevel(10);
    m_logger.Log(20, "info");
    EXPECT_EQ(Contents(), "");
    m_logger.Log(10, "warn");
    EXPECT_NE(Contents().find(" WARN  warn\n"), std::string::npos);
}

TEST_F(LoggerFile, FileSwitchAndEmptyName)
{
    m_logger.SetFileOutput(false);
    m_logger.Log(0, "a");
    EXPECT_EQ(Contents(), "");
    m_logger.SetFileOutput(true);
    m_logger.SetFileName("");
    m_logger.Log(0, "b");
    // Contents() reads m_path whatever name the logger has now, so this shows that "b" did not go
    // to the former file.
    EXPECT_EQ(Contents(), "");
}

TEST_F(LoggerFile, ConsoleSwitch)
{
    m_logger.SetFileOutput(false);
    m_logger.SetConsoleOutput(true);
    testing::internal::CaptureStdout();
    m_logger.Log(0, "to the console");
    m_logger.SetConsoleOutput(false);
    // Logged while the capture still runs, so a line that slipped out would break the exact
    // comparison below.
    m_logger.Log(0, "not to the console");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(StartsWithTimestamp(out)) << out;
    EXPECT_EQ(out.substr(20), "ERROR to the console\n");
}

TEST_F(LoggerFile, StaticEntryPointsActOnTheGlobalLog)
{
    // The static calls act on one log shared by the whole process, not on m_logger, so what they
    // set outlasts this test. m_logger has the same path but logs nothing here.
    Logger::DisableConsole();
    Logger::EnableFile();
    Logger::SetLogFile(m_path);
    Logger::SetGlobalLevel(40);
    Logger::Error("e");
    Logger::Warn("w");
    Logger::Info("i");
    Logger::Debug("d");
    Logger::DisableFile();
    Logger::Error("after");
    Logger::SetLogFile("");
    const std::string text = Contents();
    EXPECT_NE(text.find(" ERROR e\n"), std::string::npos);
    EXPECT_NE(text.find(" WARN  w\n"), std::string::npos);
    EXPECT_NE(text.find(" INFO  i\n"), std::string::npos);
    EXPECT_NE(text.find(" DEBUG d\n"), std::string::npos);
    EXPECT_EQ(text.find("after"), std::string::npos);
}

TEST_F(LoggerFile, CreatesTheFileForTheOwnerOnly)
{
    m_logger.Log(0, "x");
    struct stat st{};
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LoggerFile, RefusesFilesItDoesNotTrust)
{
    // A symbolic link planted at the log's name: the target stays untouched.
    const std::string target = m_dir + "/victim";
    { std::ofstream(target) << "precious\n"; }
    // symlink fails if the name is taken, so this also relies on SetFileName in SetUp not having
    // created the file.
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    m_logger.Log(0, "through the link");
    EXPECT_EQ(Contents(target), "precious\n");

    // A second hard link to someone's file.
    const std::string linked = m_dir + "/linked.log";
    // Both names lead to one file, so anything appended through the second would show up in the
    // target.
    ASSERT_EQ(link(target.c_str(), linked.c_str()), 0);
    m_logger.SetFileName(linked);
    m_logger.Log(0, "through a hard link");
    EXPECT_EQ(Contents(target), "precious\n");

    // A file others may write to.
    const std::string shared = m_dir + "/shared.log";
    { std::ofstream(shared) << ""; }
    // Set apart from the creation, because the umask may take write bits off a new file.
    chmod(shared.c_str(), 0666);
    m_logger.SetFileName(shared);
    m_logger.Log(0, "shared");
    EXPECT_EQ(Contents(shared), "");

    // A FIFO must not hang the program.
    const std::string fifo = m_dir + "/fifo.log";
    // Opening a FIFO for writing normally blocks until a reader comes, and none does here. The
    // check is that Log returns at all.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    m_logger.SetFileName(fifo);
    m_logger.Log(0, "fifo");

    // A folder that does not exist: the program goes on.
    m_logger.SetFileName(m_dir + "/missing/keyloom.log");
    m_logger.Log(0, "nowhere");
    SUCCEED();
}

// A refused file leaves the log on the terminal only; the user is told why
// once, not with every line.
TEST_F(LoggerFile, ARefusedFileIsReportedOnceWithPathAndReason)
{
    const std::string target = m_dir + "/victim";
    { std::ofstream(target) << "precious\n"; }
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    m_logger.SetConsoleOutput(true);
    testing::internal::CaptureStdout();
    m_logger.Log(0, "first");
    m_logger.Log(0, "second");
    const std::string out = testing::internal::GetCapturedStdout();

    // The line ends right after the reason because no fallback name is set.
    const std::string notice = "Log file " + m_path + " not used: it is a symbolic link\n";
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out; // two log lines and the notice
    const size_t at = out.find(notice);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(notice, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find(" ERROR second\n"), std::string::npos) << out;
    EXPECT_EQ(Contents(target), "precious\n");
}

// Lines meant for the file alone never reach the terminal.
TEST_F(LoggerFile, FileOnlyLinesStayOffTheConsole)
{
    m_logger.SetConsoleOutput(true);
    testing::internal::CaptureStdout();
    m_logger.LogToFileOnly(LogLevels::Debug, "library note");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "");
    EXPECT_NE(Contents().find(" DEBUG library note\n"), std::string::npos);
}

// The shared log file belongs to whoever ran first. Every other user's log
// goes to the fallback in their own state folder (made as needed, private),
// and the terminal says once where, and why.
TEST_F(LoggerFile, ARefusedFileLeavesTheLogToTheFallbackAndSaysWhere)
{
    struct Case
    {
        const char* what;
        bool needsRoot;
    };
    for (const Case& c : {Case{"another user's file", true}, Case{"a symbolic link", false}})
    {
        SCOPED_TRACE(c.what);
        // Only root can give a file to another user. The loop goes on rather than using
        // GTEST_SKIP, which would leave the whole test and the symbolic link case with it.
        if (c.needsRoot && geteuid() != 0)
        {
            std::printf("note: not root, so no file of another user to refuse; that case is not run\n");
            continue;
        }
        const std::string dir = m_dir + "/" + (c.needsRoot ? "owned" : "linked");
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        const std::string shared = dir + "/shared.log";
        std::string reason;
        if (c.needsRoot)
        {
            { std::ofstream(shared) << "theirs\n"; }
            // With mode 0600 nobody else may write, which leaves the owner as the reason for the
            // refusal.
            ASSERT_EQ(chmod(shared.c_str(), 0600), 0);
            ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
            reason = "it belongs to user 65534";
        }
        else
        {
            { std::ofstream(dir + "/victim") << "theirs\n"; }
            ASSERT_EQ(symlink((dir + "/victim").c_str(), shared.c_str()), 0);
            reason = "it is a symbolic link";
        }
        const std::string fallback = dir + "/state/keyloom/keyloom.log";

        // A new logger for each case: the notice comes once per refused file, and its count starts
        // afresh.
        Logger logger;
        logger.SetConsoleOutput(true);
        logger.SetFileOutput(true);
        logger.SetFileName(shared);
        logger.SetFallbackFileName(fallback);
        testing::internal::CaptureStdout();
        logger.Log(LogLevels::Info, "first");
        logger.Log(LogLevels::Warn, "second");
        const std::string out = testing::internal::GetCapturedStdout();

        const std::string notice = "WARN  Log file " + shared + " not used: " + reason + "; the log goes to " + fallback + "\n";
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
        EXPECT_NE(out.find(notice), std::string::npos) << out;
        const std::string kept = Contents(fallback);
        // The line that met the refusal is itself kept in the fallback, not just those after it.
        EXPECT_NE(kept.find(" INFO  first\n"), std::string::npos) << kept;
        EXPECT_NE(kept.find(" WARN  second\n"), std::string::npos) << kept;
        EXPECT_EQ(Contents(c.needsRoot ? shared : dir + "/victim"), "theirs\n");
        struct stat st{};
        ASSERT_EQ(stat(fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat((dir + "/state").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// A fallback that cannot be made either: the log stays on the terminal, which
// says both reasons.
TEST_F(LoggerFile, AFallbackThatCannotBeMadeIsNamedWithItsReason)
{
    const std::string target = m_dir + "/victim";
    { std::ofstream(target) << "precious\n"; }
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    { std::ofstream(m_dir + "/state") << ""; } // a file where the folder would go
    // "state" is a plain file, so no folder can be made below it; the system's reason is "Not a
    // directory".
    const std::string fallback = m_dir + "/state/keyloom/keyloom.log";
    m_logger.SetFallbackFileName(fallback);
    m_logger.SetConsoleOutput(true);
    testing::internal::CaptureStdout();
    m_logger.Log(0, "first");
    m_logger.Log(0, "second");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Log file " + m_path + " not used: it is a symbolic link; nor " + fallback +
                       ": Not a directory\n"),
              std::string::npos)
        << out;
    // Two log lines and a single notice that carries both reasons.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    EXPECT_EQ(Contents(target), "precious\n");
}
