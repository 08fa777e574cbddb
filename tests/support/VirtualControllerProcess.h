// The end-to-end scripts' virtual controller (keyloom_virtual_controller,
// built beside the test binaries) run by a GUI test: a JACK client with an
// output port and, with --received or --echo, an input port, driven by its
// stdin commands and answering on its stdout; and the file --received
// writes, one line of hex bytes per message it took. Header-only, for the
// GUI tests that need a controller with an input of its own.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class VirtualControllerProcess
{
public:
    VirtualControllerProcess(const std::string& client, const std::vector<std::string>& options)
    {
        std::error_code error;
        const auto tool =
            std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "keyloom_virtual_controller";
        int toTool[2] = {-1, -1};
        int fromTool[2] = {-1, -1};
        if (pipe(toTool) != 0 || pipe(fromTool) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toTool[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromTool[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, toTool[1]);
        posix_spawn_file_actions_addclose(&actions, fromTool[0]);
        std::vector<std::string> words{tool.string()};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(client);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toTool[0]);
        close(fromTool[1]);
        m_in = fdopen(toTool[1], "w");
        m_out = fdopen(fromTool[0], "r");
        m_ready = m_pid > 0 && Reply() == "ready";
    }
    ~VirtualControllerProcess()
    {
        if (m_in)
        {
            std::fputs("quit\n", m_in);
            std::fclose(m_in);
        }
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        if (m_out)
            std::fclose(m_out);
    }
    VirtualControllerProcess(const VirtualControllerProcess&) = delete;
    VirtualControllerProcess& operator=(const VirtualControllerProcess&) = delete;

    bool Ready() const { return m_ready; }
    // One command ("90 24 64", "sleep 20"), answered "ok" once done.
    bool Command(const std::string& line)
    {
        std::fputs((line + "\n").c_str(), m_in);
        std::fflush(m_in);
        return Reply() == "ok";
    }

private:
    std::string Reply()
    {
        char line[256];
        if (!m_out || !std::fgets(line, sizeof line, m_out))
            return {};
        std::string reply = line;
        while (!reply.empty() && reply.back() == '\n')
            reply.pop_back();
        return reply;
    }

    pid_t m_pid = -1;
    std::FILE* m_in = nullptr;
    std::FILE* m_out = nullptr;
    bool m_ready = false;
};

// The lines of a --received file as they are now.
inline std::vector<std::string> ReceivedLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}
