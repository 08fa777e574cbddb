#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "GuiTestSupport.h"
#include "MapFileTestSupport.h"
#include "app/StateFolder.h"
#include "file/RecoveryStore.h"

namespace
{
const char* LOAD_ERROR_CAPTION = "Error loading the file";
const char* LOAD_ERROR_TEXT = "The file is not a valid bvmidi file, or there are some problems accessing it.";
const char* WRITE_ERROR_CAPTION = "Error writing the file";
const char* WRITE_ERROR_TEXT = "The filename is not a valid one, or there are some problems accessing the hard disk.";

// The box that ends a failed load or save: information only, OK to close.
ExpectMessageBox InfoBox(const wxString& caption, const wxString& text)
{
    return ExpectMessageBox(caption, text).Style(wxOK | wxICON_INFORMATION, wxYES_NO | wxCANCEL);
}

// The same boxes with their second line: the file, and why in plain words.
ExpectMessageBox WriteErrorBox(const std::string& path, const char* reason)
{
    return InfoBox(WRITE_ERROR_CAPTION, wxString(WRITE_ERROR_TEXT) + "\n" + wxString::FromUTF8(path) + ": " + reason)
        .Describe(wxString("write error: ") + reason);
}
ExpectMessageBox LoadErrorBox(const std::string& path, const char* reason)
{
    return InfoBox(LOAD_ERROR_CAPTION, wxString(LOAD_ERROR_TEXT) + "\n" + wxString::FromUTF8(path) + ": " + reason)
        .Describe(wxString("load error: ") + reason);
}

// The question before a file the chooser never showed is replaced, answered.
ExpectMessageBox ReplaceQuestion(const std::string& path, int answer)
{
    return ExpectMessageBox()
        .Caption("Save file as ...")
        .TextContains(wxString::FromUTF8(path))
        .Style(wxYES_NO, wxCANCEL)
        .Answer(answer)
        .Describe("the question whether to replace " + wxString::FromUTF8(path));
}

class MapFileCommands : public FrameTest
{
protected:
    void SetUp() override
    {
        // The dialogs start in the working directory and move it when confirmed.
        wxSetWorkingDirectory(wxString::FromUTF8(m_folder.Path()));
        FrameTest::SetUp();
    }

    void Command(const char* label) { ChooseMenu(label); }
    void SaveAsThroughDialog(const std::string& path)
    {
        wxTEST_DIALOG(Command("Save as"), ExpectFileDialog(wxString::FromUTF8(path)));
    }
    void LoadThroughDialog(const std::string& path)
    {
        wxTEST_DIALOG(Command("Load"), ExpectFileDialog(wxString::FromUTF8(path)));
    }
    void SetMap(const std::vector<Row>& rows)
    {
        MidiMap map;
        AddRows(map, rows);
        m_frame->SetMap(map);
    }
    wxString Status() const { return m_frame->m_statusBar->GetStatusText(0); }
    std::string FilePath() const { return m_frame->FilePath().utf8_string(); }
    int ListRows() const { return m_frame->m_mapGrid->GetNumberRows(); }

    ScratchFolder m_folder;
};

const std::vector<Row> SMALL_MAP = {
    {BUTTON, 0, 36, NoteValue, "BUTTON_GO 1"},
    {FADER, 0, 7, FaderValue, "FADER_MASTER"},
};

std::vector<Row> ManyButtons(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({BUTTON, i / 128, i % 128, PressRelease, "BUTTON_GO " + std::to_string(i + 1)});
    return rows;
}
} // namespace

TEST_F(MapFileCommands, SaveWithoutPathAsksAndCancellingWritesNothing)
{
    SetMap(SMALL_MAP);
    FileDialogSeen seen;
    wxTEST_DIALOG(Command("Save"), ExpectFileDialog("", wxID_CANCEL, &seen));

    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.message, "Save file as ...");
    EXPECT_EQ(seen.wildcard, "Brevant Midi (*.bvmidi)|*.bvmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*");
    EXPECT_EQ(seen.directory, wxString::FromUTF8(m_folder.Path()));
    EXPECT_EQ(seen.filename, "");
    EXPECT_EQ(seen.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR),
              wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    EXPECT_FALSE(seen.style & wxFD_OPEN);

    EXPECT_EQ(FilePath(), "");
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(m_folder.Names().empty());
    EXPECT_EQ(Rows(m_frame->CurrentMap()), Rows(
                                        []
                                        {
                                            MidiMap map;
                                            AddRows(map, SMALL_MAP);
                                            return map;
                                        }()));
}

TEST_F(MapFileCommands, SaveAsWritesTheMapUnderTheExtendedName)
{
    struct Case
    {
        const char* chosen;
        const char* written;
    };
    const Case cases[] = {
        {"show1", "show1.bvmidi"},
        {"name.BVMIDI", "name.BVMIDI.bvmidi"}, // the test of the tail is case-sensitive
        {"done.bvmidi", "done.bvmidi"},
    };
    SetMap(SMALL_MAP);
    const std::string expected = PrintMap(m_frame->CurrentMap());
    for (const Case& c : cases)
    {
        SaveAsThroughDialog(m_folder.File(c.chosen));
        const std::string written = m_folder.File(c.written);
        EXPECT_EQ(ReadBytes(written), expected) << c.chosen;
        EXPECT_EQ(FilePath(), written);
        // The status shows the file that "Save" writes to, never the name without the extension.
        EXPECT_EQ(Status(), wxString::FromUTF8(written));
        // The name was confirmed in the chooser: saving again asks nothing (the guard fails the test on a box).
        Command("Save");
        EXPECT_EQ(ReadBytes(written), expected);
    }
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"done.bvmidi", "name.BVMIDI.bvmidi", "show1.bvmidi"}));
}

TEST_F(MapFileCommands, LoadedFileIsSavedBesideItWithTheExtension)
{
    const std::string rig = m_folder.File("rig.xml");
    const std::string example = ReadBytes(Fixture("five-entries.bvmidi"));
    WriteBytes(rig, example);

    FileDialogSeen seen;
    wxTEST_DIALOG(Command("Load"), ExpectFileDialog(wxString::FromUTF8(rig), wxID_OK, &seen));
    EXPECT_EQ(seen.message, "Choose a file");
    EXPECT_EQ(seen.wildcard, "Brevant Midi (*.bvmidi)|*.bvmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*");
    EXPECT_EQ(seen.directory, wxString::FromUTF8(m_folder.Path()));
    const long loadStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW;
    EXPECT_EQ(seen.style & loadStyle, loadStyle);

    EXPECT_EQ(m_frame->CurrentMap().Count(), 5);
    EXPECT_EQ(ListRows(), 5);
    EXPECT_EQ(FilePath(), rig);
    EXPECT_EQ(Status(), wxString::FromUTF8(rig));
    EXPECT_EQ(m_frame->SelectedIndex(), -1);

    // No file there: saved without a question (the guard fails the test on any dialog).
    Command("Save");
    EXPECT_EQ(ReadBytes(m_folder.File("rig.xml.bvmidi")), example);
    EXPECT_EQ(ReadBytes(rig), example);
    EXPECT_EQ(FilePath(), rig + ".bvmidi");
    EXPECT_EQ(Status(), wxString::FromUTF8(rig + ".bvmidi"));
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"rig.xml", "rig.xml.bvmidi"}));
}

// The user confirms one name and the map goes to another, with ".bvmidi"
// added: an existing file there is only replaced when the user says so, and a
// "No" changes nothing at all.
TEST_F(MapFileCommands, FileUnderTheExtendedNameIsReplacedOnlyAfterAYes)
{
    struct Route
    {
        const char* name;
        const char* target;
        std::function<void()> confirm;                          // what the user did before the save
        std::function<void(const ExpectMessageBox&)> save;      // the save, meeting the question
    };
    const std::string example = ReadBytes(Fixture("five-entries.bvmidi"));
    const std::string old = "an older save";
    const Route routes[] = {
        {"Save as \"rig\"", "rig.bvmidi", [] {},
         [this](const ExpectMessageBox& question)
         { wxTEST_DIALOG(Command("Save as"), ExpectFileDialog(wxString::FromUTF8(m_folder.File("rig"))), question); }},
        {"Save after loading rig.xml", "rig.xml.bvmidi",
         [&]
         {
             WriteBytes(m_folder.File("rig.xml"), example);
             LoadThroughDialog(m_folder.File("rig.xml"));
         },
         [this](const ExpectMessageBox& question) { wxTEST_DIALOG(Command("Save"), question); }},
    };
    for (const Route& route : routes)
    {
        SCOPED_TRACE(route.name);
        Command("New");
        route.confirm();
        SetMap(SMALL_MAP);
        const std::string target = m_folder.File(route.target);
        const std::string pathBefore = FilePath();
        WriteBytes(target, old);

        route.save(ReplaceQuestion(target, wxID_NO));
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(FilePath(), pathBefore);
        EXPECT_EQ(Status(), wxString::FromUTF8(pathBefore));

        route.save(ReplaceQuestion(target, wxID_YES));
        EXPECT_EQ(ReadBytes(target), PrintMap(m_frame->CurrentMap()));
        EXPECT_EQ(FilePath(), target);
        EXPECT_EQ(Status(), wxString::FromUTF8(target));

        // The file is now the user's choice: saving again asks nothing.
        SetMap(ManyButtons(3));
        Command("Save");
        EXPECT_EQ(ReadBytes(target), PrintMap(m_frame->CurrentMap()));
        std::filesystem::remove(target);
    }
}

TEST_F(MapFileCommands, FailedSaveAsKeepsThePathOfTheLastGoodSave)
{
    // Asked again when there was no good save before.
    SetMap(SMALL_MAP);
    const std::string tooLong = m_folder.File(std::string(250, 'n')); // too long once ".bvmidi" is added
    wxTEST_DIALOG(Command("Save as"), ExpectFileDialog(wxString::FromUTF8(tooLong)),
                  WriteErrorBox(tooLong + ".bvmidi", "name too long"));
    EXPECT_EQ(FilePath(), "");
    EXPECT_EQ(Status(), "");
    FileDialogSeen seen;
    wxTEST_DIALOG(Command("Save"), ExpectFileDialog("", wxID_CANCEL, &seen));
    EXPECT_EQ(seen.shown, 1);

    const std::string good = m_folder.File("good.bvmidi");
    SaveAsThroughDialog(good);
    wxTEST_DIALOG(Command("Save as"), ExpectFileDialog(wxString::FromUTF8(tooLong)),
                  WriteErrorBox(tooLong + ".bvmidi", "name too long"));
    EXPECT_EQ(FilePath(), good);
    EXPECT_EQ(Status(), wxString::FromUTF8(good));

    SetMap(ManyButtons(7));
    Command("Save"); // no dialog: the guard fails the test on one
    EXPECT_EQ(ReadBytes(good), PrintMap(m_frame->CurrentMap()));
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"good.bvmidi"});
}

TEST_F(MapFileCommands, FileWithMoreEntriesThanTheMapHoldsIsLoadedInPartWithOneBox)
{
    const std::string path = m_folder.File("600.bvmidi");
    std::string xml = "<MIDIMAP><BUTTONS>";
    for (int i = 0; i < 600; ++i)
        xml += "<BUTTON action=\"BUTTON_GO " + std::to_string(i) + "\" note=\"" + std::to_string(i % 128) +
               "\" octave=\"" + std::to_string(i / 128) + "\" />";
    xml += "</BUTTONS></MIDIMAP>";
    WriteBytes(path, xml);

    wxTEST_DIALOG(Command("Load"), ExpectFileDialog(wxString::FromUTF8(path)),
                  ExpectMessageBox().Describe("the box about the entries left out"));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 500);
    EXPECT_EQ(ListRows(), 500);
    EXPECT_EQ(FilePath(), path);

    // The box's text, with both counts and what saving will do.
    wxTEST_DIALOG(m_frame->OpenMapFile(wxString::FromUTF8(path)),
                  ExpectMessageBox("Loading the file", "The file holds 600 entries, but a map has room for 500.\n"
                                                       "The first 500 were loaded; saving will write only those.")
                      .Style(wxOK));
    // A file that fits says nothing: the guard fails the test on any box.
    m_frame->OpenMapFile(wxString::FromUTF8(Fixture("five-entries.bvmidi")));
    EXPECT_EQ(m_frame->CurrentMap().Count(), 5);
}

TEST_F(MapFileCommands, SavingTwiceReplacesTheFile)
{
    SetMap(ManyButtons(40));
    SaveAsThroughDialog(m_folder.File("show.bvmidi"));
    const std::string first = ReadBytes(m_folder.File("show.bvmidi"));

    SetMap(SMALL_MAP);
    Command("Save");
    const std::string second = ReadBytes(m_folder.File("show.bvmidi"));
    EXPECT_EQ(second, PrintMap(m_frame->CurrentMap()));
    EXPECT_LT(second.size(), first.size());
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"show.bvmidi"});

    // Each save leaves one line naming its route and why.
    const std::string log = ReadBytes(TestLogFile().utf8_string());
    const std::string path = m_folder.File("show.bvmidi");
    EXPECT_NE(log.find("INFO  " + path + ": saved by rename: new file\n"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO  " + path + ": saved by rename: one link, owned by this user, group kept\n"),
              std::string::npos)
        << log;
}

TEST_F(MapFileCommands, MapLargerThanOneOutputBufferSavesAndLoadsWhole)
{
    const std::vector<Row> rows = ManyButtons(150);
    SetMap(rows);
    SaveAsThroughDialog(m_folder.File("big.bvmidi"));
    EXPECT_GT(ReadBytes(m_folder.File("big.bvmidi")).size(), 10000u);

    Command("New");
    ASSERT_EQ(m_frame->CurrentMap().Count(), 0);
    LoadThroughDialog(m_folder.File("big.bvmidi"));
    MidiMap expected;
    AddRows(expected, rows);
    EXPECT_EQ(Rows(m_frame->CurrentMap()), Rows(expected));
    EXPECT_EQ(ListRows(), 150);
}

TEST_F(MapFileCommands, FileThatDoesNotParseLeavesMapPathAndList)
{
    const std::string good = m_folder.File("good.bvmidi");
    WriteBytes(good, ReadBytes(Fixture("five-entries.bvmidi")));
    LoadThroughDialog(good);
    m_frame->SelectEntry(1);
    const std::vector<Row> before = Rows(m_frame->CurrentMap());
    ASSERT_EQ(before.size(), 5u);

    std::filesystem::create_directory(m_folder.File("folder.bvmidi"));
    const struct
    {
        std::string path;
        const char* reason;
    } cases[] = {
        {Fixture("reader/no-such-file.xml"), "not found"},
        {Fixture("reader/empty.xml"), "not a map file: no root element"},
        {Fixture("reader/declaration-only.xml"), "not a map file: no root element"},
        {Fixture("reader/unclosed.xml"), "not well-formed XML at line 4"},
        {m_folder.File("folder.bvmidi"), "is a folder"},
    };
    for (const auto& c : cases)
    {
        const std::string& path = c.path;
        const char* file = c.reason;
        wxTEST_DIALOG(Command("Load"), ExpectFileDialog(wxString::FromUTF8(path)), LoadErrorBox(path, c.reason));
        EXPECT_EQ(Rows(m_frame->CurrentMap()), before) << file;
        EXPECT_EQ(ListRows(), 5) << file;
        EXPECT_EQ(FilePath(), good) << file;
        // Never a path that "Save" would not write to.
        EXPECT_EQ(Status(), wxString::FromUTF8(good)) << file;
        EXPECT_EQ(m_frame->SelectedIndex(), 1) << file;
    }
}

TEST_F(MapFileCommands, NextDialogStartsInTheFolderOfTheLastChosenFile)
{
    std::filesystem::create_directory(m_folder.File("shows"));
    SetMap(SMALL_MAP);
    SaveAsThroughDialog(m_folder.File("shows/one.bvmidi"));

    FileDialogSeen seen;
    wxTEST_DIALOG(Command("Load"), ExpectFileDialog("", wxID_CANCEL, &seen));
    EXPECT_EQ(seen.directory, wxString::FromUTF8(m_folder.File("shows")));
    EXPECT_EQ(FilePath(), m_folder.File("shows/one.bvmidi")); // a cancelled load changes nothing
}

TEST_F(MapFileCommands, WriteErrorsShowOneBoxAndKeepTheOldFile)
{
    SetMap(ManyButtons(500)); // about 50 kB: more than the small disk holds
    const std::vector<Row> map = Rows(m_frame->CurrentMap());
    const std::string old = "<MIDIMAP>the map saved last week</MIDIMAP>\n";

    // Targets whose folder cannot take the file; the full disk comes below.
    WriteBytes(m_folder.File("not-a-folder"), old);
    const std::pair<std::string, const char*> targets[] = {
        {m_folder.File("missing/show.bvmidi"), "not found"},
        {m_folder.File("not-a-folder/show.bvmidi"), "a part of the path is not a folder"},
    };
    for (const auto& [target, reason] : targets)
    {
        m_frame->SetFilePath(wxString::FromUTF8(target));
        wxTEST_DIALOG(Command("Save"), WriteErrorBox(target, reason));
        EXPECT_EQ(FilePath(), target);
        EXPECT_EQ(Status(), wxString::FromUTF8(target));
        EXPECT_EQ(Rows(m_frame->CurrentMap()), map);
        EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"not-a-folder"});
        EXPECT_EQ(ReadBytes(m_folder.File("not-a-folder")), old);
    }

    SmallDisk disk(m_folder.File("disk"), "size=16k");
    if (!disk.Mounted())
        GTEST_SKIP() << "full disk and read-only folder not tested: " << disk.SkipReason();
    const std::string target = m_folder.File("disk/show.bvmidi");
    WriteBytes(target, old);
    m_frame->SetFilePath(wxString::FromUTF8(target));
    wxTEST_DIALOG(Command("Save"), WriteErrorBox(target, "disk full"));
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.File("disk")), {}), 1);

    ASSERT_TRUE(disk.MakeReadOnly());
    SetMap(SMALL_MAP); // would fit, but the folder takes no new file
    wxTEST_DIALOG(Command("Save"), WriteErrorBox(target, "read-only file system"));
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FilePath(), target);
}

// A path given on the command line may be relative; "Save" must still find
// the file after a dialog has moved the working directory.
TEST_F(MapFileCommands, FileOpenedByARelativePathKeepsItsAbsolutePath)
{
    WriteBytes(m_folder.File("relative.bvmidi"), ReadBytes(Fixture("five-entries.bvmidi")));
    m_frame->OpenMapFile("relative.bvmidi"); // the working directory is the test's folder
    EXPECT_EQ(m_frame->CurrentMap().Count(), 5);
    EXPECT_EQ(FilePath(), m_folder.File("relative.bvmidi"));
    EXPECT_EQ(Status(), wxString::FromUTF8(m_folder.File("relative.bvmidi")));
}

namespace
{
// An editor whose state folder is a disk of the test's own.
class RecoveryOnAFullDisk : public FrameTest
{
protected:
    RecoveryOnAFullDisk() : FrameTest(false) {}
    void SetUp() override
    {
        keyloomFrame::UseRecoveryClock([this] { return m_nowMs.load(); });
        FrameTest::SetUp();
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        keyloomFrame::UseRecoveryClock(nullptr);
    }
    std::atomic<int64_t> m_nowMs{1000000};
};

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

// The disk fills up under a running editor: learning goes on, and one log
// line (not one per change) says why the unsaved changes are not kept.
TEST_F(RecoveryOnAFullDisk, LearningGoesOnAndOneLogLineSaysWhy)
{
    ScratchFolder folder;
    SmallDisk disk(folder.File("state"), "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "the recovery copy on a full disk is not tested: " << disk.SkipReason();
    SetEnv("XDG_STATE_HOME", folder.File("state").c_str());
    FramePeer* frame = OpenFrame();
    {
        std::ofstream filler(folder.File("state/filler"), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush())
            ;
    }
    const size_t logBefore = ReadBytes(TestLogFile().utf8_string()).size();

    for (int32_t note = 60; note < 65; ++note)
    {
        frame->LearnEntry(0, note, 0);
        Pump(std::chrono::milliseconds(150));
    }
    const std::string reason = "The unsaved changes could not be kept for recovery: ";
    EXPECT_TRUE(WaitFor([&] { return Occurrences(ReadBytes(TestLogFile().utf8_string()), reason) > 0; }));
    // Two retries, failing as the first write did, add nothing to the log.
    for (int retry = 0; retry < 2; ++retry)
    {
        m_nowMs += RecoveryStore::RETRY_MS;
        frame->RecoveryClockMoved();
    }
    wxTheApp->ProcessPendingEvents(); // the failure notes they posted

    EXPECT_EQ(frame->CurrentMap().Count(), 5);
    EXPECT_EQ(frame->StatusText(1), "Unsaved changes");
    const std::string log = ReadBytes(TestLogFile().utf8_string()).substr(logBefore);
    EXPECT_EQ(Occurrences(log, reason), 1u) << log;
    // Shown for as long as it lasts, and gone once a write succeeds again:
    // then the copy holds every entry, with no further change to the map.
    EXPECT_TRUE(frame->StatusText(2).StartsWith("Recovery copy not written: ")) << frame->StatusText(2);
    std::filesystem::remove(folder.File("state/filler"));
    m_nowMs += RecoveryStore::RETRY_MS;
    frame->RecoveryClockMoved();
    EXPECT_TRUE(WaitFor([&] { return frame->StatusText(2).empty(); })) << frame->StatusText(2);
    std::vector<std::string> copies;
    for (const auto& item : std::filesystem::directory_iterator(folder.File("state/keyloom")))
        if (item.path().extension() == ".bvmidi")
            copies.push_back(item.path().string());
    ASSERT_EQ(copies.size(), 1u);
    MidiMap copy;
    ASSERT_TRUE(LoadMap(copies[0], copy));
    EXPECT_EQ(copy.Count(), 5);
    CloseFrame(frame);
}

namespace
{
// The copies the next start would offer, as it would find them.
std::vector<RecoveryCopy> CopiesTheNextStartFinds()
{
    RecoveryStore next(KeyloomStateFolder());
    EXPECT_TRUE(next.Start());
    return next.FindOrphans();
}
} // namespace

// New and Load never ask; the map they replace with unsaved changes is kept
// as a copy the next start offers, and the status bar says where.
TEST_F(MapFileCommands, AReplacedMapWithUnsavedChangesIsKeptForTheNextStart)
{
    const std::string other = m_folder.File("other.bvmidi");
    WriteBytes(other, ReadBytes(Fixture("five-entries.bvmidi")));
    const std::pair<const char*, std::function<void()>> replacements[] = {
        {"New", [this] { Command("New"); }},
        {"Load", [&] { LoadThroughDialog(other); }},
    };
    for (const auto& [name, replace] : replacements)
    {
        SCOPED_TRACE(name);
        for (const RecoveryCopy& copy : CopiesTheNextStartFinds())
            std::filesystem::remove(copy.copyPath.utf8_string());
        Command("New");
        for (int32_t note = 40; note < 43; ++note)
            m_frame->LearnEntry(2, note, PressRelease);
        ASSERT_EQ(m_frame->StatusText(1), "Unsaved changes");
        replace();
        EXPECT_TRUE(m_frame->StatusText(2).StartsWith("The replaced map's unsaved changes were kept in " +
                                                      KeyloomStateFolder()))
            << m_frame->StatusText(2);
        const std::vector<RecoveryCopy> copies = CopiesTheNextStartFinds();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].entryCount, 3);
        EXPECT_EQ(copies[0].sourcePath, "");
    }
    // A map without unsaved changes leaves nothing behind.
    for (const RecoveryCopy& copy : CopiesTheNextStartFinds())
        std::filesystem::remove(copy.copyPath.utf8_string());
    Command("New");
    EXPECT_EQ(m_frame->StatusText(1), "");
    EXPECT_TRUE(CopiesTheNextStartFinds().empty());
}

// A load cut to 500 entries is unsaved, and saving it onto its file asks
// first: No writes nothing.
TEST_F(MapFileCommands, SavingAShortenedMapOntoItsFileAsksFirst)
{
    const std::string path = m_folder.File("520.bvmidi");
    std::string xml = "<MIDIMAP><BUTTONS>";
    for (int i = 0; i < 520; ++i)
        xml += "<BUTTON action=\"BUTTON_GO 1\" note=\"" + std::to_string(i % 128) + "\" octave=\"" +
               std::to_string(i / 128) + "\" />";
    xml += "</BUTTONS></MIDIMAP>";
    WriteBytes(path, xml);
    wxTEST_DIALOG(Command("Load"), ExpectFileDialog(wxString::FromUTF8(path)),
                  ExpectMessageBox().Caption("Loading the file"));
    EXPECT_EQ(m_frame->StatusText(1), "Unsaved changes");

    const auto question = [&](int answer)
    {
        return ExpectMessageBox("Save file", "The file " + wxString::FromUTF8(path) +
                                                 " holds 520 entries; the map holds only 500 of them.\n"
                                                 "Saving replaces the file with these 500 entries. "
                                                 "Do you want to replace it?")
            .Style(wxYES_NO | wxNO_DEFAULT)
            .Answer(answer);
    };
    wxTEST_DIALOG(Command("Save"), question(wxID_NO));
    EXPECT_EQ(ReadBytes(path), xml);
    EXPECT_EQ(m_frame->StatusText(1), "Unsaved changes");
    wxTEST_DIALOG(Command("Save"), question(wxID_YES));
    EXPECT_EQ(ReadBytes(path), PrintMap(m_frame->CurrentMap()));
    EXPECT_EQ(m_frame->StatusText(1), "");
    Command("Save"); // the file holds the map now: no question (the guard fails on one)
}

// Another program's save since ours is not overwritten without a word; a
// file that has gone is simply written.
TEST_F(MapFileCommands, SaveAsksBeforeReplacingAFileChangedOnDisk)
{
    const std::string path = m_folder.File("shared.bvmidi");
    WriteBytes(path, ReadBytes(Fixture("five-entries.bvmidi")));
    LoadThroughDialog(path);
    m_frame->LearnEntry(9, 9, PressRelease);
    const std::string colleagues = "<MIDIMAP><BUTTONS/></MIDIMAP>\n";
    WriteBytes(path + ".new", colleagues);
    std::filesystem::rename(path + ".new", path); // as a save by rename on another machine leaves it

    wxTEST_DIALOG(Command("Save"),
                  ExpectMessageBox("Save file", "The file " + wxString::FromUTF8(path) +
                                                    " was changed on disk since it was loaded or saved.\n"
                                                    "Do you want to replace it?")
                      .Style(wxYES_NO | wxNO_DEFAULT)
                      .Answer(wxID_NO));
    EXPECT_EQ(ReadBytes(path), colleagues);
    EXPECT_EQ(m_frame->StatusText(1), "Unsaved changes");

    std::filesystem::remove(path);
    Command("Save");
    EXPECT_EQ(ReadBytes(path), PrintMap(m_frame->CurrentMap()));
    m_frame->LearnEntry(9, 10, PressRelease);
    Command("Save"); // our own save is no one else's change
    EXPECT_EQ(ReadBytes(path), PrintMap(m_frame->CurrentMap()));
}

// A name that is a folder once ".bvmidi" is added: refused with the reason,
// never asked about as a file to replace.
TEST_F(MapFileCommands, SaveAsOntoAFolderIsRefusedWithoutAReplaceQuestion)
{
    SetMap(SMALL_MAP);
    std::filesystem::create_directory(m_folder.File("x.bvmidi"));
    wxTEST_DIALOG(Command("Save as"), ExpectFileDialog(wxString::FromUTF8(m_folder.File("x"))),
                  WriteErrorBox(m_folder.File("x.bvmidi"), "is a folder"));
    EXPECT_EQ(FilePath(), "");
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.File("x.bvmidi")));
}
