/*
 * Drives CustomXmlWriter against real files: chunks go in through write(), and Commit() is the one
 * step that puts them under the target name and reports success. The tests check both outcomes, a
 * target replaced as a whole or one left exactly as it was, and most also list the folder to prove
 * that no temporary file stays behind. Save() runs the whole sequence where only the result
 * matters; tests that need the error text or an uncommitted writer build their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "MapFileTestSupport.h"
#include "file/CustomXmlWriter.h"

namespace
{

// Ignores the individual writes and returns only what Commit() says, so an earlier failure has to
// surface there. An empty list goes straight to Commit().
bool Save(const std::string& path, const std::vector<std::string>& chunks)
{
    CustomXmlWriter writer(wxString::FromUTF8(path));
    for (const std::string& chunk : chunks)
        writer.write(chunk.data(), chunk.size());
    return writer.Commit();
}

mode_t PermissionBits(const std::string& path)
{
    // stat() follows symbolic links, so this reports the mode of the file at the end of a link.
    // The mask drops the file type bits, and a file that cannot be examined gives 0, which matches
    // no mode expected here.
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

TEST(CustomXmlWriter, WritesTheChunksInOrderAndLeavesNothingElse)
{
    ScratchFolder folder;
    const std::string path = folder.File("show.bvmidi");
    CustomXmlWriter writer(wxString::FromUTF8(path));
    EXPECT_TRUE(folder.Names().empty()); // no file before the first chunk
    writer.write("<a>", 3);
    writer.write("", 0);
    // The length counts, not the terminator: the literal has 7 characters and 6 are passed, so the
    // last newline must not reach the file.
    writer.write("\n\t</a>\n", 6);
    EXPECT_FALSE(std::filesystem::exists(path)); // nobody sees a half-written target
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
    EXPECT_EQ(ReadBytes(path), "<a>\n\t</a>");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"show.bvmidi"});
    EXPECT_TRUE(writer.ErrorText().empty());
}

TEST(CustomXmlWriter, ReplacesTheWholeTargetAndKeepsItsPermissions)
{
    ScratchFolder folder;
    const std::string path = folder.File("show.bvmidi");
    WriteBytes(path, OLD_BYTES);
    // Differs from the 0644 a new file gets under a umask of 022, so a replacement that merely
    // took the default mode would be noticed.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(Save(path, {"new"}));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(PermissionBits(path), 0640u);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"show.bvmidi"});
}

TEST(CustomXmlWriter, NewFileGetsTheUsualPermissions)
{
    ScratchFolder folder;
    // Fixes the umask so that the expected mode does not depend on the environment: 0666 without
    // 022 is 0644.
    const mode_t mask = umask(022);
    ASSERT_TRUE(Save(folder.File("new.bvmidi"), {"x"}));
    umask(mask);
    EXPECT_EQ(PermissionBits(folder.File("new.bvmidi")), 0644u);
}

TEST(CustomXmlWriter, CommitWithoutChunksLeavesAnEmptyFile)
{
    ScratchFolder folder;
    WriteBytes(folder.File("show.bvmidi"), OLD_BYTES);
    ASSERT_TRUE(Save(folder.File("show.bvmidi"), {}));
    EXPECT_EQ(ReadBytes(folder.File("show.bvmidi")), "");
}

TEST(CustomXmlWriter, SaveThatIsNotCommittedLeavesTheTargetAndNoTemporaryFile)
{
    ScratchFolder folder;
    const std::string path = folder.File("show.bvmidi");
    WriteBytes(path, OLD_BYTES);
    {
        // The inner scope destroys the writer before the checks, so the cleanup under test is the
        // one done without Commit().
        CustomXmlWriter writer(wxString::FromUTF8(path));
        writer.write("half a map", 10);
    }
    EXPECT_EQ(ReadBytes(path), OLD_BYTES);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"show.bvmidi"});
}

TEST(CustomXmlWriter, TargetThatIsASymbolicLinkStaysALink)
{
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("maps"));
    WriteBytes(folder.File("maps/real.bvmidi"), OLD_BYTES);
    // a relative link to a relative link, as users make them
    std::filesystem::create_symlink("maps/real.bvmidi", folder.File("hop.bvmidi"));
    // Saving here has to follow show to hop to maps/real.bvmidi, each relative step resolved from
    // the folder of its link. A rename onto the chosen name would replace the link itself.
    std::filesystem::create_symlink("hop.bvmidi", folder.File("show.bvmidi"));
    // and one that points to a file still to come
    std::filesystem::create_symlink(folder.File("maps/later.bvmidi"), folder.File("dangling.bvmidi"));

    ASSERT_TRUE(Save(folder.File("show.bvmidi"), {"through the links"}));
    ASSERT_TRUE(Save(folder.File("dangling.bvmidi"), {"made at the end of the link"}));

    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("show.bvmidi")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("hop.bvmidi")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("dangling.bvmidi")));
    EXPECT_EQ(ReadBytes(folder.File("maps/real.bvmidi")), "through the links");
    EXPECT_EQ(ReadBytes(folder.File("maps/later.bvmidi")), "made at the end of the link");
    std::vector<std::string> maps;
    for (const auto& item : std::filesystem::directory_iterator(folder.File("maps")))
        maps.push_back(item.path().filename().string());
    // directory_iterator gives no fixed order. The list also shows that no temporary file stayed
    // in the folder the links lead to.
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::string>{"later.bvmidi", "real.bvmidi"}));
}

TEST(CustomXmlWriter, FailsWithoutTouchingAnythingWhenTheFolderCannotTakeTheFile)
{
    ScratchFolder folder;
    WriteBytes(folder.File("not-a-folder"), OLD_BYTES);
    const std::string targets[] = {
        folder.File("missing/show.bvmidi"),      // a folder that does not exist
        folder.File("not-a-folder/show.bvmidi"), // a "folder" that is a file: fails for root too
        folder.Path(),                           // the target is a folder itself
        "",                                      // no name at all
    };
    for (const std::string& target : targets)
    {
        EXPECT_FALSE(Save(target, {"<MIDIMAP />\n"})) << target;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"not-a-folder"}) << target;
        EXPECT_EQ(ReadBytes(folder.File("not-a-folder")), OLD_BYTES);
    }
    // Save() discards its writer along with the message, so the missing folder is tried again with
    // a writer that can be asked for it.
    CustomXmlWriter writer(wxString::FromUTF8(folder.File("missing/show.bvmidi")));
    writer.write("x", 1);
    EXPECT_FALSE(writer.Commit());
    EXPECT_NE(writer.ErrorText().Find("missing/show.bvmidi"), wxNOT_FOUND) << writer.ErrorText();
}

TEST(CustomXmlWriter, TargetTheUserMayNotWriteStaysAsItIs)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the read-only folder test covers root";
    ScratchFolder folder;
    const std::string path = folder.File("locked.bvmidi");
    WriteBytes(path, OLD_BYTES);
    chmod(path.c_str(), 0444);
    // The folder is still writable, and a rename needs no write permission on the file it
    // replaces, so the refusal has to come from the target's own mode.
    EXPECT_FALSE(Save(path, {"new"}));
    EXPECT_EQ(ReadBytes(path), OLD_BYTES);
}

TEST_F(SaveOnASmallDisk, ReadOnlyFolderKeepsTheOldTarget)
{
    ASSERT_TRUE(m_disk.MakeReadOnly());
    EXPECT_FALSE(Save(m_path, {"<MIDIMAP />\n"}));
    EXPECT_EQ(ReadBytes(m_path), OLD_BYTES);
}

TEST_F(SaveOnASmallDisk, FullDiskKeepsTheOldTargetAndRemovesTheTemporaryFile)
{
    const std::string chunk(4096, 'x');
    CustomXmlWriter writer(wxString::FromUTF8(m_path));
    // Offers 16 * 4096 = 65536 bytes. No write is checked in the loop; the failure must be
    // remembered until Commit().
    for (int i = 0; i < 16; ++i)
        writer.write(chunk.data(), chunk.size());
    EXPECT_FALSE(writer.Commit());
    EXPECT_NE(writer.ErrorText().Find("No space left"), wxNOT_FOUND) << writer.ErrorText();

    EXPECT_EQ(ReadBytes(m_path), OLD_BYTES);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(m_folder.File("disk")))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"show.bvmidi"});
}

TEST(CustomXmlWriter, RelativeAndNonAsciiNamesAreTheFilesTheLoaderOpens)
{
    ScratchFolder folder;
    const std::filesystem::path startDir = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // The working directory belongs to the whole process, so the result is kept and checked only
    // after the directory is restored.
    const bool relativeSaved = Save("relative.bvmidi", {"<MIDIMAP />\n"});
    std::filesystem::current_path(startDir);
    EXPECT_TRUE(relativeSaved);
    EXPECT_EQ(ReadBytes(folder.File("relative.bvmidi")), "<MIDIMAP />\n");

    // The name holds a two-byte and a three-byte UTF-8 character, the second outside Latin-1.
    // Writer and loader get the same wxString and must turn it into the same bytes on disk.
    const wxString name = wxString::FromUTF8(folder.File("Caf\xc3\xa9 \xe2\x86\x91.bvmidi"));
    CustomXmlWriter writer(name);
    writer.write("<MIDIMAP />\n", 12);
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
    pugi::xml_document document;
    EXPECT_TRUE(ParseMapFile(name, document));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Caf\xc3\xa9 \xe2\x86\x91.bvmidi", "relative.bvmidi"}));
}
