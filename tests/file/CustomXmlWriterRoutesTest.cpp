// Which route a save takes, seen from what the file keeps: links, owner,
// group, mode. A shared show folder is the case that matters, so each save
// runs as an unprivileged user in a child process; the test run is root on CI
// and switches to "nobody" there. Cases that need other owners or groups skip
// with a message when the tests do not run as root.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MapFileTestSupport.h"
#include "file/CustomXmlWriter.h"

namespace
{
const std::string NEW_BYTES = "<MIDIMAP>\n\t<BUTTONS />\n</MIDIMAP>\n";
constexpr gid_t OTHER_GROUP = 4242; // no user's primary group

struct User
{
    uid_t uid;
    gid_t gid;
};

// The user the saves run as: "nobody" under root, otherwise whoever runs the tests.
// Whether a user who is neither owner nor in the group may pass through
// every folder above `path`, as the saving user must to reach the scratch
// folder (a build inside /root, mode 0700, keeps them out).
bool OthersMayReach(const std::string& path)
{
    for (std::string folder = path; !folder.empty() && folder != "/";
         folder = folder.substr(0, std::max<size_t>(folder.rfind('/'), 1)))
    {
        struct stat st{};
        if (stat(folder.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (folder.rfind('/') == 0)
            break;
    }
    return true;
}

User SavingUser()
{
    if (geteuid() != 0)
        return {geteuid(), getegid()};
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    return {nobody ? nobody->pw_uid : 65534, nogroup ? nogroup->gr_gid : 65534};
}

struct SaveResult
{
    bool saved = false;
    std::string route;
    std::string error;
};

// One save in a child process running as the saving user, with the given
// supplementary groups.
SaveResult SaveAsUser(const std::string& path, const std::vector<gid_t>& groups)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {false, "", "pipe failed"};
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeFds[0]);
        const User user = SavingUser();
        if (geteuid() == 0 &&
            (setgroups(groups.size(), groups.data()) != 0 || setresgid(user.gid, user.gid, user.gid) != 0 ||
             setresuid(user.uid, user.uid, user.uid) != 0))
            _exit(3);
        CustomXmlWriter writer(wxString::FromUTF8(path));
        writer.write(NEW_BYTES.data(), NEW_BYTES.size());
        const bool saved = writer.Commit();
        const std::string report = writer.RouteText().utf8_string() + "\n" + writer.ErrorText().utf8_string();
        (void)!::write(pipeFds[1], report.data(), report.size());
        _exit(saved ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    SaveResult result;
    result.saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        result.error = "could not switch to the saving user";
    const size_t newline = report.find('\n');
    result.route = report.substr(0, newline);
    if (newline != std::string::npos)
        result.error += report.substr(newline + 1);
    return result;
}

struct stat Stat(const std::string& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return info;
}

void MakeFile(const std::string& path, uid_t owner, gid_t group, mode_t mode)
{
    WriteBytes(path, OLD_BYTES);
    if (geteuid() == 0)
    {
        EXPECT_EQ(chown(path.c_str(), owner, group), 0) << path;
    }
    chmod(path.c_str(), mode);
}

void MakeFolder(const std::string& path, uid_t owner, mode_t mode)
{
    std::filesystem::create_directory(path);
    if (geteuid() == 0)
    {
        EXPECT_EQ(chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
    }
    chmod(path.c_str(), mode);
}
} // namespace

TEST(CustomXmlWriterRoutes, EachSaveKeepsWhatTheOldFileHad)
{
    ScratchFolder scratch;
    chmod(scratch.Path().c_str(), 0755); // the saving user must reach the show folders
    const User user = SavingUser();
    const bool root = geteuid() == 0;
    if (root && !OthersMayReach(scratch.Path()))
        GTEST_SKIP() << "another user cannot reach " << scratch.Path()
                     << ": a folder above the build is closed to other users (as /root is); build elsewhere to run this";

    struct Case
    {
        const char* name;
        bool needsRoot;
        std::vector<gid_t> groups;                       // the saving user's supplementary groups
        std::function<void(const std::string&)> prepare; // makes show.bvmidi in the folder
        const char* route;                               // what the log line starts with
        std::vector<std::string> names;                  // the folder afterwards
    };
    const Case cases[] = {
        {"one link, the user's own: replaced by rename, no temporary file left",
         false,
         {},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0755);
             MakeFile(dir + "/show.bvmidi", user.uid, user.gid, 0640);
         },
         "saved by rename",
         {"show.bvmidi"}},
        {"two hard links: both names show the new map",
         false,
         {},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0755);
             MakeFile(dir + "/show.bvmidi", user.uid, user.gid, 0644);
             std::filesystem::create_hard_link(dir + "/show.bvmidi", dir + "/backup.bvmidi");
         },
         "saved in place: 2 links",
         {"backup.bvmidi", "show.bvmidi"}},
        {"a writable file in a folder the user may not write",
         false,
         {},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0755);
             MakeFile(dir + "/show.bvmidi", user.uid, user.gid, 0644);
             chmod(dir.c_str(), 0555);
         },
         "saved in place: the folder takes no new file",
         {"show.bvmidi"}},
        {"group the user is in, not the primary one: given back to the new file",
         true,
         {OTHER_GROUP},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0755);
             MakeFile(dir + "/show.bvmidi", user.uid, OTHER_GROUP, 0660);
         },
         "saved by rename",
         {"show.bvmidi"}},
        {"group the user is not in: kept by a write in place",
         true,
         {},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0755);
             MakeFile(dir + "/show.bvmidi", user.uid, OTHER_GROUP, 0664);
         },
         "saved in place: group 4242 cannot be given to a new file",
         {"show.bvmidi"}},
        {"another user's file, writable for the user's group: owner kept",
         true,
         {},
         [&](const std::string& dir)
         {
             MakeFolder(dir, user.uid, 0777);
             MakeFile(dir + "/show.bvmidi", 0, user.gid, 0664);
         },
         "saved in place: owned by user 0",
         {"show.bvmidi"}},
    };

    int number = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root)
        {
            std::cout << "[ SKIPPED  ] " << c.name << ": needs root to make files of other owners and groups\n";
            continue;
        }
        const std::string dir = scratch.File("show" + std::to_string(++number));
        c.prepare(dir);
        const std::string path = dir + "/show.bvmidi";
        const struct stat before = Stat(path);

        const SaveResult result = SaveAsUser(path, c.groups);
        chmod(dir.c_str(), 0755);
        ASSERT_TRUE(result.saved) << result.error;
        EXPECT_EQ(result.route.rfind(c.route, 0), 0u) << result.route;

        const struct stat after = Stat(path);
        EXPECT_EQ(ReadBytes(path), NEW_BYTES);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        for (const std::string& name : c.names)
            EXPECT_EQ(ReadBytes(dir + "/" + name), NEW_BYTES) << name;
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(dir))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(SaveOnASmallDisk, InPlaceWriteThatFailsPartWayPutsTheOldBytesBack)
{
    // A second link sends the save in place.
    std::filesystem::create_hard_link(m_path, OnDisk("backup.bvmidi"));

    const std::string big(64 * 1024, 'x');
    CustomXmlWriter writer(wxString::FromUTF8(m_path));
    writer.write(big.data(), big.size());
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.RouteText(), "saved in place: 2 links");
    EXPECT_NE(writer.ErrorText().Find("No space left"), wxNOT_FOUND) << writer.ErrorText();
    EXPECT_EQ(writer.ErrorText().Find("could not be put back"), wxNOT_FOUND) << writer.ErrorText();
    EXPECT_EQ(ReadBytes(m_path), OLD_BYTES);
    EXPECT_EQ(ReadBytes(OnDisk("backup.bvmidi")), OLD_BYTES);
    EXPECT_EQ(Stat(m_path).st_nlink, 2u);
}

// The folder would take a new file, so a rename could replace the target; the
// file's own permission still says no.
TEST(CustomXmlWriterRoutes, FileTheUserMayNotWriteIsRefusedInAFolderTheyMayWrite)
{
    ScratchFolder scratch;
    chmod(scratch.Path().c_str(), 0755);
    const User user = SavingUser();
    const std::string dir = scratch.File("show");
    MakeFolder(dir, user.uid, 0755);
    const std::string path = dir + "/show.bvmidi";
    MakeFile(path, user.uid, user.gid, 0444); // the user's own file, read-only

    const SaveResult result = SaveAsUser(path, {});
    EXPECT_FALSE(result.saved) << result.route;
    EXPECT_NE(result.error.find("Permission denied"), std::string::npos) << result.error;
    EXPECT_EQ(ReadBytes(path), OLD_BYTES);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(dir))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"show.bvmidi"});
}

// A user's own extended attribute (a tag a show's tools set) would stay with
// the old file if the save went by rename: it is written in place instead,
// and the attribute is still there.
TEST(CustomXmlWriterRoutes, UserExtendedAttributeStaysWithTheFile)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("show.bvmidi");
    WriteBytes(path, OLD_BYTES);
    if (setxattr(path.c_str(), "user.origin", "desk-2", 6, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    CustomXmlWriter writer(wxString::FromUTF8(path));
    writer.write(NEW_BYTES.data(), NEW_BYTES.size());
    ASSERT_TRUE(writer.Commit()) << writer.ErrorText();
    EXPECT_EQ(ReadBytes(path), NEW_BYTES);
    char value[32] = {};
    const ssize_t length = getxattr(path.c_str(), "user.origin", value, sizeof value);
    EXPECT_EQ(std::string(value, length > 0 ? static_cast<size_t>(length) : 0), "desk-2");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"show.bvmidi"});
}
