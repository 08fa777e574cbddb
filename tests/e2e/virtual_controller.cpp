// A stand-in controller for the end-to-end scripts: one virtual JACK MIDI
// output port that lives exactly as long as this process, so a script decides
// when the port appears (start) and disappears (quit or end of input).
//
// Usage: keyloom_virtual_controller [--time-scale F] CLIENT_NAME
//        (port "CLIENT_NAME:out"; F scales the times of played traces, 1 by default)
// Commands on stdin, one a line:
//   90 24 64      hex bytes of one MIDI message, sent at once
//   sleep MS      waits MS milliseconds
//   t 80 24 00    sends the message and answers "ok NS": the steady clock's
//                 nanoseconds just before the send, for latency benchmarks
//   interleave N  N messages each of two controllers in turns, as fast as
//                 the port takes them: B1 15 v and B2 16 v, v = 1..100 over
//                 and over, so any two of one controller would learn a fader
//   play FILE [F] sends a controller trace (tests/fixtures/traces) with its
//                 own timing, each time scaled by F (or --time-scale): 0.5
//                 plays twice as fast, 0 sends it all at once; answers "ok"
//                 once the last message has gone
//   quit          closes the port and ends
// Prints "ready" once the port exists and "ok" after each command, so the
// script can wait for each step instead of guessing how long it takes.
#include <RtMidi.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
bool ParseBytes(const std::string& line, std::vector<unsigned char>& bytes)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word)
    {
        std::size_t used = 0;
        unsigned long value = 0;
        try
        {
            value = std::stoul(word, &used, 16);
        }
        catch (const std::exception&)
        {
            return false;
        }
        if (used != word.size() || value > 0xFF)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return !bytes.empty();
}

struct TraceLine
{
    long timeMs = 0;
    std::vector<unsigned char> bytes;
};

// A trace: one message a line, "<time_ms> <hex byte>...", with "#"
// comments and blank lines. A line of data bytes alone is a message under
// running status and is sent as it stands. False, with `why`, on the first
// line that is none of these or goes back in time.
bool LoadTrace(const std::string& path, std::vector<TraceLine>& trace, std::string& why)
{
    std::ifstream file(path);
    if (!file)
    {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    long last = 0;
    while (std::getline(file, line))
    {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string time;
        if (!(words >> time))
            continue;
        TraceLine entry;
        std::size_t used = 0;
        try
        {
            entry.timeMs = std::stol(time, &used, 10);
        }
        catch (const std::exception&)
        {
            used = 0;
        }
        std::string rest;
        std::getline(words, rest);
        if (used != time.size() || entry.timeMs < last || !ParseBytes(rest, entry.bytes))
        {
            why = path + ":" + std::to_string(number) + ": not a trace line";
            return false;
        }
        last = entry.timeMs;
        trace.push_back(std::move(entry));
    }
    return true;
}

bool ParseScale(const std::string& text, double& scale)
{
    std::size_t used = 0;
    try
    {
        scale = std::stod(text, &used);
    }
    catch (const std::exception&)
    {
        return false;
    }
    return used == text.size() && scale >= 0;
}
} // namespace

int main(int argc, char** argv)
{
    double defaultScale = 1.0;
    const bool scaled = argc == 4 && std::string(argv[1]) == "--time-scale";
    if ((argc != 2 && !scaled) || (scaled && !ParseScale(argv[2], defaultScale)))
    {
        std::cerr << "usage: " << argv[0] << " [--time-scale F] CLIENT_NAME\n";
        return 2;
    }
    const char* clientName = argv[argc - 1];
    std::unique_ptr<RtMidiOut> out;
    try
    {
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, clientName);
        out->openVirtualPort("out");
    }
    catch (const RtMidiError& error)
    {
        std::cerr << "no virtual port: " << error.getMessage() << '\n';
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line))
    {
        if (line.empty())
            continue;
        if (line == "quit")
            break;
        if (line.rfind("sleep ", 0) == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(line.substr(6))));
        }
        else if (line.rfind("interleave ", 0) == 0)
        {
            const int count = std::stoi(line.substr(11));
            try
            {
                for (int i = 0; i < count; ++i)
                {
                    const unsigned char value = static_cast<unsigned char>(i % 100 + 1);
                    const unsigned char a[] = {0xB1, 0x15, value};
                    const unsigned char b[] = {0xB2, 0x16, value};
                    out->sendMessage(a, sizeof a);
                    out->sendMessage(b, sizeof b);
                }
            }
            catch (const RtMidiError& error)
            {
                std::cerr << "send failed: " << error.getMessage() << '\n';
                return 1;
            }
        }
        else if (line.rfind("play ", 0) == 0)
        {
            std::istringstream words(line.substr(5));
            std::string path, scaleText, extra;
            words >> path >> scaleText >> extra;
            double scale = defaultScale;
            std::vector<TraceLine> trace;
            std::string why;
            if (path.empty() || !extra.empty() || (!scaleText.empty() && !ParseScale(scaleText, scale)))
            {
                std::cerr << "not a command: " << line << '\n';
                return 2;
            }
            if (!LoadTrace(path, trace, why))
            {
                std::cerr << why << '\n';
                return 2;
            }
            // Each message at its own time from the start, not after the one
            // before, so the send times do not add up to a drift.
            const auto start = std::chrono::steady_clock::now();
            try
            {
                for (TraceLine& message : trace)
                {
                    std::this_thread::sleep_until(
                        start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double, std::milli>(message.timeMs * scale)));
                    out->sendMessage(&message.bytes);
                }
            }
            catch (const RtMidiError& error)
            {
                std::cerr << "send failed: " << error.getMessage() << '\n';
                return 1;
            }
        }
        else
        {
            const bool stamped = line.rfind("t ", 0) == 0;
            if (stamped)
                line = line.substr(2);
            std::vector<unsigned char> bytes;
            if (!ParseBytes(line, bytes))
            {
                std::cerr << "not a command: " << line << '\n';
                return 2;
            }
            const auto sentAt = std::chrono::steady_clock::now().time_since_epoch();
            try
            {
                out->sendMessage(&bytes);
            }
            catch (const RtMidiError& error)
            {
                std::cerr << "send failed: " << error.getMessage() << '\n';
                return 1;
            }
            if (stamped)
            {
                std::cout << "ok " << std::chrono::duration_cast<std::chrono::nanoseconds>(sentAt).count()
                          << std::endl;
                continue;
            }
        }
        std::cout << "ok" << std::endl;
    }
    out->closePort();
    return 0;
}
