// The main window's operations on the map state that also touch the window.
#include "app/keyloomFrame.h"
#include "map/ActionCatalogue.h"

#include <algorithm>
#include <vector>

#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "app/Logger.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"

namespace
{
// The recovery writer's failures reach the log from here: the log belongs to
// the GUI thread.
class RecoveryTimer : public wxTimer
{
public:
    explicit RecoveryTimer(RecoveryStore& store) : m_store(store) {}
    void Notify() override
    {
        const wxString failure = m_store.TakeFailure();
        if (!failure.empty())
            Logger::Error("The unsaved changes could not be kept for recovery: " + failure);
    }

private:
    RecoveryStore& m_store;
};
} // namespace

void keyloomFrame::NewMap()
{
    // One step that Undo takes back; an empty map without a file stays as it is.
    m_editor.New();
    m_overwriteConfirmed = true;
    ForgetMidiPairing();
    ShowEditState();
}

void keyloomFrame::ForgetMidiPairing()
{
    m_intake.ForgetLastMessage();
    m_midiQueue.Discard();
}

void keyloomFrame::SetFilePath(const wxString& path)
{
    m_editor.SetFilePath(path);
    m_statusBar->SetStatusText(path, 0);
}

void keyloomFrame::ShowEditState()
{
    m_statusBar->SetStatusText(m_editor.FilePath(), 0);
    m_statusBar->SetStatusText(m_editor.IsModified() ? "Unsaved changes" : "", 1);
    m_undoItem->Enable(m_editor.CanUndo());
    m_redoItem->Enable(m_editor.CanRedo());
    if (!m_recovery)
        return;
    if (m_editor.WantsRecoveryCopy())
        m_recovery->Keep(m_editor.Map(), m_editor.FilePath());
    else
        m_recovery->Remove();
}

void keyloomFrame::ShowWholeMap()
{
    RefreshList();
    ShowEditState();
}

void keyloomFrame::Undo()
{
    if (m_editor.Undo())
        ShowWholeMap();
}

void keyloomFrame::Redo()
{
    if (m_editor.Redo())
        ShowWholeMap();
}

void keyloomFrame::OnUndo(wxCommandEvent& event)
{
    Undo();
    event.Skip();
}

void keyloomFrame::OnRedo(wxCommandEvent& event)
{
    Redo();
    event.Skip();
}

void keyloomFrame::OfferRecovery()
{
    if (!m_recovery)
        return;
    const std::vector<RecoveryCopy> orphans = m_recovery->FindOrphans();
    // One question: the newest copy. Older ones are kept aside unasked, so
    // they stay on the disk without being offered again at every start.
    for (size_t i = 0; i < orphans.size(); ++i)
    {
        const RecoveryCopy& copy = orphans[i];
        if (i + 1 < orphans.size())
        {
            if (!m_recovery->KeepAside(copy))
                Logger::Error("The recovered copy " + copy.copyPath + " could not be kept aside");
            continue;
        }
        const wxString kept = wxDateTime(static_cast<time_t>(copy.keptAt)).Format("%Y-%m-%d %H:%M:%S");
        const wxString source = copy.sourcePath.empty() ? wxString("a new map that was never saved") : copy.sourcePath;
        wxMessageDialog question(this,
                                 wxString::Format("Keyloom ended with unsaved changes: %d entries, kept %s, from %s.\n"
                                                  "Do you want to restore them?",
                                                  static_cast<int>(copy.entryCount), kept, source),
                                 "Unsaved changes found", wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION);
        if (question.ShowModal() != wxID_YES)
        {
            if (!m_recovery->KeepAside(copy))
                Logger::Error("The recovered copy " + copy.copyPath + " could not be kept aside");
            continue;
        }
        MidiMap map;
        wxString sourcePath;
        if (!m_recovery->Restore(copy, map, sourcePath))
        {
            Logger::Error("The recovered copy " + copy.copyPath + " could not be read");
            continue;
        }
        m_editor.Adopt(map, sourcePath);
        // Save writes to the file the changes came from, as it would have.
        m_overwriteConfirmed = true;
        ForgetMidiPairing();
        ShowWholeMap();
    }
}

void keyloomFrame::StartRecovery()
{
    m_recovery = std::make_unique<RecoveryStore>(KeyloomStateFolder());
    if (!m_recovery->Start())
        Logger::Error("Unsaved changes cannot be kept for recovery: " + m_recovery->ErrorText());
    m_recoveryTimer = std::make_unique<RecoveryTimer>(*m_recovery);
    m_recoveryTimer->Start(500, wxTIMER_CONTINUOUS);
}

void keyloomFrame::BuildActionCatalogue()
{
    FillActionCatalogue(m_buttonActions, m_faderActions);

    // The editor's action field shows any name on offer whole; only a longer
    // one from a file is shortened (its tooltip has it whole).
    wxString widestName;
    int widest = -1;
    for (const wxArrayString* names : {&m_buttonActions, &m_faderActions})
        for (const wxString& name : *names)
        {
            const int width = m_actionValue->GetTextExtent(name).GetWidth();
            if (width > widest)
            {
                widest = width;
                widestName = name;
            }
        }
    const wxString shown = m_actionValue->GetLabel();
    m_actionValue->SetLabel(widestName);
    m_actionValue->InvalidateBestSize();
    m_actionValue->SetMinSize(m_actionValue->GetBestSize());
    m_actionValue->SetLabel(shown);
    m_entryPanel->Layout();
    Layout();
}
