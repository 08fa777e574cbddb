// The learning route of the main window: the batch of waiting messages
// through the intake into learning, the status bar and the monitor; and
// learning with the action chosen first: "Learn for action…" and "Learn a
// series…" wait for the user's next gestures and give each learned (or
// existing) entry its action; Escape ends the wait. What a gesture does is
// the editing layer's decision (MapEditor::LearnForAction) and the intake's
// (pairing); this file only asks, shows and keeps the waiting state.
#include "ui/mainframe/keyloomFrame.h"

#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/time.h>

#include "app/Logger.h"
#include "map/ActionSeries.h"
#include "map/EntryText.h"
#include "map/MapConflicts.h"
#include "midi/MidiDecoding.h"
#include "midi/MidiMonitor.h"
#include "ui/DialogActions.h"
#include "ui/MidiMonitorWindow.h"

bool keyloomFrame::ChooseActionFirst(const wxString& title, wxString& action, int32_t& kind)
{
    // Every button name, then every fader name: the gesture that follows
    // decides nothing about the kind, the name does.
    wxArrayString names = m_buttonActions;
    for (const wxString& name : m_faderActions)
        names.Add(name);
    wxString proposed;
    if (!m_lastGivenAction.empty())
        proposed = NextFreeAction(m_lastGivenKind == BUTTON ? m_buttonActions : m_faderActions, CurrentMap(),
                                  m_lastGivenAction);
    wxString chosen;
    {
        DialogActions dialog(this, names, proposed);
        dialog.SetTitle(title);
        if (dialog.ShowModal() == wxID_OK)
            chosen = dialog.ChosenAction();
    }
    const int32_t chosenKind = KindOfAction(chosen, m_buttonActions, m_faderActions);
    if (chosenKind < 0)
        return false;
    kind = chosenKind;
    action = chosen;
    return true;
}

void keyloomFrame::OnLearnForAction(wxCommandEvent& event)
{
    wxString action;
    int32_t kind = BUTTON;
    if (ChooseActionFirst(_("Learn for action"), action, kind))
    {
        m_pendingLearning.Start({action}, kind, false);
        ShowNote(m_pendingLearning.Prompt());
    }
    event.Skip();
}

void keyloomFrame::OnLearnSeries(wxCommandEvent& event)
{
    wxString first;
    int32_t kind = BUTTON;
    if (!ChooseActionFirst(_("Learn a series"), first, kind))
    {
        event.Skip();
        return;
    }
    std::vector<wxString> series = SeriesFrom(kind == BUTTON ? m_buttonActions : m_faderActions, first);
    const long most = static_cast<long>(series.size());
    long count = most;
    if (most > 1)
    {
        wxNumberEntryDialog howMany(
            this, wxString::Format(_("The series starts at %s and can take up to %ld actions."), first, most),
            _("How many:"), _("Learn a series"), most, 1, most);
        if (howMany.ShowModal() != wxID_OK)
        {
            event.Skip();
            return;
        }
        count = howMany.GetValue();
    }
    series.resize(static_cast<size_t>(count));
    m_pendingLearning.Start(std::move(series), kind, true);
    ShowNote(m_pendingLearning.Prompt());
    event.Skip();
}

void keyloomFrame::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_pendingLearning.Active())
    {
        const wxString action = m_pendingLearning.Current();
        m_pendingLearning.Stop();
        ShowNote(wxString::Format(_("Learning for %s cancelled"), action));
        return;
    }
    event.Skip();
}

LearnResult keyloomFrame::LearnForPendingAction(int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
{
    const int32_t kind = m_pendingLearning.Kind();
    row.mode = mode;
    const PendingLearnResult learned =
        LearnForPending(m_editor, m_pendingLearning, channel, note, mode, row.reason == PairReason::VelocityPad);
    RecordPendingLearning(row, CurrentMap(), learned);
    switch (learned.result.outcome)
    {
    case LearnOutcome::Invalid:
        // Only typed values can be out of range; the box says which.
        wxMessageBox(learned.result.message, VALIDATION_CAPTION, wxOK | wxICON_INFORMATION);
        return learned.result;
    case LearnOutcome::Full:
        ReportMapFull(channel, note, learned.mode);
        return learned.result;
    case LearnOutcome::WrongKind:
        return learned.result;
    case LearnOutcome::Added:
    case LearnOutcome::Selected:
        break;
    }
    ShowChanges();
    if (learned.result.actionGiven)
    {
        m_lastGivenAction = learned.action;
        m_lastGivenKind = kind;
    }
    return learned.result;
}

void keyloomFrame::AddFromMonitor(const MonitorRow& row, int32_t kind)
{
    int32_t channel = 0, note = 0, mode = 0;
    if (!EntryKeyOfRow(row, kind, channel, note, mode))
        return;
    wxString text;
    // During a learning for an action the row's entry takes its current action.
    if (m_pendingLearning.Active())
    {
        MonitorRow learned = row;
        const LearnResult result = LearnForPendingAction(channel, note, mode, learned);
        if (result.outcome != LearnOutcome::Added && result.outcome != LearnOutcome::Selected)
            text = OutcomeText(learned);
        else
            text = wxString::Format(result.outcome == LearnOutcome::Added ? _("added %s %s")
                                                                          : _("selected existing entry %s %s"),
                                    KeyText(channel, note), wxGetTranslation(ModeText(learned.mode))) +
                   learned.detail + (learned.outcome == MonitorOutcome::Note ? "; " + learned.text : wxString());
        if (text.empty())
            return;
    }
    else
    {
        const LearnResult result = LearnEntry(channel, note, mode);
        if (result.outcome == LearnOutcome::Selected)
            text = wxString::Format(_("selected existing entry %s %s"), KeyText(channel, note),
                                    wxGetTranslation(ModeText(mode)));
        else if (result.outcome == LearnOutcome::Added)
            text = wxString::Format(_("added %s %s %s"), KindText(CurrentMap()[result.index].kind),
                                    KeyText(channel, note), wxGetTranslation(ModeText(mode))) +
                   ConflictDetail(CurrentMap(), result.index);
        else
            return; // the map is full, and said so
    }
    // The monitor keeps what the user did among the messages.
    const MonitorRow note_row = NoteRow(text);
    AddMonitorRows({&note_row, 1});
    // While learning waits, what it waits for stays, as after a gesture.
    if (m_pendingLearning.Active())
        ShowNote(text + "; " + m_pendingLearning.Prompt());
    else
        ShowFeedback(text);
}

LearnResult keyloomFrame::LearnAndRecord(int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
{
    if (m_pendingLearning.Active())
        return LearnForPendingAction(channel, note, mode, row);
    const LearnResult result = LearnEntry(channel, note, mode, row.upOnly);
    RecordLearning(row, CurrentMap(), result, mode);
    if (row.outcome == MonitorOutcome::Learned)
        row.detail = ConflictDetail(CurrentMap(), result.index);
    return result;
}

// Field 2 says what the last gesture did, in the monitor's words.
void keyloomFrame::ShowGestureFeedback(const MonitorRow& row)
{
    const std::optional<MidiInput::Feedback> feedback =
        MidiInput::GestureFeedback(row, m_pendingLearning.Active() ? m_pendingLearning.Prompt() : wxString());
    if (!feedback)
        return;
    if (feedback->expires)
        ShowFeedback(feedback->text);
    else
        ShowNote(feedback->text);
}

// The rows are kept whether or not the monitor is open; only an open one draws.
void keyloomFrame::AddMonitorRows(std::span<const MonitorRow> rows)
{
    m_monitorModel->AddBatch(rows);
    if (MidiMonitorWindow* monitor = m_monitorWindow.get())
        monitor->ShowModel();
}

// Learning, the status bar, the monitor's rows and the loss line of the
// messages waiting now.
bool keyloomFrame::ProcessMidi()
{
    // A box opened by learning runs a nested event loop in which wake-ups
    // and ticks go on; those must not process messages under it. The call
    // that opened the box looks again once it returns.
    if (m_processingMidi)
        return false;
    m_processingMidi = true;
    const int64_t wokenNs = m_latencyProbe ? MidiClockNow() : 0;
    // Ports told of by the client are looked at before the messages, so a
    // port opened now starts its pairs afresh.
    if (m_midi->TakeChangeNotice())
        ShowMidi(m_midi->Poll());
    m_monitorBatch.clear();
    MidiIntake::TickResult result = m_intake.Tick(
        m_midi->Events(),
        [this](int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
        { LearnAndRecord(channel, note, mode, row); },
        [](const wxString& text) { Logger::Error(text); }, &m_monitorBatch);
    if (result.sharedControl)
        ShowConflictMarks();
    // Movements that stopped undecided and are quiet long enough now.
    const MidiIntake::TickResult settled = m_intake.Settle(
        MidiClockNow(),
        [this](int32_t channel, int32_t note, int32_t mode, MonitorRow& row)
        { LearnAndRecord(channel, note, mode, row); },
        &m_monitorBatch);
    result.closedPair = result.closedPair || settled.closedPair;
    if (result.closedPair)
        ShowGestureFeedback(m_intake.LastPair());
    if (!m_monitorBatch.empty())
        AddMonitorRows(m_monitorBatch);
    if (m_latencyProbe && result.closedPair)
    {
        // The latency benchmark's marks: the new rows drawn, and when, and
        // when this thread took up the messages (the rest is delivery).
        m_mapGrid->Update();
        for (const MonitorRow& row : m_monitorBatch)
            if (row.outcome == MonitorOutcome::Learned)
                std::fprintf(m_latencyProbe, "%d %d %lld %lld\n", row.status & 0x0F, row.data1,
                             static_cast<long long>(MidiClockNow()), static_cast<long long>(wokenNs));
        std::fflush(m_latencyProbe);
    }
    if (const wxString line = m_midi->LossLine(result.dropped); !line.empty())
        Logger::Warn(line);
    m_processingMidi = false;
    ScheduleHousekeeping();
    return true;
}
