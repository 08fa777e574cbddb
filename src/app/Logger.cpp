#include "app/Logger.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/strconv.h>

#include "app/StateFolder.h"
#include "platform/Files.h"

Logger g_logger;

namespace
{
// The log is UTF-8 whatever the locale, so a line naming a file like
// "Bühne.bvmidi" keeps it; a name's stray bytes are shown by the
// private-use characters they were read as.
std::string Narrow(const wxString& text)
{
    return text.utf8_string();
}

// The log lives at a fixed name in a folder every user can write to, so the
// file is opened without following a link and without blocking on a planted
// FIFO, and only written when it is plainly the running user's own file.
// Returns -1 with the reason when the file is refused or cannot be opened.
int OpenOwnLogFile(const std::string& path, std::string& reason)
{
    Platform::FileHandle fd = Platform::NO_FILE;
    if (const int error = Platform::OpenToAppend(path, fd))
    {
        if (error == ELOOP)
            reason = "it is a symbolic link";
        else if (error == ENXIO)
            reason = "it is a FIFO";
        else
            reason = std::strerror(error);
        return Platform::NO_FILE;
    }
    Platform::FileInfo st;
    if (const int error = Platform::InfoOf(fd, st))
        reason = std::strerror(error);
    else if (!st.regular)
        reason = "it is not a regular file";
    else if (st.owner != Platform::EffectiveUser())
        reason = "it belongs to user " + std::to_string(st.owner);
    else if (st.links != 1)
        reason = "it has " + std::to_string(st.links) + " links";
    else if ((st.mode & 022) != 0) // the group's or others' write bit
        reason = "other users may write to it";
    else
        return fd;
    Platform::Close(fd);
    return Platform::NO_FILE;
}
} // namespace

void Logger::Log(LogLevel level, const wxString& text)
{
    if (level > m_level)
        return;
    MakeTimestamp();
    MakeLevelTag(level);
    if (m_consoleOutput)
        WriteToConsole(text);
    if (m_fileOutput)
        WriteToFile(text);
}

wxString Logger::FormatTimestamp(const std::tm& local)
{
    return wxString::Format("%04d-%02d-%02d_%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec);
}

wxString Logger::LevelTag(LogLevel level)
{
    switch (level)
    {
    case LogLevels::Error:
        return "ERROR";
    case LogLevels::Warn:
        return "WARN ";
    case LogLevels::Info:
        return "INFO ";
    case LogLevels::Debug:
        return "DEBUG";
    default:
        return wxString::Format("%03d  ", level);
    }
}

void Logger::MakeTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_timestamp = FormatTimestamp(local);
}

void Logger::MakeLevelTag(LogLevel level)
{
    m_levelTag = LevelTag(level);
}

void Logger::WriteToConsole(const wxString& text)
{
    const std::string line = Narrow(m_timestamp) + ' ' + Narrow(m_levelTag) + ' ' + Narrow(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Standard output to a pipe or file is block buffered: a line that waits
    // there is lost with a crash and shows up late in a terminal log.
    std::fflush(stdout);
}

// When the file cannot be opened (or is not one we trust) the line goes to the
// fallback file, or else its file part is dropped: the same line has already
// gone to standard output.
void Logger::WriteToFile(const wxString& text)
{
    const int fd = OpenLogFile();
    if (fd < 0)
        return;
    const std::string line = Narrow(m_timestamp) + ' ' + Narrow(m_levelTag) + ' ' + Narrow(text) + '\n';
    Platform::WriteAll(fd, line);
    Platform::Close(fd);
}

// The file this line goes to, opened for appending, or -1. Where the log goes
// instead of the named file, and why, is said on the console once, not with
// every line.
int Logger::OpenLogFile()
{
    if (m_fileName.empty())
        return -1;
    std::string reason;
    if (m_onFallback)
        return OpenFallbackFile(reason);
    const int fd = OpenOwnLogFile(Narrow(m_fileName), reason);
    if (fd >= 0)
        return fd;
    const std::string note = "Log file " + Narrow(m_fileName) + " not used: " + reason;
    if (m_fallbackFileName.empty() || m_fallbackFileName == m_fileName)
    {
        ReportFileNote(note);
        return -1;
    }
    m_onFallback = true;
    const std::string fallback = Narrow(m_fallbackFileName);
    const int fallbackFd = OpenFallbackFile(reason);
    ReportFileNote(note + (fallbackFd >= 0 ? "; the log goes to " + fallback : "; nor " + fallback + ": " + reason));
    return fallbackFd;
}

int Logger::OpenFallbackFile(std::string& reason) const
{
    const std::string path = Narrow(m_fallbackFileName);
    const size_t slash = path.rfind('/');
    int error = 0;
    if (slash != std::string::npos && slash > 0 && !MakePrivateFolders(path.substr(0, slash), error))
    {
        reason = std::strerror(error);
        return -1;
    }
    return OpenOwnLogFile(path, reason);
}

void Logger::ReportFileNote(const std::string& note)
{
    if (m_fileRefusalReported || !m_consoleOutput)
        return;
    m_fileRefusalReported = true;
    const std::string line = Narrow(m_timestamp) + ' ' + Narrow(LevelTag(LogLevels::Warn)) + ' ' + note + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Logger::LogToFileOnly(LogLevel level, const wxString& text)
{
    if (level > m_level || !m_fileOutput)
        return;
    MakeTimestamp();
    MakeLevelTag(level);
    WriteToFile(text);
}

void Logger::Error(const wxString& text) { g_logger.Log(LogLevels::Error, text); }
void Logger::Warn(const wxString& text) { g_logger.Log(LogLevels::Warn, text); }
void Logger::Info(const wxString& text) { g_logger.Log(LogLevels::Info, text); }
void Logger::Debug(const wxString& text) { g_logger.Log(LogLevels::Debug, text); }
void Logger::DebugToFile(const wxString& text) { g_logger.LogToFileOnly(LogLevels::Debug, text); }
void Logger::SetGlobalLevel(LogLevel level) { g_logger.SetLevel(level); }
void Logger::EnableConsole() { g_logger.SetConsoleOutput(true); }
void Logger::DisableConsole() { g_logger.SetConsoleOutput(false); }
void Logger::EnableFile() { g_logger.SetFileOutput(true); }
void Logger::DisableFile() { g_logger.SetFileOutput(false); }
void Logger::SetLogFile(const wxString& path) { g_logger.SetFileName(path); }
void Logger::SetFallbackLogFile(const wxString& path) { g_logger.SetFallbackFileName(path); }
