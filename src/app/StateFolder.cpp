/*
 * Builds the path from the first usable source, trying the environment before the password
 * database.
 */
#include "app/StateFolder.h"

#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

wxString KeyloomStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return wxString::FromUTF8(state) + "/keyloom";
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0')
    {
        const passwd* user = getpwuid(getuid());
        // Without a password entry the result is /.local/state/keyloom, directly under the root.
        home = user ? user->pw_dir : "";
    }
    return wxString::FromUTF8(home) + "/.local/state/keyloom";
}
