/*
 * Adapts Platform results for callers: paths become wxString, and error codes become a bool, with
 * `error` set to 0 on success.
 */
#include "app/StateFolder.h"

#include "platform/Files.h"
#include "platform/System.h"

wxString KeyloomStateFolder()
{
    return wxString::FromUTF8(Platform::StateHome()) + "/keyloom";
}

bool MakePrivateFolders(const std::string& path, int& error)
{
    error = Platform::MakePrivateFolders(path);
    return error == 0;
}
