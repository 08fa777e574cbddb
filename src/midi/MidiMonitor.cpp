#include "midi/MidiMonitor.h"

#include "map/EntryText.h"

namespace
{
constexpr uint8_t SYSTEM_STATUS = 0xF0;

bool CarriesNote(uint8_t status)
{
    const int type = status >> 4;
    return type == 8 || type == 9 || type == 10; // note off, note on, key pressure
}
} // namespace

wxString MessageTypeName(uint8_t status)
{
    switch (status >> 4)
    {
    case 8:
        return "Note off";
    case 9:
        return "Note on";
    case 10:
        return "Key pressure";
    case 11:
        return "Control change";
    case 12:
        return "Program change";
    case 13:
        return "Channel pressure";
    case 14:
        return "Pitch bend";
    case 15:
        return "System";
    default:
        return wxEmptyString;
    }
}

wxString ModeText(int32_t mode)
{
    switch (mode)
    {
    case PressRelease:
        return "press/release";
    case NoteValue:
        return "note value";
    case ChangeNote:
        return "change note";
    case ChangeMode:
        return "change mode";
    case FaderValue:
        return "fader value";
    case EncoderValue:
        return "encoder value";
    default:
        return wxString::Format("mode %d", static_cast<int>(mode));
    }
}

wxString LearnedText(int32_t kind, int32_t channel, int32_t note, int32_t mode)
{
    return wxString::Format("learned %s %s %s", KindText(kind), KeyText(channel, note), ModeText(mode));
}

MonitorRow MonitorRowFor(const MidiEvent& event, int64_t portOpenedNs)
{
    MonitorRow row;
    row.timeMs = (event.timeNs - portOpenedNs) / 1000000;
    row.size = event.size;
    row.status = event.status;
    row.data1 = event.data1;
    row.data2 = event.data2;
    return row;
}

MonitorRow DroppedRow(uint64_t count)
{
    MonitorRow row;
    row.outcome = MonitorOutcome::Dropped;
    row.dropped = count;
    return row;
}

MonitorRow NoteRow(const wxString& text)
{
    MonitorRow row;
    row.outcome = MonitorOutcome::Note;
    row.text = text;
    return row;
}

void RecordPair(MonitorRow& row, const PairResult& pair)
{
    switch (pair.action)
    {
    case PairAction::Nothing:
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

wxString MonitorCellText(const MonitorRow& row, int column)
{
    // Rows that stand for no message show only their count or text.
    if (row.size == 0)
    {
        if (column == MidiMonitor::TYPE && row.outcome == MonitorOutcome::Dropped)
            return wxString::Format(row.dropped == 1 ? "%llu message" : "%llu messages",
                                    static_cast<unsigned long long>(row.dropped));
        if (column != MidiMonitor::OUTCOME)
            return wxEmptyString;
    }
    switch (column)
    {
    case MidiMonitor::TIME:
        return wxString::Format("%lld", static_cast<long long>(row.timeMs));
    case MidiMonitor::TYPE:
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
        if (row.size < 3)
            return wxEmptyString;
        return wxString::Format("%d", row.data2);
    case MidiMonitor::OUTCOME:
        switch (row.outcome)
        {
        case MonitorOutcome::None:
            return wxEmptyString;
        case MonitorOutcome::NoGesture:
            return "no gesture";
        case MonitorOutcome::Learned:
            return LearnedText(row.kind, row.status & 0x0F, row.data1, row.mode);
        case MonitorOutcome::SelectedExisting:
            return "selected existing entry";
        case MonitorOutcome::NotProcessable:
            return "not processable (logged)";
        case MonitorOutcome::MapFull:
            return "not learned: map full";
        case MonitorOutcome::Dropped:
            return "dropped: queue full";
        case MonitorOutcome::Note:
            return row.text;
        }
        return wxEmptyString;
    default:
        return wxEmptyString;
    }
}

wxString MidiMonitor::ColumnTitle(int column)
{
    switch (column)
    {
    case TIME:
        return "Time (ms)";
    case TYPE:
        return "Type";
    case CHANNEL:
        return "Channel";
    case DATA1:
        return "Data 1";
    case DATA2:
        return "Data 2";
    case OUTCOME:
        return "Outcome";
    default:
        return wxEmptyString;
    }
}

void MidiMonitor::AddBatch(std::span<const MonitorRow> rows)
{
    if (m_paused || rows.empty())
        return;
    // Of a batch longer than the ring only its newest rows could stay.
    if (rows.size() > CAPACITY)
        rows = rows.last(CAPACITY);
    for (const MonitorRow& row : rows)
    {
        if (m_count < CAPACITY)
            m_rows[(m_first + m_count++) % CAPACITY] = row;
        else
        {
            m_rows[m_first] = row;
            m_first = (m_first + 1) % CAPACITY;
        }
    }
    ++m_revision;
}

void MidiMonitor::Clear()
{
    for (size_t i = 0; i < m_count; ++i)
        m_rows[(m_first + i) % CAPACITY].text.clear();
    m_first = 0;
    m_count = 0;
    ++m_revision;
}

wxString MidiMonitor::CellText(size_t index, int column) const
{
    if (index >= m_count)
        return wxEmptyString;
    return MonitorCellText(Row(index), column);
}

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
