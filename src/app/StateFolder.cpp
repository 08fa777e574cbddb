#include "app/StateFolder.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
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
        home = user ? user->pw_dir : "";
    }
    return wxString::FromUTF8(home) + "/.local/state/keyloom";
}

bool MakePrivateFolders(const std::string& path, int& error)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
        {
            error = errno;
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    {
        error = ENOTDIR;
        return false;
    }
    return true;
}
