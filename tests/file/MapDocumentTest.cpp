/*
 * Checks how a MIDI map becomes XML bytes and how such bytes become a map again. The writer tests
 * fill a MidiMap from Row literals, print it and compare the text with a fixture or a single
 * expected line. The reader tests load fixtures or files written into a scratch folder, then
 * compare the entries, the counts and the reason given for a refusal. The round-trip tests join
 * both halves: build the document, print it into a CustomXmlWriter, commit, then load the file.
 * Commit has to come before the load, because the reader works from the file on disk.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sstream>

#include "MapFileTestSupport.h"
#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"
#include "file/MapLoading.h"

namespace
{
// The entry element lines of a printed document, without their indentation.
std::vector<std::string> EntryLines(const std::string& bytes)
{
    // Entries are recognised by their depth alone: the root has no tab, a block has one and an
    // entry has two. The root, block and closing lines therefore drop out, and cutting two
    // characters leaves text that can be compared from its "<" onwards.
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("\t\t"))
            lines.push_back(line.substr(2));
    return lines;
}

// A row gives the octave before the note, so {FADER, 1, 7, ...} is note 7 in octave 1. The sixth
// value is the fader's playback number and the seventh is the encoder's up_only. These rows and
// five-entries.bvmidi describe the same map, so a change to one needs the same change in the
// other, down to the order of the rows.
const std::vector<Row> FIVE_ENTRIES = {
    {ENCODER, 1, 16, EncoderValue, "BUTTON_DBO", 0, true},
    {BUTTON, 0, 37, PressRelease, "BUTTON_FLASH 1"},
    {FADER, 1, 7, FaderValue, "FADER_PLAYBACK_2", 2},
    {BUTTON, 0, 36, NoteValue, "BUTTON_GO 1"},
    {FADER, 0, 7, FaderValue, "FADER_MASTER"},
};
} // namespace

TEST(MapDocumentWriter, EmptyMapMatchesTheFixtureByteForByte)
{
    EXPECT_EQ(PrintMap(MidiMap()), ReadBytes(Fixture("empty.bvmidi")));
}

TEST(MapDocumentWriter, FiveEntryExampleMatchesTheFixtureByteForByte)
{
    MidiMap map;
    AddRows(map, FIVE_ENTRIES);
    const std::string expected = ReadBytes(Fixture("five-entries.bvmidi"));
    // Stops here if the fixture gave no bytes, so the failure points at the fixture and not at a
    // difference in the printed text.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(PrintMap(map), expected);
}

TEST(MapDocumentWriter, EntryAttributesFollowTheRules)
{
    struct Case
    {
        Row entry;
        // The whole printed element, so attribute order and the space before "/>" count too. The
        // expected lines are raw strings because of their many quotes; the one with \x escapes is
        // an ordinary literal, since a raw string would keep the backslashes as text.
        const char* line;
    };
    // For a button, on_press depends on the action's prefix and not on its mode: BUTTON_GO 1 stays
    // "False" with NoteValue, while BUTTON_DBO stays "True" with ChangeNote. A mode that has no
    // attribute of its own, such as FaderValue or -1, adds nothing to the line. In the escaping
    // case ">" and "'" stay as they are, which XML allows inside a double-quoted value.
    const Case cases[] = {
        // on_press: three case-sensitive prefixes
        {{BUTTON, 2, 1, PressRelease, "BUTTON_DBO"},
         R"(<BUTTON action="BUTTON_DBO" note="1" octave="2" on_release="True" on_press="True" />)"},
        {{BUTTON, 0, 1, PressRelease, "BUTTON_EXECUTOR 3"},
         R"(<BUTTON action="BUTTON_EXECUTOR 3" note="1" octave="0" on_release="True" on_press="True" />)"},
        {{BUTTON, 0, 1, PressRelease, "BUTTON_FLASH 2"},
         R"(<BUTTON action="BUTTON_FLASH 2" note="1" octave="0" on_release="True" on_press="True" />)"},
        {{BUTTON, 0, 1, PressRelease, "BUTTON_GO 3"},
         R"(<BUTTON action="BUTTON_GO 3" note="1" octave="0" on_release="True" on_press="False" />)"},
        {{BUTTON, 0, 1, PressRelease, "button_flash 2"},
         R"(<BUTTON action="button_flash 2" note="1" octave="0" on_release="True" on_press="False" />)"},
        {{BUTTON, 0, 1, PressRelease, "button_executor 1"},
         R"(<BUTTON action="button_executor 1" note="1" octave="0" on_release="True" on_press="False" />)"},
        {{BUTTON, 0, 1, PressRelease, "button_dbo"},
         R"(<BUTTON action="button_dbo" note="1" octave="0" on_release="True" on_press="False" />)"},
        {{BUTTON, 0, 1, PressRelease, " BUTTON_DBO"},
         R"(<BUTTON action=" BUTTON_DBO" note="1" octave="0" on_release="True" on_press="False" />)"},
        // one mode attribute at most
        {{BUTTON, 0, 1, NoteValue, "BUTTON_GO 1"},
         R"(<BUTTON action="BUTTON_GO 1" note="1" octave="0" on_release="True" on_press="False" mode_value="True" />)"},
        {{BUTTON, 0, 1, ChangeNote, "BUTTON_DBO"},
         R"(<BUTTON action="BUTTON_DBO" note="1" octave="0" on_release="True" on_press="True" change_note="True" />)"},
        {{BUTTON, 0, 1, ChangeMode, "BUTTON_DBO"},
         R"(<BUTTON action="BUTTON_DBO" note="1" octave="0" on_release="True" on_press="True" change_mode="True" />)"},
        {{BUTTON, 0, 1, FaderValue, "BUTTON_DBO"},
         R"(<BUTTON action="BUTTON_DBO" note="1" octave="0" on_release="True" on_press="True" />)"},
        {{BUTTON, 0, 1, -1, "BUTTON_DBO"},
         R"(<BUTTON action="BUTTON_DBO" note="1" octave="0" on_release="True" on_press="True" />)"},
        // numbers as stored, sign included
        {{BUTTON, -1, -5, PressRelease, "BUTTON_GO 1"},
         R"(<BUTTON action="BUTTON_GO 1" note="-5" octave="-1" on_release="True" on_press="False" />)"},
        // characters XML reserves, and text beyond ASCII as UTF-8
        {{BUTTON, 0, 1, PressRelease, R"(A&B <"x"> 'y')"},
         R"(<BUTTON action="A&amp;B &lt;&quot;x&quot;> 'y'" note="1" octave="0" on_release="True" on_press="False" />)"},
        {{ENCODER, 0, 1, EncoderValue, "Caf\xc3\xa9 \xe2\x86\x91"},
         "<ENCODER action=\"Caf\xc3\xa9 \xe2\x86\x91\" note=\"1\" octave=\"0\" up_only=\"False\" down_only=\"True\" "
         "/>"},
        // faders: the master by its exact name, any other action by its number
        {{FADER, 0, 7, FaderValue, "FADER_MASTER", 5},
         R"(<FADER note="7" octave="0" master="True" playback_number="0" />)"},
        {{FADER, 0, 7, FaderValue, "FADER_PLAYBACK_12", 12}, R"(<FADER note="7" octave="0" playback_number="12" />)"},
        {{FADER, 0, 7, FaderValue, "BUTTON_DBO", 3}, R"(<FADER note="7" octave="0" playback_number="3" />)"},
        {{FADER, 0, 7, FaderValue, "fader_master", 4}, R"(<FADER note="7" octave="0" playback_number="4" />)"},
        // encoders: down_only is always the opposite of up_only
        {{ENCODER, 1, 16, EncoderValue, "BUTTON_DBO", 0, true},
         R"(<ENCODER action="BUTTON_DBO" note="16" octave="1" up_only="True" down_only="False" />)"},
        {{ENCODER, 1, 16, EncoderValue, "BUTTON_DBO", 0, false},
         R"(<ENCODER action="BUTTON_DBO" note="16" octave="1" up_only="False" down_only="True" />)"},
    };
    for (const Case& c : cases)
    {
        // A fresh map for each case keeps the output to one entry. Comparing the whole list, not
        // just its first line, also catches an entry that is missing or printed twice.
        MidiMap map;
        AddRows(map, {c.entry});
        EXPECT_EQ(EntryLines(PrintMap(map)), std::vector<std::string>{c.line}) << c.line;
    }
}

TEST(MapDocumentWriter, ActionTheConversionCannotRepresentIsWrittenEmpty)
{
    MidiMap map;
    AddRows(map, {{BUTTON, 0, 1, PressRelease, ""}});
    // The action is set on the slot directly because the row's text is UTF-8, which cannot carry
    // this character. The expected result is an empty action, not "GO": one character that does
    // not convert costs the whole text, while the entry itself is still written.
    map[0].action = wxString(L"GO") + wxUniChar(0xD800); // a lone surrogate has no UTF-8 form
    EXPECT_EQ(
        EntryLines(PrintMap(map)),
        std::vector<std::string>{R"(<BUTTON action="" note="1" octave="0" on_release="True" on_press="False" />)"});
}

TEST(MapDocumentReader, ToleratesWhatOtherFilesHold)
{
    struct Case
    {
        const char* file;
        // The entries expected from the file, in document order. Actions are given as UTF-8 bytes
        // whatever encoding the file uses, so the Latin-1 and UTF-16 fixtures are compared in the
        // same form as the others.
        std::vector<Row> rows;
    };
    // Missing attributes fall back to note 0, octave 0, PressRelease and an empty action, as
    // bare-button.xml shows. Numbers are read leniently: text without digits gives 0 and one that
    // is too large stops at INT_MAX, yet note 300 in octave 99 is kept as it is. A fader's action
    // is rebuilt from its number, so 4 becomes FADER_PLAYBACK_4. An action that is not valid UTF-8
    // is emptied without losing its entry.
    const Case cases[] = {
        {"other-root.xml",
         {{FADER, 0, 3, FaderValue, "FADER_PLAYBACK_4", 4}, {BUTTON, 2, 1, PressRelease, "BUTTON_GO 2"}}},
        {"two-button-blocks.xml",
         {{BUTTON, 0, 3, PressRelease, "FIRST"},
          {BUTTON, 0, 5, PressRelease, "SECOND"},
          {BUTTON, 0, 5, NoteValue, "THIRD"}}},
        {"bare-button.xml", {{BUTTON, 0, 0, PressRelease, ""}}},
        {"button-modes.xml",
         {{BUTTON, 0, 1, ChangeMode, "A"},
          {BUTTON, 0, 2, NoteValue, "B"},
          {BUTTON, 0, 3, ChangeNote, "C"},
          {BUTTON, 0, 4, PressRelease, "D"},
          {BUTTON, 0, 5, ChangeMode, "E"}}},
        {"number-forms.xml",
         {{BUTTON, -1, 5, PressRelease, "negative"},
          {BUTTON, 0, 0, PressRelease, "abc"},
          {BUTTON, 0, 12, PressRelease, "space"},
          {BUTTON, 0, 16, PressRelease, "hex"},
          {BUTTON, 0, INT_MAX, PressRelease, "huge"},
          {BUTTON, 99, 300, PressRelease, "out of range"}}},
        {"faders.xml",
         {{FADER, 0, 0, FaderValue, "FADER_PLAYBACK_5", 5},
          {FADER, 0, 1, FaderValue, "FADER_MASTER", 0},
          {FADER, 0, 2, FaderValue, "FADER_PLAYBACK_12", 12},
          {FADER, 0, 3, FaderValue, "FADER_PLAYBACK_0", 0}}},
        {"encoders.xml",
         {{ENCODER, 0, 0, EncoderValue, "", 0, false}, {ENCODER, 0, 1, EncoderValue, "BUTTON_DBO", 0, true}}},
        {"misplaced-elements.xml", {{BUTTON, 0, 4, PressRelease, "kept"}}},
        {"latin1.xml", {{BUTTON, 0, 1, PressRelease, "Caf\xc3\xa9"}}},
        {"utf16.xml", {{BUTTON, 1, 7, PressRelease, "W\xc3\xbc"}}},
        {"utf8-action.xml", {{ENCODER, 0, 1, EncoderValue, "Caf\xc3\xa9 \xe2\x86\x91 & <go> \"1\""}}},
        {"not-utf8-action.xml", {{BUTTON, 0, 1, PressRelease, ""}, {BUTTON, 0, 2, PressRelease, ""}}},
    };
    for (const Case& c : cases)
    {
        MidiMap map;
        // No count can be -1, so a load that never sets the value fails the comparison below.
        int32_t found = -1;
        ASSERT_TRUE(LoadMap(Fixture(std::string("reader/") + c.file), map, &found)) << c.file;
        EXPECT_EQ(Rows(map), c.rows) << c.file;
        EXPECT_EQ(found, static_cast<int32_t>(c.rows.size())) << c.file; // misplaced elements are not entries
        // The slots after the last entry stay free and in their reset state.
        const MidiMapEntry& next = map[map.Count()];
        // Count() is a valid slot index only while the map has room; the longest list above has
        // six rows.
        EXPECT_FALSE(next.inUse);
        EXPECT_EQ(next.action, "BUTTON_DBO") << c.file;
    }
}

TEST(MapDocumentReader, KeepsTheFirst500EntriesInDocumentOrderAndCountsThemAll)
{
    ScratchFolder folder;
    std::string xml = "<MIDIMAP><BUTTONS>";
    // The same number goes into the action and the note, and it is also the entry's position in
    // the document. Any slot can therefore be checked against its own index.
    for (int i = 0; i < 300; ++i)
        xml += "<BUTTON action=\"B" + std::to_string(i) + "\" note=\"" + std::to_string(i) + "\" />";
    // The rest arrive in a second block: document order, not slot order, decides.
    xml += "</BUTTONS><ENCODERS>";
    for (int i = 300; i < 600; ++i)
        xml += "<ENCODER action=\"E" + std::to_string(i) + "\" note=\"" + std::to_string(i) + "\" />";
    xml += "</ENCODERS></MIDIMAP>";
    WriteBytes(folder.File("600.xml"), xml);

    MidiMap map;
    // The file holds 300 buttons and 300 encoders. The count runs on after the map is full, giving
    // 600 in the file and 600 - 500 = 100 dropped. The last entry kept is E499, the 200th encoder.
    const MapLoadResult loaded = LoadMapFile(wxString::FromUTF8(folder.File("600.xml")), map);
    ASSERT_TRUE(loaded.parsed);
    EXPECT_EQ(loaded.inFile, 600);
    EXPECT_EQ(loaded.dropped, 100);
    // An assertion, because the lines below index slots up to 499.
    ASSERT_EQ(map.Count(), 500);
    EXPECT_EQ(RowOf(map[0]), (Row{BUTTON, 0, 0, PressRelease, "B0"}));
    EXPECT_EQ(RowOf(map[299]), (Row{BUTTON, 0, 299, PressRelease, "B299"}));
    EXPECT_EQ(RowOf(map[499]), (Row{ENCODER, 0, 499, EncoderValue, "E499"}));
}

TEST(MapDocumentReader, FilesThatDoNotParseAreRefused)
{
    const char* files[] = {"reader/no-such-file.xml", "reader/empty.xml", "reader/declaration-only.xml",
                           "reader/unclosed.xml"};
    MidiMap map;
    // One entry is in place before the loop, and the same map serves every file. A load that
    // cleared or partly filled it before failing would show up in the comparison after that file.
    AddRows(map, {{BUTTON, 1, 2, NoteValue, "BUTTON_GO 1"}});
    for (const char* file : files)
    {
        pugi::xml_document document;
        EXPECT_FALSE(ParseMapFile(wxString::FromUTF8(Fixture(file)), document)) << file;
        // The load leaves the map it did not replace as it was.
        EXPECT_FALSE(LoadMapFile(wxString::FromUTF8(Fixture(file)), map).parsed) << file;
        EXPECT_EQ(Rows(map), (std::vector<Row>{{BUTTON, 1, 2, NoteValue, "BUTTON_GO 1"}})) << file;
    }
}

// What the error box says after the file's name: the reason in plain words.
TEST(MapDocumentReader, ARefusedFileSaysWhyInPlainWords)
{
    ScratchFolder scratch;
    WriteBytes(scratch.File("broken.bvmidi"), "<MIDIMAP>\n<BUTTONS>\n<BUTTON note=\"1\"\n</MIDIMAP>\n");
    WriteBytes(scratch.File("nothing.bvmidi"), "<?xml version=\"1.0\"?>\n");
    std::filesystem::create_directory(scratch.File("folder.bvmidi"));
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {scratch.File("missing.bvmidi"), "not found"},
        {scratch.File("folder.bvmidi"), "is a folder"},
        {scratch.File("broken.bvmidi"), "not well-formed XML at line 4"},
        {scratch.File("nothing.bvmidi"), "not a map file: no root element"},
        {scratch.File("missing/x.bvmidi"), "not found"},
    };
    for (const auto& c : cases)
    {
        MidiMap map;
        const MapLoadResult result = LoadMapFile(wxString::FromUTF8(c.path), map);
        EXPECT_FALSE(result.parsed) << c.path;
        EXPECT_EQ(result.problem, c.reason) << c.path;
    }
}

// File names are the file system's bytes: a UTF-8 name and a Latin-1 one
// both load, save and come back as the same bytes.
TEST(MapDocumentReader, AnyNameTheFileSystemHoldsLoadsAndSaves)
{
    ScratchFolder scratch;
    // The second name is not valid UTF-8, so wxString::FromUTF8 could not carry it; that is why
    // this test goes through PathFromBytes and PathBytes. In such literals a \x escape takes in
    // every hex digit that follows: "\xbch" ends before the "h", but a letter from a to f would
    // become part of the byte.
    for (const std::string& name : {std::string("B\xc3\xbchne \xc3\xbc.bvmidi"), std::string("B\xfchne \xfc.bvmidi")})
    {
        const std::string bytes = scratch.File(name);
        WriteBytes(bytes, "<MIDIMAP><BUTTONS><BUTTON note=\"7\" octave=\"1\" action=\"BUTTON_GO 1\"/></BUTTONS></MIDIMAP>");
        const wxString path = PathFromBytes(bytes);
        EXPECT_EQ(PathBytes(path), bytes);
        MidiMap map;
        const MapLoadResult result = LoadMapFile(path, map);
        ASSERT_TRUE(result.parsed) << result.problem;
        EXPECT_EQ(map.Count(), 1);
        CustomXmlWriter writer(path + ".copy");
        pugi::xml_document document;
        BuildMapDocument(map, document);
        PrintMapDocument(document, writer);
        ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
        // Looks for the copy by its raw bytes, which shows that a suffix added to the wxString
        // path leaves the rest of the name unchanged on disk.
        EXPECT_TRUE(std::filesystem::is_regular_file(bytes + ".copy"));
        std::filesystem::remove(bytes + ".copy");
    }
}

TEST(MapDocumentRoundTrip, EveryEntryComesBackWithOnlyTheFormatsExceptions)
{
    struct Case
    {
        Row saved;
        Row loaded;
    };
    // What a kind does not write is lost: a button drops its playback number and up_only, and the
    // master fader's 7 comes back as 0. A mode that the kind cannot express falls back to its
    // default, so a button with FaderValue returns as PressRelease. A fader with a foreign action
    // and number 3 returns as FADER_PLAYBACK_3.
    const Case cases[] = {
        {{BUTTON, 0, 1, PressRelease, "BUTTON_DBO", 3, true}, {BUTTON, 0, 1, PressRelease, "BUTTON_DBO"}},
        {{BUTTON, 0, 2, NoteValue, "BUTTON_GO 1"}, {BUTTON, 0, 2, NoteValue, "BUTTON_GO 1"}},
        {{BUTTON, 0, 3, ChangeNote, "BUTTON_GO 2"}, {BUTTON, 0, 3, ChangeNote, "BUTTON_GO 2"}},
        {{BUTTON, 0, 4, ChangeMode, "BUTTON_GO 3"}, {BUTTON, 0, 4, ChangeMode, "BUTTON_GO 3"}},
        {{BUTTON, 0, 5, FaderValue, "BUTTON_GO 4"}, {BUTTON, 0, 5, PressRelease, "BUTTON_GO 4"}},
        {{BUTTON, 0, 6, PressRelease, "Caf\xc3\xa9 <&> \"'"}, {BUTTON, 0, 6, PressRelease, "Caf\xc3\xa9 <&> \"'"}},
        {{FADER, 0, 7, FaderValue, "FADER_MASTER", 7, true}, {FADER, 0, 7, FaderValue, "FADER_MASTER", 0}},
        {{FADER, 0, 8, FaderValue, "FADER_PLAYBACK_12", 12}, {FADER, 0, 8, FaderValue, "FADER_PLAYBACK_12", 12}},
        {{FADER, 0, 9, FaderValue, "BUTTON_DBO", 3}, {FADER, 0, 9, FaderValue, "FADER_PLAYBACK_3", 3}},
        {{FADER, 0, 10, PressRelease, "FADER_MASTER"}, {FADER, 0, 10, FaderValue, "FADER_MASTER"}},
        {{ENCODER, 0, 11, EncoderValue, "BUTTON_DBO", 9, true}, {ENCODER, 0, 11, EncoderValue, "BUTTON_DBO", 0, true}},
        {{ENCODER, 0, 12, NoteValue, "ENC"}, {ENCODER, 0, 12, EncoderValue, "ENC"}},
        {{BUTTON, 15, 127, PressRelease, "BUTTON_GO 9"}, {BUTTON, 15, 127, PressRelease, "BUTTON_GO 9"}},
        {{BUTTON, 99, -300, NoteValue, "odd"}, {BUTTON, 99, -300, NoteValue, "odd"}},
    };
    // All cases share one map and one file, so the comparison covers their order as well. The last
    // two buttons follow faders and encoders, and would end up elsewhere if the round trip
    // gathered entries by kind.
    std::vector<Row> saved, loaded;
    for (const Case& c : cases)
    {
        saved.push_back(c.saved);
        loaded.push_back(c.loaded);
    }
    MidiMap map;
    AddRows(map, saved);

    ScratchFolder folder;
    const std::string path = folder.File("round.bvmidi");
    CustomXmlWriter writer(wxString::FromUTF8(path));
    pugi::xml_document document;
    BuildMapDocument(map, document);
    PrintMapDocument(document, writer);
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText();

    MidiMap reloaded;
    ASSERT_TRUE(LoadMap(path, reloaded));
    EXPECT_EQ(Rows(reloaded), loaded);
}

TEST(MapDocumentRoundTrip, FullTableArrivesInSeveralChunksAndComesBackWhole)
{
    MidiMap map;
    std::vector<Row> rows;
    // Each slot gets its own note and octave: index 499 gives octave 3 and note 115. The modes run
    // from 0 to 3, and all four have to be ones a button gets back unchanged, because the final
    // comparison allows no exceptions.
    for (int32_t i = 0; i < MidiMap::SIZE; ++i)
        rows.push_back({BUTTON, i / 128, i % 128, i % 4, "BUTTON_GO " + std::to_string(i)});
    AddRows(map, rows);

    pugi::xml_document document;
    BuildMapDocument(map, document);
    StringWriter chunks;
    // The same document is printed twice, first into memory and then into the file. The bytes
    // collected here are what the file must hold, so a chunk that is lost, repeated or out of
    // order shows before anything is parsed.
    PrintMapDocument(document, chunks);
    EXPECT_GT(chunks.calls, 1); // the sink must cope with more than one chunk

    ScratchFolder folder;
    const std::string path = folder.File("full.bvmidi");
    CustomXmlWriter writer(wxString::FromUTF8(path));
    PrintMapDocument(document, writer);
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
    EXPECT_EQ(ReadBytes(path), chunks.bytes);

    MidiMap reloaded;
    ASSERT_TRUE(LoadMap(path, reloaded));
    EXPECT_EQ(Rows(reloaded), Rows(map));
}
