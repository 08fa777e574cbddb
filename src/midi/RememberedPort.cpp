#include "midi/RememberedPort.h"

#include <memory>

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

#include "app/Logger.h"

namespace
{
// Our own log line says what went wrong; wx's would pop up a box in the
// window or go to standard error.
std::unique_ptr<wxFileConfig> ReadConfig(const wxString& path, bool& unreadable)
{
    unreadable = false;
    if (wxDirExists(path))
    {
        unreadable = true;
        return nullptr;
    }
    if (!wxFileExists(path))
        return nullptr;
    wxLogNull quiet;
    wxFileInputStream in(path);
    if (!in.IsOk())
    {
        unreadable = true;
        return nullptr;
    }
    return std::make_unique<wxFileConfig>(in, wxConvUTF8);
}
} // namespace

wxString RememberedPort::ConfigPath()
{
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.config";
    return base + "/keyloom";
}

wxString RememberedPort::Load() const
{
    bool unreadable = false;
    const std::unique_ptr<wxFileConfig> config = ReadConfig(m_path, unreadable);
    if (unreadable)
        Logger::Error(wxString::Format("Cannot read the configuration \"%s\"; no MIDI port is remembered", m_path));
    if (!config)
        return wxEmptyString;
    return config->Read(PORT_KEY, wxEmptyString);
}

bool RememberedPort::Save(const wxString& name) const
{
    return Write(PORT_KEY, name, "the MIDI port is not remembered");
}

bool RememberedPort::LoadLights() const
{
    bool unreadable = false;
    const std::unique_ptr<wxFileConfig> config = ReadConfig(m_path, unreadable);
    // Unreadable settings were said by Load already.
    return config && config->ReadBool(LIGHTS_KEY, false);
}

bool RememberedPort::SaveLights(bool on) const
{
    return Write(LIGHTS_KEY, on ? "1" : "0", "\"Light mapped controls\" is not remembered");
}

bool RememberedPort::Write(const char* key, const wxString& value, const char* unsaved) const
{
    bool unreadable = false;
    std::unique_ptr<wxFileConfig> config = ReadConfig(m_path, unreadable);
    // Settings that cannot be read are not overwritten either.
    bool written = !unreadable;
    if (written)
    {
        wxLogNull quiet;
        if (!config)
        {
            wxStringInputStream empty(wxEmptyString);
            config = std::make_unique<wxFileConfig>(empty, wxConvUTF8);
        }
        config->Write(key, value);
        const wxString dir = wxFileName(m_path).GetPath();
        if (!dir.empty() && !wxDirExists(dir))
            wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        // Written beside the file and renamed over it, so a failed write never
        // leaves half a configuration behind.
        wxTempFileOutputStream out(m_path);
        written = out.IsOk() && config->Save(out, wxConvUTF8) && out.Commit();
    }
    if (!written)
        Logger::Error(wxString::Format("Cannot write the configuration \"%s\"; %s", m_path, unsaved));
    return written;
}
