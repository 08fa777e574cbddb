#include "app/keyloomFrame.h"

#include <RtMidi.h>
#include <wx/cmndata.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include "app/AppIcon.h"
#include "app/Logger.h"
#include "file/RecoveryStore.h"
#include "midi/MidiMonitor.h"
#include "ui/MapFileDropTarget.h"

keyloomFrame::keyloomFrame(wxWindow* parent)
    : MainFrame(parent, wxID_ANY, "Keyloom", wxDefaultPosition, wxSize(812, 350),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    Logger::EnableFile();
    // KEYLOOM_LOG_FILE gives a test run a log of its own.
    wxString logFile;
    Logger::SetLogFile(wxGetEnv("KEYLOOM_LOG_FILE", &logFile) && !logFile.empty() ? logFile
                                                                                  : wxString("/tmp/keyloom.log"));

    m_portsPending = true;
    m_overwriteConfirmed = false;
    m_midiIn = nullptr;

    m_portChooser = PortChooser(m_rememberedPort.Load());
    // Only the idle-CPU benchmark turns the once-a-second port look off.
    m_pollingEnabled = !wxGetEnv("KEYLOOM_NO_PORT_POLLING", nullptr);
    m_monitorModel = std::make_unique<MidiMonitor>();
    StartMidiProcessing();
    CreateMidiInput();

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

    BuildActionCatalogue();
    UseThemeListColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED,
         [this](wxSysColourChangedEvent& event)
         {
             UseThemeListColours();
             RefreshList();
             event.Skip();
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
    RefreshList();
    SetDropTarget(new MapFileDropTarget(this));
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

void keyloomFrame::OnClose(wxCloseEvent& /*event*/)
{
    Destroy();
}

void keyloomFrame::OnExit(wxCommandEvent& event)
{
    Close(false);
    event.Skip();
}
