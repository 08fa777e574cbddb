/*
 * Turns MIDI messages, and what was made of them, into rows, and rows into the translated cells of
 * a table. A row begins with the message's numbers, then takes the recogniser's verdict, and where
 * a gesture learns, the result of learning is recorded last: the verdict alone leaves such a row's
 * outcome open. Rows hold mostly codes and values, and the sentences are put together when a cell
 * is asked for. MidiMonitor keeps the newest rows in a ring of fixed capacity, where a new row
 * takes the oldest one's place once it is full. While paused it counts messages instead of storing
 * them.
 */
#include "midi/MidiMonitor.h"

#include <set>

#include <wx/translation.h>

#include "map/EntryText.h"
#include "map/MapConflicts.h"

namespace
{
constexpr uint8_t SYSTEM_STATUS = 0xF0;

// Decides whether data 1 is shown with a note's name. The shift drops the channel: 0x93 gives 9, a
// note on. A control change (11) is left out because its data 1 is a controller number.
bool CarriesNote(uint8_t status)
{
    const int type = status >> 4;
    return type == 8 || type == 9 || type == 10; // note off, note on, key pressure
}
} // namespace

// Goes by the high nibble, so 0x90 to 0x9F all read "Note on". A status below 0x80 gives an empty
// name.
wxString MessageTypeName(uint8_t status)
{
    switch (status >> 4)
    {
    case 8:
        return _("Note off");
    case 9:
        return _("Note on");
    case 10:
        return _("Key pressure");
    case 11:
        return _("Control change");
    case 12:
        return _("Program change");
    case 13:
        return _("Channel pressure");
    case 14:
        return _("Pitch bend");
    case 15:
        return _("System");
    default:
        return wxEmptyString;
    }
}

wxString LearnedText(int32_t kind, int32_t channel, int32_t note, int32_t mode)
{
    // The mode's words are picked at run time, so they are looked up with wxGetTranslation; _() is
    // for literals that can be collected for translation.
    return wxString::Format(_("learned %s %s %s"), KindText(kind), KeyText(channel, note),
                            wxGetTranslation(ModeText(mode)));
}

MonitorRow MonitorRowFor(const MidiEvent& event, int64_t portOpenedNs)
{
    MonitorRow row;
    // Nanoseconds to whole milliseconds, the rest cut off: 2,500,000 ns after the opening is 2 ms.
    row.timeMs = (event.timeNs - portOpenedNs) / 1000000;
    row.size = event.size;
    row.status = event.status;
    row.data1 = event.data1;
    row.data2 = event.data2;
    row.unterminated = event.unterminated;
    // Too short to pair or without a channel, and of a type no entry could
    // hold anyway; the recogniser says more where a control sent it.
    if (const int type = event.status >> 4; type == 12 || type == 13 || type == 15)
        row.outcome = MonitorOutcome::NeverLearned;
    return row;
}

// Works out the key that an entry of `kind` would have for the row's control. A note on with
// status 0x93 and data 1 of 36, asked for as a button, gives channel 3, note 36 and PressRelease.
// When it returns false, none of the three outputs has been written.
bool EntryKeyOfRow(const MonitorRow& row, int32_t kind, int32_t& channel, int32_t& note, int32_t& mode)
{
    const int type = row.status >> 4;
    const bool isNote = type == 8 || type == 9;
    if (row.size < 3 || (!isNote && type != 11))
        return false;
    switch (kind)
    {
    case BUTTON:
        // A button on a key learns from press and release; one on a control change has no release
        // message of its own kind and takes ChangeNote.
        mode = isNote ? int32_t{PressRelease} : int32_t{ChangeNote};
        break;
    case FADER:
        mode = FaderValue;
        break;
    case ENCODER:
        mode = EncoderValue;
        break;
    default:
        return false;
    }
    channel = row.status & 0x0F;
    note = row.data1;
    return true;
}

MonitorRow DroppedRow(uint64_t count)
{
    // No size is set: MonitorCellText takes a size of 0 to mean that no message stands behind the
    // row, and leaves most of its cells blank.
    MonitorRow row;
    row.outcome = MonitorOutcome::Dropped;
    row.dropped = count;
    return row;
}

MonitorRow PausedRow(uint64_t notShown)
{
    MonitorRow row;
    row.outcome = MonitorOutcome::Paused;
    // Shares the field with lost messages; the outcome tells OutcomeText which of the two the
    // count means.
    row.dropped = notShown;
    return row;
}

MonitorRow NoteRow(const wxString& text)
{
    MonitorRow row;
    row.outcome = MonitorOutcome::Note;
    // OutcomeText returns this as it stands, so the caller passes text that is already translated.
    row.text = text;
    return row;
}

void RecordPair(MonitorRow& row, const PairResult& pair)
{
    // Kept whatever the action, because the sentences made later need both: the reason picks the
    // wording, and the earlier message supplies its values.
    row.reason = pair.reason;
    row.previous = pair.previous;
    switch (pair.action)
    {
    case PairAction::Nothing:
        if (pair.reason == PairReason::NoControl)
            row.outcome = MonitorOutcome::NotProcessable;
        else if (pair.reason == PairReason::InMovement || pair.reason == PairReason::FinePart)
            row.outcome = MonitorOutcome::InMovement;
        else
            row.outcome = MonitorOutcome::NoGesture;
        break;
    case PairAction::Log:
        row.outcome = MonitorOutcome::NotProcessable;
        break;
    case PairAction::Learn:
        // Only the map can tell what learning did; RecordLearning says it.
        break;
    }
}

void RecordGesture(MonitorRow& row, const Gesture& gesture)
{
    RecordPair(row, gesture.pair);
    // These three serve LearnedSentence: the first two describe an encoder, the last names the
    // fine half of a 14-bit fader.
    row.code = gesture.code;
    row.upOnly = gesture.upOnly;
    row.fineNumber = gesture.fineNumber;
}

void RecordLearning(MonitorRow& row, const MidiMap& map, const LearnResult& result, int32_t mode)
{
    row.mode = mode;
    switch (result.outcome)
    {
    case LearnOutcome::Selected:
        row.outcome = MonitorOutcome::SelectedExisting;
        break;
    case LearnOutcome::Added:
        row.outcome = MonitorOutcome::Learned;
        // The kind is read from the map only for a new entry, whose index is valid; "learned" is
        // the one outcome whose sentence names it.
        row.kind = map[result.index].kind;
        break;
    case LearnOutcome::Full:
        row.outcome = MonitorOutcome::MapFull;
        break;
    case LearnOutcome::Invalid:
    case LearnOutcome::WrongKind:
        row.outcome = MonitorOutcome::NoGesture;
        break;
    }
}

// Brings its own "; " and is empty without conflicts, so callers can append it unconditionally.
wxString ConflictDetail(const MidiMap& map, int32_t index)
{
    const EntryConflicts conflicts = FindConflicts(map, index);
    return conflicts.Any() ? "; " + ConflictText(map, index, conflicts) : wxString();
}

void RecordPendingLearning(MonitorRow& row, const MidiMap& map, const PendingLearnResult& learned)
{
    // A pad with velocity taken as a button: the advice about pads no longer applies.
    if (learned.mode != row.mode && row.reason == PairReason::VelocityPad)
        row.reason = PairReason::None;
    // Must follow the comparison above: this call overwrites row.mode with learned.mode, after
    // which the two could no longer differ.
    RecordLearning(row, map, learned.result, learned.mode);
    // The ready-made text replaces the outcome just recorded, and the return keeps the action's
    // detail off the row.
    if (learned.result.outcome == LearnOutcome::WrongKind || learned.alreadyGiven)
    {
        row.outcome = MonitorOutcome::Note;
        row.text = learned.text;
        return;
    }
    if (learned.result.actionGiven)
        row.detail = ", " + learned.action + ConflictDetail(map, learned.result.index);
}

// Tells the result from the entry's index before and after learning. Before -1 and after 5 is a
// new entry, whose kind is read from map[5]; -1 both times means there was no room. An index of 0
// or more before means the entry was there already, whatever the second one says.
void RecordLearning(MonitorRow& row, const MidiMap& map, int32_t indexBefore, int32_t indexAfter, int32_t mode)
{
    row.mode = mode;
    if (indexBefore >= 0)
        row.outcome = MonitorOutcome::SelectedExisting;
    else if (indexAfter >= 0 && indexAfter < MidiMap::SIZE)
    {
        row.outcome = MonitorOutcome::Learned;
        row.kind = map[indexAfter].kind;
    }
    else
        row.outcome = MonitorOutcome::MapFull;
}

namespace
{
// Lower-case forms for use inside a sentence. Notes and control changes have none here and fall to
// "this message"; ControlWords names those itself, by number.
wxString TypeWords(int32_t type)
{
    switch (type)
    {
    case 10:
        return _("key pressure");
    case 12:
        return _("program change");
    case 13:
        return _("channel pressure");
    case 14:
        return _("pitch bend");
    case 15:
        return _("system message");
    default:
        return _("this message");
    }
}

// How a technician names the control a message is for: "note 36", "CC 7".
wxString ControlWords(int32_t type, int32_t number)
{
    // Note on and note off share one wording, so a press and its release are named as the same
    // control.
    switch (type)
    {
    case 8:
    case 9:
        return wxString::Format(_("note %d"), number);
    case 11:
        return wxString::Format(_("CC %d"), number);
    default:
        return wxString::Format("%s %d", TypeWords(type), number);
    }
}

// What the user can do about a control a map cannot hold.
wxString NoControlText(int32_t type)
{
    switch (type)
    {
    case 14:
        return _("this fader sends pitch bend, which a map cannot hold; set the controller to send control changes");
    case 13:
        return _("this control sends channel pressure, which a map cannot hold; set the controller to send control "
                 "changes");
    case 12:
        return _("this control sends program changes, which a map cannot hold; set the controller to send notes or "
                 "control changes");
    case 10:
        return _("key pressure: never learned (the key learns from its press and release)");
    default:
        return wxString::Format(_("not learned: %s is no key press or control change a map can hold"), TypeWords(type));
    }
}

// What was learned, and why it is what it is where the values alone do not
// say, as one sentence.
wxString LearnedSentence(const MonitorRow& row)
{
    // The whole sentence for most reasons, and the first part of the longer ones. It relies on the
    // kind and mode that RecordLearning stored.
    const wxString learned = LearnedText(row.kind, row.status & 0x0F, row.data1, row.mode);
    switch (row.reason)
    {
    case PairReason::VelocityPad:
        // The earlier value comes first: 90 followed by 0 reads "values 90 and 0, not 127 and 0".
        return wxString::Format(_("%s (values %d and %d, not 127 and 0: a pad with velocity learns a fader; set "
                                  "the pad to full velocity for a button)"),
                                learned, row.previous.data2, row.data2);
    case PairReason::Encoder:
        // Two complete sentences with the same placeholders, rather than a glued-on ending, so
        // that each can be translated as a whole.
        return wxString::Format(row.upOnly ? _("%s (relative encoder, %s; first turned up: up only)")
                                           : _("%s (relative encoder, %s; first turned down)"),
                                learned, wxGetTranslation(RelativeCodeWords(row.code)));
    case PairReason::PossiblyEncoder:
        return wxString::Format(
            _("%s (its first values could also come from a relative encoder: use \"Add as encoder\" if it is one)"),
            learned);
    case PairReason::FourteenBit:
        return wxString::Format(_("%s (14-bit fader: CC %d with its fine part on CC %d)"), learned, row.data1,
                                row.fineNumber);
    default:
        return learned;
    }
}

wxString NoGestureText(const MonitorRow& row)
{
    const DecodedMessage& before = row.previous;
    const int32_t type = row.status >> 4;
    const int32_t channel = row.status & 0x0F;
    switch (row.reason)
    {
    case PairReason::NothingBefore:
        return _("no gesture (nothing before it to pair with)");
    case PairReason::SameValue:
        return _("no gesture (same value as before)");
    case PairReason::Pressed:
        return _("no gesture yet (pressed: the key learns at its release)");
    case PairReason::Undecided:
        return _("no gesture yet (a fader or a relative encoder: the next value tells)");
    case PairReason::OtherControl:
        // The channel is compared first. Note 36 on channel 1 followed by note 36 on channel 0
        // would otherwise read "the message before was note 36, not note 36".
        if (before.channel != channel)
            return wxString::Format(_("no gesture (the message before was %s on channel %d, not channel %d)"),
                                    ControlWords(before.type, before.data1), before.channel, channel);
        return wxString::Format(_("no gesture (the message before was %s, not %s)"),
                                ControlWords(before.type, before.data1), ControlWords(type, row.data1));
    // Also covers a gesture that was recognised but that learning then turned down as invalid: its
    // reason is one of learning, not one of those above.
    default:
        return _("no gesture");
    }
}
} // namespace

wxString OutcomeText(const MonitorRow& row)
{
    const int32_t type = row.status >> 4;
    switch (row.outcome)
    {
    case MonitorOutcome::None:
        return wxEmptyString;
    case MonitorOutcome::NoGesture:
        return NoGestureText(row);
    case MonitorOutcome::Learned:
        return LearnedSentence(row) + row.detail;
    case MonitorOutcome::SelectedExisting:
        return _("selected existing entry") + row.detail;
    case MonitorOutcome::InMovement:
        // MIDI puts the fine part of controllers 0 to 31 on 32 to 63, so a message on CC 39
        // belongs to the fader on CC 7.
        if (row.reason == PairReason::FinePart)
            return wxString::Format(_("fine part of the 14-bit fader on CC %d"), row.data1 - 32);
        return _("same movement");
    // A note on (9) paired with an earlier pitch bend (14) gets the advice about pitch bend, since
    // the note itself could have learned.
    case MonitorOutcome::NotProcessable:
        // Name the message that cannot learn: this one, or the one it was
        // paired with.
        if (row.reason == PairReason::NoControl)
            return NoControlText(type == 8 || type == 9 || type == 11 ? row.previous.type : type);
        return _("not processable (logged)");
    case MonitorOutcome::MapFull:
        return _("not learned: map full");
    case MonitorOutcome::Dropped:
        return _("dropped: queue full");
    case MonitorOutcome::NeverLearned:
        return wxString::Format(_("%s: never learned"), TypeWords(type));
    case MonitorOutcome::Paused:
        // The count is given twice: once to choose singular or plural, once cast to the exact type
        // that %llu expects.
        return wxString::Format(
            wxPLURAL("paused: %llu message not shown", "paused: %llu messages not shown", row.dropped),
            static_cast<unsigned long long>(row.dropped));
    case MonitorOutcome::Note:
        return row.text;
    }
    // The switch has no default label, so a compiler can warn when a new outcome has no case; this
    // return serves a value outside the enum.
    return wxEmptyString;
}

wxString MonitorCellText(const MonitorRow& row, int column)
{
    // Rows that stand for no message show only their count or text.
    if (row.size == 0)
    {
        if (column == MidiMonitor::TYPE && row.outcome == MonitorOutcome::Dropped)
            return wxString::Format(wxPLURAL("%llu message", "%llu messages", row.dropped),
                                    static_cast<unsigned long long>(row.dropped));
        if (column != MidiMonitor::OUTCOME)
            return wxEmptyString;
    }
    // A row without a message gets this far only for the outcome column, so the other cases can
    // rely on a real status and size.
    switch (column)
    {
    case MidiMonitor::TIME:
        return wxString::Format("%lld", static_cast<long long>(row.timeMs));
    case MidiMonitor::TYPE:
        // A dump's length tells a complete one from one cut short.
        if (row.status == 0xF0)
            return wxString::Format(row.unterminated ? wxPLURAL("SysEx, %u bytes, not terminated",
                                                                "SysEx, %u bytes, not terminated", row.size)
                                                     : wxPLURAL("SysEx, %u bytes", "SysEx, %u bytes", row.size),
                                    static_cast<unsigned>(row.size));
        return MessageTypeName(row.status);
    case MidiMonitor::CHANNEL:
        // The low nibble of a system status names the message, not a channel.
        if (row.status >= SYSTEM_STATUS)
            return wxEmptyString;
        return wxString::Format("%d", row.status & 0x0F);
    case MidiMonitor::DATA1:
        if (row.size < 2)
            return wxEmptyString;
        if (CarriesNote(row.status))
            return wxString::Format("%d (%s)", row.data1, NoteName(row.data1));
        return wxString::Format("%d", row.data1);
    case MidiMonitor::DATA2:
        // A program change has two bytes; its cell stays blank rather than showing a value that
        // was never sent.
        if (row.size < 3)
            return wxEmptyString;
        return wxString::Format("%d", row.data2);
    case MidiMonitor::OUTCOME:
        return OutcomeText(row);
    case MidiMonitor::DEVICE:
        return row.device ? *row.device : wxString();
    default:
        return wxEmptyString;
    }
}

wxString MidiMonitor::ColumnTitle(int column)
{
    switch (column)
    {
    case TIME:
        return _("Time (ms)");
    case TYPE:
        return _("Type");
    case CHANNEL:
        return _("Channel");
    case DATA1:
        return _("Data 1");
    case DATA2:
        return _("Data 2");
    case OUTCOME:
        return _("Outcome");
    case DEVICE:
        return _("Device");
    default:
        return wxEmptyString;
    }
}

// Matches timing clock (0xF8) and active sensing (0xFE), single bytes that devices repeat many
// times while idle. Start, continue and stop are not matched and stay visible.
bool IsClockRow(const MonitorRow& row)
{
    return row.size == 1 && (row.status == 0xF8 || row.status == 0xFE);
}

void MidiMonitor::AddBatch(std::span<const MonitorRow> rows)
{
    bool added = false;
    for (const MonitorRow& row : rows)
    {
        // Comes before the pause check, so hidden clock messages do not swell the count of
        // messages not shown. They are not stored either: showing the clock again brings back none
        // of them.
        if (m_hideClock && IsClockRow(row))
            continue;
        if (m_paused)
        {
            // Rows of the editor's own (a port opened, a loss) are no messages.
            if (row.size > 0)
                ++m_notShown;
            continue;
        }
        // Made with the first row, not with the window: the start need not
        // wait for room for 2,000.
        if (m_rows.empty())
            m_rows.resize(CAPACITY);
        // While there is room, the row goes behind the newest. When full, it overwrites the
        // oldest, and m_first moves on: with 2,000 rows and m_first at 0, the new row lands in
        // slot 0 and slot 1 becomes the oldest.
        if (m_count < CAPACITY)
            m_rows[(m_first + m_count++) % CAPACITY] = row;
        else
        {
            m_rows[m_first] = row;
            m_first = (m_first + 1) % CAPACITY;
        }
        // Rises with each stored row, and Clear does not reset it; m_revision below rises once for
        // a whole batch, and not at all if nothing was stored.
        ++m_added;
        added = true;
    }
    if (added)
        ++m_revision;
}

void MidiMonitor::SetPaused(bool paused)
{
    // Pausing twice must not restart the count of hidden messages.
    if (paused == m_paused)
        return;
    // Set before the marker is added: AddBatch would skip the marker if the monitor still counted
    // as paused.
    m_paused = paused;
    if (paused)
    {
        m_notShown = 0;
        return;
    }
    // The gap is marked where it was, with what it hid.
    if (m_notShown > 0)
    {
        const MonitorRow marker = PausedRow(m_notShown);
        AddBatch(std::span<const MonitorRow>(&marker, 1));
    }
    m_notShown = 0;
}

void MidiMonitor::Clear()
{
    // Runs before m_first and m_count are reset, as both say which slots are in use. The slots
    // themselves stay allocated for the next rows, so their text is emptied here.
    for (size_t i = 0; i < m_count; ++i)
        m_rows[(m_first + i) % CAPACITY].text.clear();
    m_first = 0;
    m_count = 0;
    ++m_revision;
}

wxString MidiMonitor::CellText(size_t index, int column) const
{
    // Slots past m_count can hold rows from before a Clear, so an index that has gone stale gets
    // blank text instead.
    if (index >= m_count)
        return wxEmptyString;
    return MonitorCellText(Row(index), column);
}

// One line per row with tabs between the cells, ready to paste into a spreadsheet. An empty
// monitor still gives the line of titles.
wxString MidiMonitor::CopyText() const
{
    wxString text;
    for (int column = 0; column < COLUMN_COUNT; ++column)
        text << (column > 0 ? "\t" : "") << ColumnTitle(column);
    text << "\n";
    for (size_t i = 0; i < m_count; ++i)
    {
        for (int column = 0; column < COLUMN_COUNT; ++column)
            text << (column > 0 ? "\t" : "") << CellText(i, column);
        text << "\n";
    }
    return text;
}

const wxString* InternDeviceName(const wxString& name)
{
    // Names are never erased, and a std::set does not move its elements, so a returned pointer
    // stays valid while rows come and go, and equal names share one pointer. Insertion takes no
    // lock: calls must not overlap between threads.
    static std::set<wxString> names;
    // An unnamed device is a null pointer, which MonitorCellText shows as a blank cell.
    if (name.empty())
        return nullptr;
    return &*names.insert(name).first;
}
