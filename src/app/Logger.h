// The process-wide log: one time-stamped line per message, on standard output
// and appended to a file. GUI-free; used from the GUI thread only, since the
// working fields are shared between calls.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include <wx/string.h>

using LogLevel = int32_t;

namespace LogLevels
{
inline constexpr LogLevel Error = 0;
inline constexpr LogLevel Warn = 10;
inline constexpr LogLevel Info = 20;
inline constexpr LogLevel Debug = 40;
} // namespace LogLevels

class Logger
{
public:
    void SetLevel(LogLevel level) { m_level = level; }
    void SetConsoleOutput(bool on) { m_consoleOutput = on; }
    void SetFileOutput(bool on) { m_fileOutput = on; }
    void SetFileName(const wxString& path)
    {
        m_fileName = path;
        m_onFallback = false;
    }
    // Where the log goes instead when that file is refused, as the shared
    // /tmp/keyloom.log is when another user ran first: the user's own state
    // folder, made when first needed. Empty for none.
    void SetFallbackFileName(const wxString& path) { m_fallbackFileName = path; }

    void Log(LogLevel level, const wxString& text);
    // For what only matters when tracing a fault after the fact (the MIDI
    // libraries' own notes): the file gets it, the terminal stays quiet.
    void LogToFileOnly(LogLevel level, const wxString& text);

    // Pure formatting, kept apart so the line layout can be checked for any date.
    static wxString FormatTimestamp(const std::tm& local);
    static wxString LevelTag(LogLevel level);

    static void Error(const wxString& text);
    static void Warn(const wxString& text);
    static void Info(const wxString& text);
    static void Debug(const wxString& text);
    static void DebugToFile(const wxString& text);
    static void SetGlobalLevel(LogLevel level);
    static void EnableConsole();
    static void DisableConsole();
    static void EnableFile();
    static void DisableFile();
    static void SetLogFile(const wxString& path);
    static void SetFallbackLogFile(const wxString& path);

private:
    void MakeTimestamp();
    void MakeLevelTag(LogLevel level);
    void WriteToConsole(const wxString& text);
    void WriteToFile(const wxString& text);
    int OpenLogFile();
    int OpenFallbackFile(std::string& reason) const;
    void ReportFileNote(const std::string& note);

    bool m_consoleOutput = true;
    bool m_fileOutput = false;
    wxString m_fileName;
    wxString m_fallbackFileName;
    bool m_onFallback = false; // the file was refused: the fallback takes the rest of the run
    wxString m_timestamp;
    wxString m_levelTag;
    LogLevel m_level = LogLevels::Debug;
    bool m_fileRefusalReported = false; // the console hears once per run why the file stays empty
};

extern Logger g_logger;
