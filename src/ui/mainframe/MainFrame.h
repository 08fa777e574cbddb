// Layout of the main window: builds every control, sizer, the menu, the
// status bar and the MIDI housekeeping timer, and wires each event to a virtual handler
// that only skips. It holds no program state; keyloomFrame adds behaviour.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "ui/RadioGroup.h"

// Gives every menu, control and timer event a protected virtual handler whose default body passes
// the event on, so the class works without a subclass. keyloomFrame overrides each handler and
// reaches the controls directly through the protected pointers. Renaming a handler or control here
// therefore means changing the subclass too.
class MainFrame : public wxFrame
{
public:
    // keyloomFrame passes its title, size and style explicitly, so changing these defaults alone
    // leaves the main window as it was.
    MainFrame(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Keyloom",
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(812, 350),
              long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);
    ~MainFrame() override;

protected:
    wxMenuBar* m_menuBar;
    wxMenu* m_mainMenu;
    wxMenu* m_editMenu;
    wxMenuItem* m_undoItem;
    wxMenuItem* m_redoItem;
    wxMenu* m_viewMenu;
    wxMenuItem* m_lightsItem;
    wxChoice* m_portChoice;
    wxPanel* m_topSpacerPanel;
    // Row i shows map entry i and its label reads i + 1. Painting and keyboard focus belong to the
    // inner GetGridWindow(), not to the grid itself.
    wxGrid* m_mapGrid;
    wxPanel* m_entryPanel;
    wxStaticText* m_channelCaption;
    wxStaticText* m_channelValue;
    wxButton* m_deleteButton;
    wxStaticText* m_noteCaption;
    wxStaticText* m_noteValue;
    wxStaticText* m_noteNameValue;
    wxStaticText* m_actionCaption;
    wxStaticText* m_actionValue;
    wxButton* m_setActionButton;
    wxPanel* m_modeBlankPanel;
    wxPanel* m_modePanel;
    RadioGroup* m_modeRadio;
    wxPanel* m_directionPanel;
    RadioGroup* m_directionRadio;
    // Held by value because a timer is no window and has no parent to delete it; its destructor
    // stops it.
    wxTimer m_midiTimer;
    wxStatusBar* m_statusBar;

    // wxFrame::CreateStatusBar calls this hook and installs the bar it returns. During this
    // class's constructor a further override in a subclass would not be reached.
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

    virtual void OnActivate(wxActivateEvent& event) { event.Skip(); }
    // Skipping leads to the wxWidgets default, which destroys the window. The override in
    // keyloomFrame calls Destroy() itself and does not skip.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnNew(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLoad(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveAs(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrint(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExportOverview(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRefreshMidi(wxCommandEvent& event) { event.Skip(); }
    // The override builds a three-byte message row: channel 2 with note 60 gives status 0x92 and
    // data 60.
    virtual void OnSimulateKey(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAbout(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExit(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPortSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMidiMonitor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLightMappedControls(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGridCellClick(wxGridEvent& event) { event.Skip(); }
    virtual void OnGridSelectCell(wxGridEvent& event) { event.Skip(); }
    virtual void OnDeleteClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSetActionClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void OnModeSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDirectionSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMidiTimer(wxTimerEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGridKey(wxKeyEvent& event) { event.Skip(); }
    virtual void OnLearnForAction(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLearnSeries(wxCommandEvent& event) { event.Skip(); }
    // The override finds the row from the vertical position alone, so cells and row labels share a
    // tooltip; below the last row it is removed.
    virtual void OnGridMotion(wxMouseEvent& event) { event.Skip(); }
    // Arrives before the focused control sees the key, so an override that does not skip keeps the
    // key from that control.
    virtual void OnCharHook(wxKeyEvent& event) { event.Skip(); }
};
