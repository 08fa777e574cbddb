// Faults the disk rarely shows on demand: a write that takes only part of its
// bytes, one that fails after that, and an fsync that fails. This binary
// defines write() and fsync() itself, so every call in it goes through them;
// they pass straight to the kernel until a test switches a fault on, and only
// for files (descriptors past the standard three).
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/syscall.h>
#include <unistd.h>

#include "MapFileTestSupport.h"
#include "file/CustomXmlWriter.h"

namespace
{
enum class Fault
{
    None,
    ShortWrites,        // every write takes at most a few bytes
    ShortWriteThenFull, // the first write takes half, the next finds the disk full
    FsyncFails,         // the first fsync reports an I/O error
};

Fault g_fault = Fault::None;
int g_writeCalls = 0;
int g_fsyncCalls = 0;

class FaultScope
{
public:
    explicit FaultScope(Fault fault)
    {
        g_fault = fault;
        g_writeCalls = 0;
        g_fsyncCalls = 0;
    }
    ~FaultScope() { g_fault = Fault::None; }
};
} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (fd > 2 && size > 0)
    {
        const int call = ++g_writeCalls;
        if (g_fault == Fault::ShortWrites)
            size = std::min<size_t>(size, 7);
        else if (g_fault == Fault::ShortWriteThenFull && call == 1)
            size = (size + 1) / 2;
        else if (g_fault == Fault::ShortWriteThenFull && call == 2)
        {
            errno = ENOSPC;
            return -1;
        }
    }
    return syscall(SYS_write, fd, data, size);
}

extern "C" int fsync(int fd)
{
    if (g_fault == Fault::FsyncFails && ++g_fsyncCalls == 1)
    {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

TEST(CustomXmlWriterFaults, OnEitherRouteAFaultFailsTheSaveAndLeavesTheOldBytes)
{
    const std::string oldBytes = "<MIDIMAP>the map saved last week</MIDIMAP>\n";
    const std::string newBytes = PrintMap(
        []
        {
            MidiMap map;
            AddRows(map, {{BUTTON, 0, 36, NoteValue, "BUTTON_GO 1"}, {FADER, 0, 7, FaderValue, "FADER_MASTER"}});
            return map;
        }());
    struct Case
    {
        Fault fault;
        const char* name;
        bool saved;
    };
    const Case cases[] = {
        {Fault::ShortWrites, "short writes are continued", true},
        {Fault::ShortWriteThenFull, "a short write, then a full disk", false},
        {Fault::FsyncFails, "a failing fsync", false},
    };
    for (const bool inPlace : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", by rename"));
            ScratchFolder folder;
            const std::string path = folder.File("show.bvmidi");
            WriteBytes(path, oldBytes);
            std::vector<std::string> names = {"show.bvmidi"};
            if (inPlace)
            {
                std::filesystem::create_hard_link(path, folder.File("backup.bvmidi"));
                names.insert(names.begin(), "backup.bvmidi");
            }

            CustomXmlWriter writer(wxString::FromUTF8(path));
            writer.write(newBytes.data(), newBytes.size());
            bool saved;
            {
                FaultScope scope(c.fault);
                saved = writer.Commit();
                EXPECT_GT(g_writeCalls + g_fsyncCalls, 0) << "the fault was never met";
            }
            EXPECT_EQ(writer.RouteText().StartsWith(inPlace ? "saved in place" : "saved by rename"), true)
                << writer.RouteText();
            EXPECT_EQ(saved, c.saved) << writer.ErrorText();
            EXPECT_EQ(ReadBytes(path), c.saved ? newBytes : oldBytes);
            EXPECT_EQ(folder.Names(), names); // no temporary file left
        }
    }
}
