// The last MIDI input port the user picked, and whether the controllers'
// lights are on ("Light mapped controls"), kept between runs in the user's
// configuration file (wxFileConfig format, UTF-8): $XDG_CONFIG_HOME/keyloom,
// or ~/.config/keyloom. Read once at start, written when the user picks a
// port. GUI-free (wxBase only); problems are one log line each and never
// stop the editor: a configuration that cannot be read is as good as none.
#pragma once

#include <wx/string.h>

class RememberedPort
{
public:
    static constexpr const char* PORT_KEY = "MidiPort";
    static constexpr const char* LIGHTS_KEY = "LightMappedControls";

    // Where the configuration lives for this user and environment.
    static wxString ConfigPath();

    explicit RememberedPort(const wxString& path = ConfigPath()) : m_path(path) {}

    // The remembered name, empty when there is none. A missing file is no
    // error; one that cannot be read gives one log line.
    wxString Load() const;
    // Keeps `name`, and any other settings in the file. Returns false, with
    // one log line, when the file cannot be written.
    bool Save(const wxString& name) const;

    // "Light mapped controls": off unless the user turned it on.
    bool LoadLights() const;
    bool SaveLights(bool on) const;

    const wxString& Path() const { return m_path; }

private:
    bool Write(const char* key, const wxString& value, const char* unsaved) const;
    wxString m_path;
};
