// The overview sheet's tables, its pages and its CSV.
#include <gtest/gtest.h>

#include <string>

#include "sheet/MapSheet.h"

namespace
{
// Checks the way from a MIDI map to its printed sheet and its CSV. Entry and MapOf build small
// maps, BuildMapSheet turns a map into sorted tables, PaginateSheet cuts tables into slices per
// page, and MapCsv writes the entries as text in the same order. The page tests need no map:
// SheetWithRows supplies tables of blank rows, and Layout folds the resulting pages into one short
// string to compare.
MidiMapEntry Entry(int32_t kind, int32_t channel, int32_t note, int32_t mode, const char* action, int32_t playback = 0)
{
    MidiMapEntry entry;
    entry.kind = kind;
    entry.channel = channel;
    entry.note = note;
    entry.mode = mode;
    entry.action = wxString::FromUTF8(action);
    entry.playbackNumber = playback;
    entry.inUse = true;
    return entry;
}

// Fills the slots from 0 up in the order of the list, so a test sets the slot order by the order
// in which it writes the entries.
MidiMap MapOf(std::initializer_list<MidiMapEntry> entries)
{
    MidiMap map;
    int32_t slot = 0;
    for (const MidiMapEntry& entry : entries)
        map[slot++] = entry;
    return map;
}

TEST(SheetNumber, NotesCarryTheirNameAsTheMonitorWritesThem)
{
    // The octave is the number divided by 12, less one, and the remainder picks the pitch: 61 is 5
    // * 12 + 1, so C# in octave 4, and 127 is 10 * 12 + 7, so G in octave 9.
    const struct
    {
        MidiMapEntry entry;
        const char* text;
    } cases[] = {
        {Entry(BUTTON, 0, 36, PressRelease, ""), "36 (2/C)"},
        {Entry(BUTTON, 0, 61, NoteValue, ""), "61 (4/C#)"},
        {Entry(BUTTON, 0, 0, PressRelease, ""), "0 (-1/C)"},
        {Entry(BUTTON, 0, 127, NoteValue, ""), "127 (9/G)"},
        // Control changes: a controller number has no pitch.
        {Entry(BUTTON, 1, 20, ChangeNote, ""), "20"},
        {Entry(BUTTON, 1, 20, ChangeMode, ""), "20"},
        {Entry(FADER, 0, 7, FaderValue, ""), "7"},
        {Entry(ENCODER, 0, 16, EncoderValue, ""), "16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.entry), c.text) << c.entry.kind << "/" << c.entry.mode << "/" << c.entry.note;
}

// Within a table the channel sorts before the number, which is why note 40 on channel 0 stands
// above controller 5 on channel 1.
TEST(MapSheet, OneSortedTablePerKindInTheEditorsWords)
{
    // Slots out of order on purpose: the sheet sorts for itself.
    const MidiMap map = MapOf({
        Entry(FADER, 2, 7, FaderValue, "FADER_MASTER"),
        Entry(BUTTON, 1, 5, ChangeNote, "BUTTON_GO 7"),
        Entry(BUTTON, 0, 40, PressRelease, "BUTTON_DBO"),
        Entry(FADER, 0, 9, FaderValue, "FADER_PLAYBACK 1"),
        Entry(BUTTON, 0, 36, NoteValue, "BUTTON_FLASH 2"),
    });
    const MapSheet sheet = BuildMapSheet(map, "rig.bvmidi", "2026-12-16");
    EXPECT_EQ(sheet.title, "rig.bvmidi");
    EXPECT_EQ(sheet.date, "2026-12-16");
    EXPECT_EQ(sheet.counts, "5 entries: 3 buttons, 2 faders, 0 encoders");
    ASSERT_EQ(sheet.tables.size(), 2u) << "a kind the map lacks gets no table";
    EXPECT_EQ(sheet.tables[0].title, "Buttons");
    EXPECT_EQ(sheet.tables[1].title, "Faders");

    const auto rowText = [](const SheetRow& r) { return r.channel + "|" + r.number + "|" + r.mode + "|" + r.action; };
    ASSERT_EQ(sheet.tables[0].rows.size(), 3u);
    EXPECT_EQ(rowText(sheet.tables[0].rows[0]), "0|36 (2/C)|note value|BUTTON_FLASH 2");
    EXPECT_EQ(rowText(sheet.tables[0].rows[1]), "0|40 (2/E)|press/release|BUTTON_DBO");
    EXPECT_EQ(rowText(sheet.tables[0].rows[2]), "1|5|change note|BUTTON_GO 7");
    ASSERT_EQ(sheet.tables[1].rows.size(), 2u);
    EXPECT_EQ(rowText(sheet.tables[1].rows[0]), "0|9|fader value|FADER_PLAYBACK 1");
    EXPECT_EQ(rowText(sheet.tables[1].rows[1]), "2|7|fader value|FADER_MASTER");
}

TEST(MapSheet, AnUnsavedOrEmptyMapStillHasAHeading)
{
    const MapSheet sheet = BuildMapSheet(MidiMap(), "", "2026-12-16");
    EXPECT_EQ(sheet.title, "Unsaved map");
    EXPECT_EQ(sheet.counts, "0 entries: 0 buttons, 0 faders, 0 encoders");
    EXPECT_TRUE(sheet.tables.empty());
    // With no tables there are no slices to place, yet one page must come out, or the heading
    // would have nowhere to go.
    const std::vector<SheetPage> pages = PaginateSheet(sheet, SheetGeometry::A4());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].heading);

    // Only a count of exactly one takes the singular; zero keeps the plural.
    MidiMap one = MapOf({Entry(ENCODER, 3, 16, EncoderValue, "")});
    EXPECT_EQ(BuildMapSheet(one, "", "").counts, "1 entry: 0 buttons, 0 faders, 1 encoder");
}

// The row texts stay empty, because the page breaks tested here follow from the number of rows
// alone.
MapSheet SheetWithRows(std::initializer_list<int> rowsPerTable)
{
    MapSheet sheet;
    for (int rows : rowsPerTable)
    {
        SheetTable table;
        table.rows.resize(static_cast<size_t>(rows));
        sheet.tables.push_back(table);
    }
    return sheet;
}

// Rows of every page, as "table:first+count" with "*" for a continued table.
std::string Layout(const std::vector<SheetPage>& pages)
{
    std::string text;
    for (const SheetPage& page : pages)
    {
        text += "[";
        // Each slice ends in a blank, so the expected strings have one before the closing bracket.
        // 1:4+6* reads as six rows of the second table from its fifth row on, under a repeated
        // head.
        for (const SheetSlice& s : page.slices)
            text += std::to_string(s.table) + ":" + std::to_string(s.firstRow) + "+" + std::to_string(s.rowCount) +
                    (s.continued ? "*" : "") + " ";
        text += "]";
    }
    return text;
}

TEST(SheetPages, TablesBreakAcrossPagesWithTheirHeadingsRepeated)
{
    const SheetGeometry a4 = SheetGeometry::A4();
    // A4: 841.89 high, 42 margins, 24 footer: 733.89 for the body. The first
    // page loses 72 to the heading; each table head takes 44, each row 16.
    // Page 1: (733.89 - 72 - 44) / 16 = 38 rows; a full page: 43 rows.
    const struct
    {
        MapSheet sheet;
        const char* layout;
    } cases[] = {
        {SheetWithRows({38}), "[0:0+38 ]"},
        {SheetWithRows({39}), "[0:0+38 ][0:38+1* ]"},
        {SheetWithRows({100}), "[0:0+38 ][0:38+43* ][0:81+19* ]"},
        // After 30 rows and the gap, 617.89 - 14 - 480 - 44 leaves room for 4
        // rows of the next table; the rest follows with its head repeated.
        {SheetWithRows({30, 10}), "[0:0+30 1:0+4 ][1:4+6* ]"},
        // Too little room for a head and one row: the table starts on a new page.
        {SheetWithRows({35, 10}), "[0:0+35 ][1:0+10 ]"},
        // After 34 rows, 775.89 - 716 leaves room for the head (44) but not
        // for its first row as well: the head must not stand alone at the foot.
        {SheetWithRows({34, 10}), "[0:0+34 ][1:0+10 ]"},
        {SheetWithRows({24, 24, 12}), "[0:0+24 1:0+10 ][1:10+14* 2:0+12 ]"},
    };
    for (const auto& c : cases)
    {
        const std::vector<SheetPage> pages = PaginateSheet(c.sheet, a4);
        EXPECT_EQ(Layout(pages), c.layout);
        ASSERT_FALSE(pages.empty());
        EXPECT_TRUE(pages[0].heading);
        for (size_t p = 1; p < pages.size(); ++p)
            EXPECT_FALSE(pages[p].heading);
    }
    // Letter is shorter than A4: fewer rows on its first page.
    EXPECT_EQ(Layout(PaginateSheet(SheetWithRows({38}), SheetGeometry::Letter())), "[0:0+35 ][0:35+3* ]");
    EXPECT_EQ(PageNumberText(1, 3), "1 / 3");
}

// The heading never lets the sheet pass for the file when it is not: the
// map's unsaved changes, a file the map holds only part of. An encoder's
// row says which way it turns.
TEST(MapSheet, TheHeadingSaysWhatTheSheetShowsOfTheFile)
{
    MidiMapEntry up = Entry(ENCODER, 0, 16, EncoderValue, "ENCODER_WHEEL");
    up.upOnly = true;
    const MidiMap map = MapOf({up, Entry(ENCODER, 0, 17, EncoderValue, ""), Entry(BUTTON, 0, 36, PressRelease, "")});
    const struct
    {
        const char* what;
        SheetSource source;
        const char* title;
        const char* notice;
    } cases[] = {
        {"as the file holds it", {"rig.bvmidi", false, 0}, "rig.bvmidi", ""},
        {"changed since", {"rig.bvmidi", true, 0}, "rig.bvmidi (unsaved changes)", ""},
        {"never saved", {"", true, 0}, "Unsaved map", ""},
        {"a file of more", {"big.bvmidi", true, 520}, "big.bvmidi (unsaved changes)",
         "The file holds 520 entries; only the first 3 are shown."},
        {"a count no larger than the map's says nothing", {"rig.bvmidi", false, 3}, "rig.bvmidi", ""},
    };
    for (const auto& c : cases)
    {
        const MapSheet sheet = BuildMapSheet(map, c.source, "2026-12-16");
        EXPECT_EQ(sheet.title, wxString::FromUTF8(c.title)) << c.what;
        EXPECT_EQ(sheet.notice, wxString::FromUTF8(c.notice)) << c.what;
    }

    const MapSheet sheet = BuildMapSheet(map, "rig.bvmidi", "");
    ASSERT_EQ(sheet.tables.size(), 2u);
    EXPECT_EQ(sheet.tables[0].rows[0].mode, "press/release");
    EXPECT_EQ(sheet.tables[1].rows[0].mode, "encoder value, up only");
    EXPECT_EQ(sheet.tables[1].rows[1].mode, "encoder value, down only");

    // The notice is a line more of heading: one row less on the first page.
    MapSheet full = SheetWithRows({38});
    EXPECT_EQ(Layout(PaginateSheet(full, SheetGeometry::A4())), "[0:0+38 ]");
    full.notice = "The file holds 520 entries; only the first 500 are shown.";
    EXPECT_EQ(Layout(PaginateSheet(full, SheetGeometry::A4())), "[0:0+37 ][0:37+1* ]");
}

TEST(SheetPages, TheLocalesPaperInMillimetres)
{
    // Millimetres become points by 72 / 25.4, so 148 gives 419.53. Letter is an exception: 216 x
    // 279 would come out as 612.28 x 790.87, which the tolerance of 0.01 below rejects.
    const struct
    {
        int width;
        int height;
        double points[2];
    } cases[] = {
        {216, 279, {612.0, 792.0}},   // Letter, as glibc rounds it
        {210, 297, {595.28, 841.89}}, // A4
        {0, 0, {595.28, 841.89}},     // no answer: A4
        {148, 210, {419.53, 595.28}}, // A5, taken as it is
    };
    for (const auto& c : cases)
    {
        const SheetGeometry g = SheetGeometry::ForPaperMM(c.width, c.height);
        EXPECT_NEAR(g.pageWidth, c.points[0], 0.01) << c.width << "x" << c.height;
        EXPECT_NEAR(g.pageHeight, c.points[1], 0.01) << c.width << "x" << c.height;
    }
}

// Quotes inside a field are doubled and the whole is then enclosed, so a lone quote becomes four.
// A blank between words needs no quoting, blanks at the ends do, and an empty field stays empty.
TEST(Csv, FieldsAreEscapedAsRfc4180Says)
{
    const struct
    {
        const char* field;
        const char* written;
    } cases[] = {
        {"BUTTON_GO 7", "BUTTON_GO 7"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"go\"", "\"say \"\"go\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {" padded ", "\" padded \""},
        {"Bühne – Zug 3", "Bühne – Zug 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CsvField(wxString::FromUTF8(c.field)).utf8_str()), c.written) << c.field;
}

TEST(Csv, OneHeaderRowThenOneRowPerEntryInTheSheetsOrder)
{
    const MidiMap map = MapOf({
        Entry(ENCODER, 0, 16, EncoderValue, ""),
        Entry(FADER, 1, 7, FaderValue, "FADER_PLAYBACK 3", 3),
        Entry(BUTTON, 0, 36, PressRelease, "BUTTON_GO, \"main\""),
        Entry(BUTTON, 2, 64, ChangeNote, "Bühne"),
    });
    MidiMapEntry upOnly = Entry(ENCODER, 0, 17, EncoderValue, "ENCODER_WHEEL");
    upOnly.upOnly = true;
    MidiMap withUp = map;
    withUp[4] = upOnly;
    EXPECT_EQ(MapCsv(withUp), "channel,number,note name,kind,mode,action,playback number,direction\r\n"
                              "0,36,2/C,BUTTON,press/release,\"BUTTON_GO, \"\"main\"\"\",0,\r\n"
                              "2,64,,BUTTON,change note,B\xC3\xBChne,0,\r\n"
                              "1,7,,FADER,fader value,FADER_PLAYBACK 3,3,\r\n"
                              "0,16,,ENCODER,encoder value,,0,down only\r\n"
                              "0,17,,ENCODER,encoder value,ENCODER_WHEEL,0,up only\r\n");
    EXPECT_EQ(MapCsv(MidiMap()), "channel,number,note name,kind,mode,action,playback number,direction\r\n");
}
} // namespace
