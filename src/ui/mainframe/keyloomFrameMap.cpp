// The main window's operations on the map state that also touch the window.
#include "ui/mainframe/keyloomFrame.h"
#include "map/ActionCatalogue.h"

#include <vector>

#include <wx/control.h>
#include <wx/datetime.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "app/Logger.h"
#include "app/StateFolder.h"
#include "file/FilePaths.h"
#include "file/RecoveryKeeper.h"
#include "file/RecoveryStore.h"
#include "ui/ShorteningStatusBar.h"
#include "ui/WidestText.h"

void keyloomFrame::NewMap()
{
    // One step that Undo takes back; an empty map without a file stays as
    // it is. A map with unsaved changes is kept for recovery by the layer's
    // subscriber before it goes.
    m_editor.New();
    ForgetMidiPairing();
    // The list starts over even when nothing was replaced, and with it the
    // notes about the map that was there.
    ShowChanges(true);
}

void keyloomFrame::ShowNote(const wxString& text)
{
    m_notes.ShowNote(text);
    m_statusBar->SetStatusText(text, 2);
}

void keyloomFrame::ShowFeedback(const wxString& text)
{
    m_notes.ShowFeedback(text);
    m_statusBar->SetStatusText(text, 2);
    ScheduleHousekeeping();
}

void keyloomFrame::ClearNote()
{
    m_notes.Clear();
    m_statusBar->SetStatusText(wxEmptyString, 2);
}

void keyloomFrame::ShowRecoveryFailure(const wxString& text)
{
    // A path deep in the state folder would push the reason out of the line:
    // the note gives the reason first and the path after it, where the line
    // is cut, and its tooltip (and the log) the whole text as it came.
    const wxString shown = WithPathsLast(text);
    if (!text.empty())
    {
        if (m_notes.Text() != shown)
        {
            m_notes.ShowNote(shown);
            if (auto* shortening = dynamic_cast<ShorteningStatusBar*>(m_statusBar))
                shortening->SetShortenedText(shown, text, 2);
            else
                m_statusBar->SetStatusText(shown, 2);
        }
    }
    else if (!m_recoveryFailureShown.empty() && m_notes.Text() == m_recoveryFailureShown)
        ClearNote();
    m_recoveryFailureShown = shown;
}

void keyloomFrame::ForgetMidiPairing()
{
    m_intake.ForgetLastMessage();
    m_midi->Events().Discard();
    // The actions waited for were meant for the map that went.
    if (m_pendingLearning.Active())
    {
        const wxString note =
            m_pendingLearning.IsSeries()
                ? wxString::Format(_("The series ended at %s: another map came in"), m_pendingLearning.Current())
                : wxString::Format(_("Learning for %s ended: another map came in"), m_pendingLearning.Current());
        m_pendingLearning.Stop();
        // Said again after the list's rebuild, with what became of the old map.
        m_pendingNote = m_pendingNote.empty() ? note : m_pendingNote + "; " + note;
        ShowNote(m_pendingNote);
    }
}

void keyloomFrame::SetFilePath(const wxString& path)
{
    m_editor.SetFilePath(path);
    m_statusBar->SetStatusText(path, 0);
}

void keyloomFrame::ShowEditState()
{
    if (m_statusBar->GetStatusText(0) != m_editor.FilePath())
        m_statusBar->SetStatusText(m_editor.FilePath(), 0);
    // Kept until the list's rebuild that follows a replacement, which shows it again.
    if (!m_pendingNote.empty())
        ShowNote(m_pendingNote);
    m_statusBar->SetStatusText(m_editor.IsModified() ? _("Unsaved changes") : "", 1);
    const wxString title = WindowTitle(m_editor.FilePath(), m_editor.IsModified());
    if (GetTitle() != title)
        SetTitle(title);
    ShowStepNames();
    ShowConflictMarks();
}

// The Edit menu names the step each item would undo or redo; with none the
// items read as plain "Undo" and "Redo".
void keyloomFrame::ShowStepNames()
{
    const wxString undo = m_editor.UndoName();
    const wxString redo = m_editor.RedoName();
    const wxString undoLabel =
        undo.empty() ? _("&Undo\tCtrl+Z") : wxString::Format(_("&Undo %s\tCtrl+Z"), wxControl::EscapeMnemonics(undo));
    const wxString redoLabel = redo.empty()
                                   ? _("&Redo\tCtrl+Shift+Z")
                                   : wxString::Format(_("&Redo %s\tCtrl+Shift+Z"), wxControl::EscapeMnemonics(redo));
    if (m_undoItem->GetItemLabel() != undoLabel)
        m_undoItem->SetItemLabel(undoLabel);
    if (m_redoItem->GetItemLabel() != redoLabel)
        m_redoItem->SetItemLabel(redoLabel);
    m_undoItem->Enable(m_editor.CanUndo());
    m_redoItem->Enable(m_editor.CanRedo());
}

void keyloomFrame::ShowWholeMap()
{
    ShowChanges(true);
}

void keyloomFrame::Undo()
{
    if (!m_editor.Undo())
        return;
    ShowWholeMap();
    // The action the undone step gave is the one the learning waits for again.
    if (m_pendingLearning.Undone(m_editor.StateId()))
        ShowNote(m_pendingLearning.Prompt());
}

void keyloomFrame::Redo()
{
    if (!m_editor.Redo())
        return;
    ShowWholeMap();
    // The step made again gives its action again: the learning waits for the
    // next one, or has ended with it.
    if (m_pendingLearning.Redone(m_editor.StateId()))
    {
        if (m_pendingLearning.Active())
            ShowNote(m_pendingLearning.Prompt());
        else
            ClearNote();
    }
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
        wxMessageDialog question(this, RecoveryQuestionText(copy), _("Unsaved changes found"),
                                 wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
        question.SetYesNoCancelLabels(wxID_YES, wxID_NO, _("&Later"));
        const int answer = question.ShowModal();
        if (answer == wxID_CANCEL)
        {
            m_recovery->Leave(copy);
            continue;
        }
        if (answer != wxID_YES)
        {
            if (m_recovery->KeepAside(copy))
                m_pendingNote = wxString::Format(_("Unsaved changes kept aside in %s"), m_recovery->Folder());
            else
                Logger::Error("The recovered copy " + copy.copyPath + " could not be kept aside");
            continue;
        }
        MidiMap map;
        wxString sourcePath;
        FileKnowledge known;
        if (!m_recovery->Restore(copy, map, sourcePath, known))
        {
            Logger::Error("The recovered copy " + copy.copyPath + " could not be read");
            continue;
        }
        // A copy restored earlier in this round is not lost to a later one:
        // the layer's recovery subscriber keeps it.
        // With what its editor knew of the file, so a save asks what it
        // would have asked before the crash.
        m_editor.Adopt(map, sourcePath, known);
        ForgetMidiPairing();
        ShowWholeMap();
        restored = true;
    }
    // Said now, and again after a file opened next has rebuilt the list.
    if (!m_pendingNote.empty())
        ShowNote(m_pendingNote);
    return restored;
}

namespace
{
RecoveryStore::Clock& RecoveryClockOfNewWindows()
{
    static RecoveryStore::Clock clock;
    return clock;
}
} // namespace

void keyloomFrame::UseRecoveryClock(std::function<int64_t()> clock)
{
    RecoveryClockOfNewWindows() = std::move(clock);
}

void keyloomFrame::RecoveryClockMoved()
{
    if (m_recovery)
        m_recovery->ClockMoved();
}

void keyloomFrame::StartRecovery()
{
    m_recovery = std::make_unique<RecoveryStore>(KeyloomStateFolder(), RecoveryClockOfNewWindows());
    // The writer's failures reach the log and the status bar from this
    // thread, which owns both; nothing runs while all is well.
    m_recovery->SetOnFailureChange([this] { CallAfter(&keyloomFrame::ShowRecoveryState); });
    if (!m_recovery->Start())
        Logger::Error("Unsaved changes cannot be kept for recovery: " + m_recovery->ErrorText());
    m_recoveryKeeper = std::make_unique<RecoveryKeeper>(m_editor, *m_recovery);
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
    ShowRecoveryFailure(current.empty() ? wxString() : wxString::Format(_("Recovery copy not written: %s"), current));
}

void keyloomFrame::BuildActionCatalogue()
{
    FillActionCatalogue(m_buttonActions, m_faderActions);

    // The editor's action field shows any name on offer whole; only a longer
    // one from a file is shortened (its tooltip has it whole).
    std::vector<wxString> names(m_buttonActions.begin(), m_buttonActions.end());
    names.insert(names.end(), m_faderActions.begin(), m_faderActions.end());
    const wxString widestName = WidestText(*m_actionValue, names);
    const wxString shown = m_actionValue->GetLabel();
    m_actionValue->SetLabel(widestName);
    m_actionValue->InvalidateBestSize();
    m_actionValue->SetMinSize(m_actionValue->GetBestSize());
    m_actionValue->SetLabel(shown);
    m_entryPanel->Layout();
    Layout();
}
