// For the start-up benchmark: when the first frame has been drawn, the
// program appends one line to the file KEYLOOM_STARTUP_PROBE names: the wall
// clock in nanoseconds and the peak resident memory so far in kilobytes.
#pragma once

#include <string>

// The file the environment names, or empty: then nothing is measured.
std::string StartupProbePath();

// Appends "NANOSECONDS PEAK_KB" to the file; false if it cannot.
bool WriteStartupProbe(const std::string& path);
