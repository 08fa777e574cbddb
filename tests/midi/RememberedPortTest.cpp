#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ScopedEnv.h"
#include "ScratchFolder.h"
#include "app/Logger.h"
#include "midi/RememberedPort.h"

namespace
{
// A private XDG_CONFIG_HOME and a private log file, both restored after.
class RememberedPortTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.empty());
        Logger::DisableConsole();
        Logger::EnableFile();
        Logger::SetLogFile(m_dir + "/keyloom.log");
    }
    void TearDown() override
    {
        Logger::DisableFile();
        Logger::EnableConsole();
        chmod((m_dir + "/config/keyloom").c_str(), 0600);
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Log() const { return Contents(m_dir + "/keyloom.log"); }
    static size_t Lines(const std::string& text)
    {
        size_t lines = 0;
        for (const char c : text)
            lines += c == '\n';
        return lines;
    }

    ScratchFolder m_scratch;
    const std::string& m_dir = m_scratch.Path();
    // The tests move both; each is put back after the test.
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", (m_dir + "/config").c_str()};
    ScopedEnv m_home{"HOME", std::getenv("HOME")};
};
} // namespace

TEST_F(RememberedPortTest, PathFollowsXdgConfigHome)
{
    EXPECT_EQ(RememberedPort::ConfigPath(), wxString(m_dir + "/config/keyloom"));
    // A relative value is not a base directory: the home's .config is used.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    setenv("HOME", m_dir.c_str(), 1);
    EXPECT_EQ(RememberedPort::ConfigPath(), wxString(m_dir + "/.config/keyloom"));
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RememberedPort::ConfigPath(), wxString(m_dir + "/.config/keyloom"));
}

TEST_F(RememberedPortTest, MissingConfigChangesNothingAndPickIsKept)
{
    const RememberedPort port;
    EXPECT_EQ(port.Load(), "");
    EXPECT_EQ(Log(), "") << "a missing configuration is no error";

    // The folder does not exist yet: it is made.
    ASSERT_TRUE(port.Save(wxString(L"B\u00FChne-Pult")));
    EXPECT_EQ(RememberedPort().Load(), wxString(L"B\u00FChne-Pult"));
    EXPECT_EQ(Contents(m_dir + "/config/keyloom"), "MidiPort=B\xC3\xBChne-Pult\n") << "UTF-8 on disk";

    // Other settings in the file survive a new pick.
    std::ofstream(m_dir + "/config/keyloom", std::ios::app) << "[Other]\nkey=value\n";
    ASSERT_TRUE(port.Save("Ctl 2:0"));
    EXPECT_EQ(port.Load(), "Ctl 2:0");
    EXPECT_NE(Contents(m_dir + "/config/keyloom").find("key=value"), std::string::npos);
    EXPECT_EQ(Log(), "");

    // "Light mapped controls" is off until turned on, and kept beside the port.
    EXPECT_FALSE(port.LoadLights());
    ASSERT_TRUE(port.SaveLights(true));
    EXPECT_TRUE(RememberedPort().LoadLights());
    EXPECT_EQ(port.Load(), "Ctl 2:0");
    ASSERT_TRUE(port.Save("Ctl 3:0"));
    EXPECT_TRUE(port.LoadLights()) << "a new pick keeps the lights";
    ASSERT_TRUE(port.SaveLights(false));
    EXPECT_FALSE(port.LoadLights());
    EXPECT_EQ(port.Load(), "Ctl 3:0");
}

TEST_F(RememberedPortTest, UnreadableConfigGivesOneLogLine)
{
    if (geteuid() == 0)
    {
        // Root reads whatever the mode says; a folder in its place is as
        // unreadable as a file can be.
        ASSERT_EQ(mkdir((m_dir + "/config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((m_dir + "/config/keyloom").c_str(), 0700), 0);
    }
    else
    {
        ASSERT_TRUE(RememberedPort().Save("Ctl"));
        ASSERT_EQ(chmod((m_dir + "/config/keyloom").c_str(), 0), 0);
    }
    const RememberedPort port;
    EXPECT_EQ(port.Load(), "");
    const std::string log = Log();
    EXPECT_EQ(Lines(log), 1u) << log;
    EXPECT_NE(log.find("Cannot read the configuration \"" + m_dir + "/config/keyloom\""), std::string::npos) << log;

    // What cannot be read is not overwritten either; one more line says so.
    EXPECT_FALSE(port.Save("Other"));
    EXPECT_EQ(Lines(Log()), 2u);
}
