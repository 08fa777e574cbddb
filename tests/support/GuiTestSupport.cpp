#include "GuiTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "app/Logger.h"
#include "file/RecoveryKeeper.h"
#include "file/RecoveryStore.h"

int32_t FramePeer::SelectedIndex() const
{
    const wxArrayInt rows = m_mapGrid->GetSelectedRows();
    if (rows.empty())
        return -1;
    return rows.size() == 1 ? rows[0] : -2;
}

void FramePeer::AdoptMap(const MidiMap& map)
{
    // A test's map is put in place here, not replaced by a user: the map it
    // replaces is nobody's unsaved work to keep, only the new one is.
    const bool keeping = m_recoveryKeeper != nullptr;
    m_recoveryKeeper.reset();
    m_editor.Adopt(map, m_editor.FilePath());
    if (keeping)
    {
        m_recoveryKeeper = std::make_unique<RecoveryKeeper>(m_editor, *m_recovery);
        if (m_editor.WantsRecoveryCopy())
            m_recovery->Keep(m_editor.Map(), m_editor.FilePath());
    }
}

void FramePeer::SetMap(const MidiMap& map)
{
    AdoptMap(map);
    ShowChanges(true);
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond())
    {
        if (std::chrono::steady_clock::now() >= end)
            return cond();
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Pump(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChooseMenu(FramePeer* frame, const wxString& label)
{
    for (wxMenu* menu : {frame->m_mainMenu, frame->m_editMenu, frame->m_viewMenu})
    {
        const int id = menu->FindItem(label);
        if (id != wxNOT_FOUND)
        {
            menu->SendEvent(id);
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << label.utf8_string();
}

wxString TestLogFile()
{
    // One log per test process, in the process's own home folder (see
    // GuiTestMain.cpp), which goes when the process ends.
    wxString file;
    if (wxGetEnv("KEYLOOM_LOG_FILE", &file) && !file.empty())
        return file;
    return wxString::Format("%s/keyloom-gui-test-%d.log", wxFileName::GetTempDir(), int(getpid()));
}

// The standard library rather than wxGetCwd: a folder removed under the
// process must not raise the toolkit's error box.
FrameTest::FrameTest(bool openAtSetUp) : m_openAtSetUp(openAtSetUp)
{
    std::error_code error;
    m_startFolder = std::filesystem::current_path(error).string();
}

void FrameTest::SetUp()
{
    // A state folder of its own: copies that one test's windows leave behind
    // (a map replaced by New, a window closed with changes) are never offered
    // in another test.
    SetEnv("XDG_STATE_HOME", m_stateFolder.Path().c_str());
    if (m_openAtSetUp)
        OpenFrame();
}

void FrameTest::TearDown()
{
    while (!m_frames.empty())
    {
        FramePeer* frame = m_frames.back();
        CloseFrame(frame);
    }
    m_frame = nullptr;
    // The file dialogs move the working folder, often into a scratch folder
    // that is gone by now.
    std::error_code error;
    if (!m_startFolder.empty())
        std::filesystem::current_path(m_startFolder, error);
    while (!m_env.empty())
        m_env.pop_back();
}

FramePeer* FrameTest::OpenFrame()
{
    auto* frame = new FramePeer(nullptr);
    Logger::SetLogFile(TestLogFile());
    frame->Show(true);
    Pump(std::chrono::milliseconds(20));
    // As the user finds it: drawn, and its MIDI input started after that.
    WaitFor([frame] { return frame->MidiStarted(); }, std::chrono::seconds(3));
    m_frames.push_back(frame);
    if (!m_frame)
        m_frame = frame;
    return frame;
}

void FrameTest::CloseFrame(FramePeer*& frame)
{
    FramePeer* const closing = frame;
    FrameGone(frame);
    if (!closing)
        return;
    wxWindow* window = closing;
    closing->Destroy();
    WaitFor([window] {
        wxTheApp->ProcessIdle();
        return !wxPendingDelete.Member(window);
    });
}

void FrameTest::FrameGone(FramePeer*& frame)
{
    // `frame` may be m_frame itself, which is cleared here.
    FramePeer* const gone = frame;
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), gone), m_frames.end());
    if (m_frame == gone)
        m_frame = nullptr;
    frame = nullptr;
}

void FrameTest::SetEnv(const std::string& name, const char* value)
{
    m_env.push_back(std::make_unique<ScopedEnv>(name, value));
}

void FrameTest::Press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}
