#include "ui/mainframe/keyloomFrame.h"

#include <algorithm>
#include <memory>

#include <wx/display.h>

#include <wx/cmndata.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "app/Logger.h"
#include "app/StateFolder.h"
#include "app/window/AppIcon.h"
#include "file/RecoveryKeeper.h"
#include "file/RecoveryStore.h"
#include "midi/MidiMonitor.h"
#include "midi/window/MidiWakeUp.h"
#include "platform/System.h"
#include "ui/MapFileDropTarget.h"

keyloomFrame::keyloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Keyloom", wxDefaultPosition, wxSize(812, 350),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    Logger::EnableFile();
    // KEYLOOM_LOG_FILE gives a test run a log of its own.
    wxString logFile;
    Logger::SetLogFile(wxGetEnv("KEYLOOM_LOG_FILE", &logFile) && !logFile.empty()
                           ? logFile
                           : wxString::FromUTF8(Platform::SharedTempFolder()) + "/keyloom.log");
    // The shared file belongs to whoever ran first; every other user's log
    // goes to their own state folder.
    Logger::SetFallbackLogFile(KeyloomStateFolder() + "/keyloom.log");

    m_monitorModel = std::make_unique<MidiMonitor>();
    StartMidiProcessing();
    StartLights();
    // The MIDI services' probe (a JACK client alone takes longer than the
    // rest of the start) and the configuration read wait until the list has
    // been drawn once, so the window is on the screen first; until then there
    // is no port to show anyway. A window that is not drawn (hidden at start)
    // starts them at the housekeeping timer's first tick.
    // The window manager's icon too: decoding it is a moment of the start the
    // window's own first drawing need not wait for.
    NoteFirstListPaint(
        [this]
        {
            CallAfter(
                [this]
                {
                    ShowWindowIcon();
                    StartMidiInput();
                });
        });

    BuildActionCatalogue();
    UseThemeListColours();
    // None of these paints its own background, so the theme draws it without
    // a drawing context made for an erase nobody handles: every redraw of a
    // learned row passes through them.
    for (wxWindow* window : std::initializer_list<wxWindow*>{this, m_topSpacerPanel, m_entryPanel,
                                                             m_modeBlankPanel, m_modePanel, m_statusBar})
        window->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    Bind(wxEVT_SYS_COLOUR_CHANGED,
         [this](wxSysColourChangedEvent& event)
         {
             UseThemeListColours();
             RefreshList();
             event.Skip();
         });
    m_mapGrid->Bind(wxEVT_SIZE,
                    [this](wxSizeEvent& event)
                    {
                        event.Skip();
                        // After the grid has laid out its own windows.
                        CallAfter([this] { FitActionColumn(); });
                    });
    // The selected row's colours follow whether this window is the active one.
    Bind(wxEVT_ACTIVATE,
         [this](wxActivateEvent& event)
         {
             m_mapGrid->GetGridWindow()->Refresh();
             event.Skip();
         });
    StartRecovery();
    NewMap();
    SetDropTarget(new MapFileDropTarget(this));
    FitToWorkArea();
    // Tab and Shift+Tab stop on the grid itself, which a screen reader knows
    // only as a nameless panel: the keyboard goes on into its cell area, the
    // table of rows a reader reads and follows.
    m_mapGrid->Bind(wxEVT_SET_FOCUS,
                    [this](wxFocusEvent& event)
                    {
                        if (event.GetEventObject() == m_mapGrid)
                            m_mapGrid->GetGridWindow()->SetFocus();
                        event.Skip();
                    });
    // The keyboard starts in the list, the window's content: arrows choose
    // an entry, Enter sets its action, Delete removes it.
    m_mapGrid->SetFocus();
}

keyloomFrame::~keyloomFrame()
{
    // Closing the port first stops the library's callbacks before the queue
    // they write into goes away with this window, and the wake-up after it.
    CloseMidiInput();
    StopMidiProcessing();
    // The writer thread outlives this body for a moment.
    if (m_recovery)
        m_recovery->SetOnFailureChange({});
}

void keyloomFrame::ShowWindowIcon()
{
    // Registering the handlers twice only logs noise when a second window is built.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    wxMemoryInputStream iconStream(KEYLOOM_ICON_PNG, KEYLOOM_ICON_PNG_SIZE);
    const wxImage iconImage(iconStream, wxBITMAP_TYPE_PNG);
    if (iconImage.IsOk())
    {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(iconImage));
        SetIcon(icon);
    }
}

void keyloomFrame::NoteFirstListPaint(std::function<void()> done)
{
    wxWindow* cells = m_mapGrid->GetGridWindow();
    auto pending = std::make_shared<std::function<void()>>(std::move(done));
    cells->Bind(wxEVT_PAINT,
                [this, pending](wxPaintEvent& event)
                {
                    event.Skip();
                    if (!*pending)
                        return;
                    // After the grid's own handler has drawn the cells.
                    CallAfter(std::move(*pending));
                    *pending = nullptr;
                });
}

// The window's smallest and first sizes never pass the screen's work area,
// whatever the scale: at twice the size on a small screen the menu and the
// port choice would be out of reach.
void keyloomFrame::FitToWorkArea()
{
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    if (area.IsEmpty())
        return;
    const wxSize wanted = GetMinSize();
    SetMinSize(wxSize(std::min(wanted.x, area.width), std::min(wanted.y, area.height)));
    const wxSize size = GetSize();
    if (size.x > area.width || size.y > area.height)
        SetSize(wxSize(std::min(size.x, area.width), std::min(size.y, area.height)));
    Centre(wxBOTH);
}

void keyloomFrame::OnClose(wxCloseEvent& /*event*/)
{
    Destroy();
}

void keyloomFrame::OnExit(wxCommandEvent& event)
{
    Close(false);
    event.Skip();
}
