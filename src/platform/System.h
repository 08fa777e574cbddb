// The process and its user: what the editor asks the system beyond files.
// GUI-free and wx-free; one POSIX implementation (System.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace Platform
{
// This process's id, as the system names it.
long ProcessId();

// `length` letters and digits nobody can guess (from the system's random
// source; should that fail, from the clock and the process id: less
// private, still different each time).
std::string RandomName(size_t length);

// Where programs keep their state between runs: "$XDG_STATE_HOME" when it
// is an absolute path (the XDG rules ignore a relative one), else
// "$HOME/.local/state", with the password database's home when HOME is unset.
std::string StateHome();

// The folder every user may write to, for the log every editor shares.
std::string SharedTempFolder();
} // namespace Platform
