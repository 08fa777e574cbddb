/*
 * Tells callers about the process and its user's folders, and makes random names, with a fallback
 * wherever the system may not answer.
 */
#include "platform/System.h"

#include <cstdlib>
#include <ctime>

#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

namespace Platform
{
long ProcessId()
{
    return static_cast<long>(::getpid());
}

std::string RandomName(size_t length)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string bytes(length, '\0');
    // A short result counts as a failure too; the whole string is then refilled below.
    if (::getrandom(bytes.data(), length, 0) != static_cast<ssize_t>(length))
    {
        static unsigned counter = 0;
        const unsigned seed =
            static_cast<unsigned>(std::time(nullptr)) ^ (static_cast<unsigned>(::getpid()) << 16) ^ ++counter;
        // Positions 0 to 3 take one byte of the seed each, then it repeats; i * 37 gives position
        // 4 another byte than position 0.
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(static_cast<unsigned char>(seed >> ((i % 4) * 8)) ^
                                         static_cast<unsigned char>(i * 37));
    }
    std::string name;
    // Byte 65 gives 65 % 62 = 3, "D". The unsigned cast keeps the index from going negative.
    for (const char byte : bytes)
        name += letters[static_cast<unsigned char>(byte) % (sizeof letters - 1)];
    return name;
}

std::string StateHome()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return state;
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
    {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.local/state";
}

std::string SharedTempFolder()
{
    return "/tmp";
}
} // namespace Platform
