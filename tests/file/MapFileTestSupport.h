// Helpers shared by the map file tests: a string sink for the printer, the
// entries of a map as comparable rows, a tmpfs of its own, and the fixture
// of the saves that meet a full or read-only disk.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <wx/string.h>

#include "MapRows.h"
#include "ScratchFolder.h"
#include "file/MapDocument.h"
#include "file/MapLoading.h"
#include "map/MidiMap.h"

struct StringWriter : pugi::xml_writer
{
    std::string bytes;
    int calls = 0;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), size);
        ++calls;
    }
};

inline std::string PrintMap(const MidiMap& map)
{
    pugi::xml_document document;
    BuildMapDocument(map, document);
    StringWriter writer;
    PrintMapDocument(document, writer);
    return writer.bytes;
}

inline std::string Fixture(const std::string& name)
{
    return std::string(KEYLOOM_FIXTURES_DIR) + "/file/" + name;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Loads a file with the editor's own load sequence; false when it does not
// parse. `found` gets the number of entries the file holds.
inline bool LoadMap(const std::string& path, MidiMap& map, int32_t* found = nullptr)
{
    const MapLoadResult loaded = LoadMapFile(wxString::FromUTF8(path), map);
    if (found)
        *found = loaded.parsed ? loaded.inFile : 0;
    return loaded.parsed;
}

// A tmpfs of its own, so a test can fill it or make it read-only. Needs root;
// the test command runs as root on CI.
class SmallDisk
{
public:
    explicit SmallDisk(const std::string& mountPoint, const char* options) : m_mountPoint(mountPoint)
    {
        std::filesystem::create_directory(m_mountPoint);
        if (geteuid() != 0)
            m_skipReason = "needs root to mount a tmpfs";
        else if (mount("tmpfs", m_mountPoint.c_str(), "tmpfs", 0, options) != 0)
            m_skipReason = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        else
            m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_mountPoint.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& SkipReason() const { return m_skipReason; }
    bool MakeReadOnly() { return mount(nullptr, m_mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string m_mountPoint;
    std::string m_skipReason;
    bool m_mounted = false;
};

// The bytes of the file a failed save must leave as they were.
inline const std::string OLD_BYTES = "<MIDIMAP>the map saved last week</MIDIMAP>\n";

// A save onto a disk of 16 kB that holds one file, m_path ("show.bvmidi",
// with OLD_BYTES): small enough to fill, and one remount from read-only.
// Skipped, with the reason, where no tmpfs can be mounted.
class SaveOnASmallDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_disk.Mounted())
            GTEST_SKIP() << m_disk.SkipReason();
        WriteBytes(m_path, OLD_BYTES);
    }
    std::string OnDisk(const std::string& name) const { return m_folder.File("disk/" + name); }

    ScratchFolder m_folder;
    SmallDisk m_disk{m_folder.File("disk"), "size=16k"};
    const std::string m_path = OnDisk("show.bvmidi");
};
