// A stand-in controller for the end-to-end scripts: one virtual JACK MIDI
// output port that lives exactly as long as this process, so a script decides
// when the port appears (start) and disappears (quit or end of input).
//
// Usage: keyloom_virtual_controller CLIENT_NAME   (port "CLIENT_NAME:out")
// Commands on stdin, one a line:
//   90 24 64      hex bytes of one MIDI message, sent at once
//   sleep MS      waits MS milliseconds
//   t 80 24 00    sends the message and answers "ok NS": the steady clock's
//                 nanoseconds just before the send, for latency benchmarks
//   interleave N  N messages each of two controllers in turns, as fast as
//                 the port takes them: B1 15 v and B2 16 v, v = 1..100 over
//                 and over, so any two of one controller would learn a fader
//   quit          closes the port and ends
// Prints "ready" once the port exists and "ok" after each command, so the
// script can wait for each step instead of guessing how long it takes.
#include <RtMidi.h>

#include <chrono>
#include <cstdio>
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
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " CLIENT_NAME\n";
        return 2;
    }
    std::unique_ptr<RtMidiOut> out;
    try
    {
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, argv[1]);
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
