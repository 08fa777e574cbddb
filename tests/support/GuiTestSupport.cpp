#include "GuiTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/dir.h>
#include <wx/utils.h>

#include "app/Logger.h"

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
    wxMenu* menu = frame->m_mainMenu;
    int id = menu->FindItem(label);
    if (id == wxNOT_FOUND)
    {
        menu = frame->m_viewMenu;
        id = menu->FindItem(label);
    }
    if (id == wxNOT_FOUND)
    {
        ADD_FAILURE() << "no menu item " << label.utf8_string();
        return;
    }
    menu->SendEvent(id);
}

FramePeer* MakeFrame()
{
    auto* frame = new FramePeer(nullptr);
    // One log per test process: the plain and sanitizer builds run side by side.
    Logger::SetLogFile(wxString::Format("%s/keyloom-gui-test-%d.log", wxFileName::GetTempDir(), int(getpid())));
    frame->Show(true);
    Pump(std::chrono::milliseconds(20));
    return frame;
}

void DestroyFrame(FramePeer*& frame)
{
    if (!frame)
        return;
    wxWindow* window = frame;
    frame->Destroy();
    frame = nullptr;
    WaitFor([window] {
        wxTheApp->ProcessIdle();
        return !wxPendingDelete.Member(window);
    });
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/keyloom-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? wxString(made) : wxString();
}

TempDir::~TempDir()
{
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}
