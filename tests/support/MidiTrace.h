// Reads a controller trace of tests/fixtures/traces: one MIDI message a line,
// "<time_ms> <HEX BYTE> ...", '#' to the end of a line a comment. A line of
// data bytes only is a message under running status, kept as it stands.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TraceItem
{
    int64_t timeMs = 0;
    std::vector<unsigned char> bytes;
};

struct MidiTrace
{
    std::vector<TraceItem> items;
    std::string error; // empty when the whole file was read
};

inline MidiTrace ParseMidiTrace(std::istream& in)
{
    MidiTrace trace;
    std::string line;
    int number = 0;
    int64_t lastMs = 0;
    while (std::getline(in, line))
    {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        TraceItem item;
        if (!(words >> item.timeMs))
        {
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                trace.error = "line " + std::to_string(number) + ": no time";
            if (!trace.error.empty())
                return trace;
            continue;
        }
        std::string word;
        while (words >> word)
        {
            size_t used = 0;
            unsigned long value = 0;
            try
            {
                value = std::stoul(word, &used, 16);
            }
            catch (...)
            {
                used = 0;
            }
            if (used != word.size() || value > 0xFF)
            {
                trace.error = "line " + std::to_string(number) + ": not a byte: " + word;
                return trace;
            }
            item.bytes.push_back(static_cast<unsigned char>(value));
        }
        if (item.bytes.empty() || item.timeMs < lastMs)
        {
            trace.error = "line " + std::to_string(number) + (item.bytes.empty() ? ": no bytes" : ": time goes back");
            return trace;
        }
        lastMs = item.timeMs;
        trace.items.push_back(std::move(item));
    }
    return trace;
}

// A trace of the fixtures folder by its file name ("pad_grid_tap.trace").
inline MidiTrace LoadMidiTrace(const std::string& name)
{
    std::ifstream in(std::string(KEYLOOM_FIXTURES_DIR) + "/traces/" + name);
    if (!in)
    {
        MidiTrace missing;
        missing.error = "cannot open " + name;
        return missing;
    }
    return ParseMidiTrace(in);
}
