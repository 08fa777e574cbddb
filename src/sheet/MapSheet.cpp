/*
 * Turns a map into a sheet of translated text, splits that sheet into pages, and writes the same
 * entries as CSV. Sheet and CSV both draw on one table of kinds and one sorted selection of
 * entries, so their order agrees. BuildMapSheet comes first, and PaginateSheet then works from its
 * row counts and notice and a geometry alone, without measuring text. The slices it returns refer
 * to tables and rows by index, so they fit only the sheet they were made from.
 */
#include "sheet/MapSheet.h"

#include <algorithm>

#include <wx/translation.h>

#include "map/EntryText.h"
#include "midi/MidiMonitor.h"

namespace
{
struct KindTable
{
    int32_t kind;
    const char* title;
};

// The order matters beyond the sheet's layout: BuildMapSheet reads counts[0], counts[1] and
// counts[2] as buttons, faders and encoders. wxTRANSLATE only marks the titles; they are
// translated when a table is built.
constexpr KindTable KIND_TABLES[] = {
    {BUTTON, wxTRANSLATE("Buttons")},
    {FADER, wxTRANSLATE("Faders")},
    {ENCODER, wxTRANSLATE("Encoders")},
};

// The entries of one kind by channel, number and mode. The map keeps its
// slots sorted already, but a sheet must not depend on who sorted last.
std::vector<const MidiMapEntry*> EntriesOfKind(const MidiMap& map, int32_t kind)
{
    // The pointers lead into the caller's map, so the result is good only while that map lives and
    // stays unchanged.
    std::vector<const MidiMapEntry*> entries;
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        if (map[i].inUse && map[i].kind == kind)
            entries.push_back(&map[i]);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const MidiMapEntry* a, const MidiMapEntry* b)
                     {
                         if (a->channel != b->channel)
                             return a->channel < b->channel;
                         if (a->note != b->note)
                             return a->note < b->note;
                         return a->mode < b->mode;
                     });
    return entries;
}

} // namespace

bool NumberIsNote(const MidiMapEntry& entry)
{
    return entry.kind == BUTTON && (entry.mode == PressRelease || entry.mode == NoteValue);
}

wxString NumberText(const MidiMapEntry& entry)
{
    if (NumberIsNote(entry))
        return wxString::Format("%d (%s)", static_cast<int>(entry.note), NoteName(entry.note));
    return wxString::Format("%d", static_cast<int>(entry.note));
}

wxString DirectionText(const MidiMapEntry& entry)
{
    if (entry.kind != ENCODER)
        return wxString();
    // Still English here, since wxTRANSLATE only marks the words: MapCsv writes them as they are,
    // ModeCell translates them.
    return entry.upOnly ? wxTRANSLATE("up only") : wxTRANSLATE("down only");
}

namespace
{
// The sheet's mode cell: the mode in words, and an encoder's direction, in
// the reader's language (the CSV keeps the English words as data).
wxString ModeCell(const MidiMapEntry& entry)
{
    const wxString mode = wxGetTranslation(ModeText(entry.mode));
    const wxString direction = DirectionText(entry);
    return direction.empty() ? mode : wxString::Format(_("%s, %s"), mode, wxGetTranslation(direction));
}
} // namespace

MapSheet BuildMapSheet(const MidiMap& map, const wxString& fileName, const wxString& date)
{
    // With 0 as the file's entry count, the sheet gets no notice.
    return BuildMapSheet(map, SheetSource{fileName, false, 0}, date);
}

MapSheet BuildMapSheet(const MidiMap& map, const SheetSource& source, const wxString& date)
{
    MapSheet sheet;
    if (source.fileName.empty())
        sheet.title = _("Unsaved map");
    else if (source.unsaved)
        sheet.title = wxString::Format(_("%s (unsaved changes)"), source.fileName);
    else
        sheet.title = source.fileName;
    sheet.date = date;
    if (source.fileEntries > map.Count())
        sheet.notice = wxString::Format(_("The file holds %d entries; only the first %d are shown."),
                                        static_cast<int>(source.fileEntries), static_cast<int>(map.Count()));
    size_t total = 0;
    size_t counts[WXSIZEOF(KIND_TABLES)] = {};
    for (size_t k = 0; k < WXSIZEOF(KIND_TABLES); ++k)
    {
        const KindTable& kind = KIND_TABLES[k];
        const std::vector<const MidiMapEntry*> entries = EntriesOfKind(map, kind.kind);
        // Counted before empty kinds are skipped, so a kind without a table still shows as 0 in
        // the counts line.
        total += entries.size();
        counts[k] = entries.size();
        if (entries.empty())
            continue;
        SheetTable table;
        table.title = wxGetTranslation(kind.title);
        for (const MidiMapEntry* entry : entries)
            table.rows.push_back({wxString::Format("%d", static_cast<int>(entry->channel)), NumberText(*entry),
                                  ModeCell(*entry), entry->action});
        sheet.tables.push_back(std::move(table));
    }
    sheet.counts =
        wxString::Format(_("%s: %s, %s, %s"), wxString::Format(wxPLURAL("%zu entry", "%zu entries", total), total),
                         wxString::Format(wxPLURAL("%zu button", "%zu buttons", counts[0]), counts[0]),
                         wxString::Format(wxPLURAL("%zu fader", "%zu faders", counts[1]), counts[1]),
                         wxString::Format(wxPLURAL("%zu encoder", "%zu encoders", counts[2]), counts[2]));
    return sheet;
}

double HeadingHeightOf(const MapSheet& sheet, const SheetGeometry& geometry)
{
    return geometry.headingHeight + (sheet.notice.empty() ? 0.0 : geometry.noticeHeight);
}

std::vector<SheetPage> PaginateSheet(const MapSheet& sheet, const SheetGeometry& g)
{
    // Rows must end above this line. On A4 it is 841.89 - 42 - 24 = 775.89 points, measured from
    // the top.
    const double bottom = g.pageHeight - g.margin - g.footerHeight;
    std::vector<SheetPage> pages(1);
    pages.front().heading = true;
    double y = g.margin + HeadingHeightOf(sheet, g);
    const double tableHead = g.tableTitleHeight + g.columnHeadHeight;
    // Even a page too short for one row takes one, so the layout always ends.
    const auto newPage = [&]
    {
        pages.emplace_back();
        y = g.margin;
    };
    for (size_t t = 0; t < sheet.tables.size(); ++t)
    {
        const int32_t rows = static_cast<int32_t>(sheet.tables[t].rows.size());
        int32_t next = 0;
        bool continued = false;
        while (next < rows)
        {
            // A page without slices is kept even if it is too short; otherwise it would be left
            // blank and the next page would be no better.
            if (y + tableHead + g.rowHeight > bottom && !pages.back().slices.empty())
                newPage();
            // On A4 without a notice the first page starts at 42 + 72 = 114, so (775.89 - 114 -
            // 44) / 16 gives 38 rows; a later page starts at 42 and takes 43. A first table of 60
            // rows is split into 38 and 22.
            const int32_t fit = std::max<int32_t>(1, static_cast<int32_t>((bottom - y - tableHead) / g.rowHeight));
            const int32_t count = std::min(fit, rows - next);
            pages.back().slices.push_back({static_cast<int32_t>(t), next, count, continued});
            next += count;
            // The same sum as DrawSlice returns; if one changes without the other, drawn tables
            // leave the places planned here. The 22 rows above move y from 42 to 42 + 44 + 352 +
            // 14 = 452, where the next table may start.
            y += tableHead + count * g.rowHeight + g.tableGap;
            continued = true;
            // Rows left over mean this page is full. Turning the page only then avoids an empty
            // one after the last row.
            if (next < rows)
                newPage();
        }
    }
    return pages;
}

wxString PageNumberText(int32_t page, int32_t pages)
{
    return wxString::Format("%d / %d", static_cast<int>(page), static_cast<int>(pages));
}

wxString CsvField(const wxString& text)
{
    // The check for empty text must come before text[0] and the last character are read; an empty
    // field stays unquoted.
    const bool quoted = text.find_first_of(",\"\r\n") != wxString::npos ||
                        (!text.empty() && (text[0] == ' ' || text[text.length() - 1] == ' '));
    if (!quoted)
        return text;
    // Inner quotes are doubled before the outer ones are added: say "go" becomes "say ""go""".
    wxString doubled = text;
    doubled.Replace("\"", "\"\"");
    return "\"" + doubled + "\"";
}

std::string MapCsv(const MidiMap& map)
{
    // These names must keep the order of the fields array below, as nothing else ties a value to
    // its column.
    wxString csv = "channel,number,note name,kind,mode,action,playback number,direction\r\n";
    for (const KindTable& kind : KIND_TABLES)
        for (const MidiMapEntry* entry : EntriesOfKind(map, kind.kind))
        {
            const wxString fields[] = {
                wxString::Format("%d", static_cast<int>(entry->channel)),
                wxString::Format("%d", static_cast<int>(entry->note)),
                NumberIsNote(*entry) ? NoteName(entry->note) : wxString(),
                KindText(entry->kind),
                ModeText(entry->mode),
                entry->action,
                wxString::Format("%d", static_cast<int>(entry->playbackNumber)),
                DirectionText(*entry),
            };
            for (size_t i = 0; i < WXSIZEOF(fields); ++i)
                csv += (i == 0 ? "" : ",") + CsvField(fields[i]);
            csv += "\r\n";
        }
    const wxScopedCharBuffer utf8 = csv.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
