// The main window's operations on the map state that also touch the window.
#include "app/window/keyloomFrame.h"
#include "map/ActionCatalogue.h"

#include <algorithm>
#include <vector>

#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "app/Logger.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"


void keyloomFrame::NewMap()
{
    // One step that Undo takes back; an empty map without a file stays as it is.
    ReplacedMap replaced = UnsavedMapToKeep();
    if (m_editor.New())
        KeepReplacedMap(replaced);
    m_fileStamp = FileStamp();
    ForgetMidiPairing();
    ShowEditState();
}

keyloomFrame::ReplacedMap keyloomFrame::UnsavedMapToKeep() const
{
    ReplacedMap replaced;
    if (m_editor.WantsRecoveryCopy())
    {
        replaced.map = std::make_unique<MidiMap>(m_editor.Map());
        replaced.sourcePath = m_editor.FilePath();
    }
    return replaced;
}

void keyloomFrame::KeepReplacedMap(const ReplacedMap& replaced)
{
    if (!replaced.map)
        return;
    // The undo history goes with the window: without this the map New or a
    // load replaced would be gone after Exit.
    if (m_recovery && m_recovery->KeepReplaced(*replaced.map, replaced.sourcePath))
    {
        Logger::Info(wxString::Format("The replaced map's unsaved changes (%d entries) were kept in %s",
                                      static_cast<int>(replaced.map->Count()), m_recovery->Folder()));
        m_pendingNote = "The replaced map's unsaved changes were kept in " + m_recovery->Folder();
    }
    else
    {
        const wxString why = m_recovery ? m_recovery->ErrorText() : wxString("no recovery folder");
        Logger::Error("The replaced map's unsaved changes could not be kept: " + why);
        m_pendingNote = "The replaced map's unsaved changes could not be kept: " + why;
    }
}

void keyloomFrame::ShowNote(const wxString& text)
{
    m_midi->NoteShown();
    m_statusBar->SetStatusText(text, 2);
}

void keyloomFrame::ShowRecoveryFailure(const wxString& text)
{
    if (!text.empty())
    {
        if (m_statusBar->GetStatusText(2) != text)
            ShowNote(text);
    }
    else if (!m_recoveryFailureShown.empty() && m_statusBar->GetStatusText(2) == m_recoveryFailureShown)
        m_statusBar->SetStatusText(wxEmptyString, 2);
    m_recoveryFailureShown = text;
}

void keyloomFrame::ForgetMidiPairing()
{
    m_intake.ForgetLastMessage();
    m_midi->Events().Discard();
}

void keyloomFrame::SetFilePath(const wxString& path)
{
    m_editor.SetFilePath(path);
    m_statusBar->SetStatusText(path, 0);
}

void keyloomFrame::ShowEditState()
{
    m_statusBar->SetStatusText(m_editor.FilePath(), 0);
    // Kept until the list's rebuild that follows a replacement, which shows it again.
    if (!m_pendingNote.empty())
        ShowNote(m_pendingNote);
    m_statusBar->SetStatusText(m_editor.IsModified() ? "Unsaved changes" : "", 1);
    const wxString title = WindowTitle(m_editor.FilePath(), m_editor.IsModified());
    if (GetTitle() != title)
        SetTitle(title);
    m_undoItem->Enable(m_editor.CanUndo());
    m_redoItem->Enable(m_editor.CanRedo());
    ShowConflictMarks();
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

bool keyloomFrame::OfferRecovery()
{
    if (!m_recovery)
        return false;
    bool restored = false;
    const std::vector<RecoveryCopy> orphans = m_recovery->FindOrphans();
    // One question per copy, newest first. "Later" leaves a copy where it
    // is, so it is offered again at the next start.
    for (const RecoveryCopy& copy : orphans)
    {
        const wxString kept = wxDateTime(static_cast<time_t>(copy.keptAt)).Format("%Y-%m-%d %H:%M:%S");
        const wxString source = copy.sourcePath.empty() ? wxString("a new map that was never saved") : copy.sourcePath;
        wxMessageDialog question(this,
                                 wxString::Format("Keyloom ended with unsaved changes: %d entries, kept %s, from %s.\n"
                                                  "Do you want to restore them?",
                                                  static_cast<int>(copy.entryCount), kept, source),
                                 "Unsaved changes found", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
        question.SetYesNoCancelLabels(wxID_YES, wxID_NO, "&Later");
        const int answer = question.ShowModal();
        if (answer == wxID_CANCEL)
        {
            m_recovery->Leave(copy);
            continue;
        }
        if (answer != wxID_YES)
        {
            if (m_recovery->KeepAside(copy))
                m_pendingNote = "Unsaved changes kept aside in " + m_recovery->Folder();
            else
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
        // A copy restored earlier in this round is not lost to a later one.
        ReplacedMap replaced = UnsavedMapToKeep();
        m_editor.Adopt(map, sourcePath);
        KeepReplacedMap(replaced);
        m_fileStamp = FileStamp();
        ForgetMidiPairing();
        ShowWholeMap();
        restored = true;
    }
    // Said now, and again after a file opened next has rebuilt the list.
    if (!m_pendingNote.empty())
        ShowNote(m_pendingNote);
    return restored;
}

void keyloomFrame::StartRecovery()
{
    m_recovery = std::make_unique<RecoveryStore>(KeyloomStateFolder());
    // The writer's failures reach the log and the status bar from this
    // thread, which owns both; nothing runs while all is well.
    m_recovery->SetOnFailureChange([this] { CallAfter(&keyloomFrame::ShowRecoveryState); });
    if (!m_recovery->Start())
        Logger::Error("Unsaved changes cannot be kept for recovery: " + m_recovery->ErrorText());
}

void keyloomFrame::ShowRecoveryState()
{
    if (!m_recovery)
        return;
    const wxString failure = m_recovery->TakeFailure();
    if (!failure.empty())
        Logger::Error("The unsaved changes could not be kept for recovery: " + failure);
    // Shown for as long as it lasts: a technician who learns on with a full
    // disk must know that a crash now would cost the new entries.
    const wxString current = m_recovery->CurrentFailure();
    ShowRecoveryFailure(current.empty() ? wxString() : "Recovery copy not written: " + current);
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
