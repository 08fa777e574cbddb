/*
 * Turns file names into the bytes the disk holds and back, and puts file facts and error numbers
 * into forms the editor can compare or show. Both directions share the conversion in
 * NameConversion, because a byte mapped to a private-use character comes back only through the
 * same mapping. The fixed error texts are only marked by wxTRANSLATE, so they are returned
 * untranslated.
 */
#include "file/FilePaths.h"

#include <cerrno>
#include <cstring>
#include <vector>
#include <wx/translation.h>

#include <wx/strconv.h>

#include "platform/Files.h"

namespace
{
const wxMBConvUTF8& NameConversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}
} // namespace

std::string PathBytes(const wxString& path)
{
    if (path.empty())
        return std::string();
    const wxCharBuffer bytes = path.mb_str(NameConversion());
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString PathFromBytes(const std::string& bytes)
{
    return wxString(bytes.c_str(), NameConversion(), bytes.size());
}

wxString WorkingFolder()
{
    const std::string folder = Platform::WorkingFolder();
    return folder.empty() ? wxString() : PathFromBytes(folder);
}

wxString AbsolutePath(const wxString& path)
{
    if (path.empty() || path.StartsWith("/"))
        return path;
    wxString folder = WorkingFolder();
    if (folder.empty())
        return path;
    wxString relative = path;
    // Repeated prefixes go too: in /maps, ././a.xml becomes /maps/a.xml. A leading ../ stays,
    // since the paths are joined as text.
    while (relative.StartsWith("./"))
        relative.Remove(0, 2);
    if (!folder.EndsWith("/"))
        folder += "/";
    return folder + relative;
}

FileStamp StampOf(const wxString& path)
{
    FileStamp stamp;
    Platform::FileInfo info;
    // Any error, not just a missing file, gives the default stamp, whose exists is false.
    if (Platform::InfoOf(PathBytes(path), info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.isFolder = info.folder;
    stamp.device = info.device;
    stamp.inode = info.inode;
    stamp.size = info.size;
    stamp.modifiedNs = info.modifiedNs;
    return stamp;
}

wxString PlainReason(int error)
{
    switch (error)
    {
    case ENOENT:
        return wxTRANSLATE("not found");
    case EISDIR:
        return wxTRANSLATE("is a folder");
    case ENOTDIR:
        return wxTRANSLATE("a part of the path is not a folder");
    case EACCES:
    case EPERM:
        return wxTRANSLATE("permission denied");
    case ENAMETOOLONG:
        return wxTRANSLATE("name too long");
    case ENOSPC:
    case EDQUOT:
        return wxTRANSLATE("disk full");
    case EROFS:
        return wxTRANSLATE("read-only file system");
    default:
        return wxString(std::strerror(error));
    }
}

wxString PlainWriteReason(int error)
{
    return error == ENOENT ? wxString(wxTRANSLATE("folder not found")) : PlainReason(error);
}

wxString WithPathsLast(const wxString& text)
{
    wxString words, paths;
    size_t at = 0;
    while (at < text.length())
    {
        size_t start = text.find('/', at);
        // A slash inside a word, as in and/or, begins no path. In "cannot open /a/b: not found"
        // the path starts at 12 and ends at the colon, which gives "cannot open: not found
        // (/a/b)".
        while (start != wxString::npos && start > 0 && text[start - 1] != ' ')
            start = text.find('/', start + 1);
        if (start == wxString::npos)
            break;
        size_t end = text.find(": ", start);
        if (end == wxString::npos)
            end = text.length();
        // The path goes with the space before it.
        words += text.Mid(at, start - at - (start > 0 ? 1 : 0));
        paths += (paths.empty() ? "" : ", ") + text.Mid(start, end - start);
        // The next round starts at the colon, so the separator and the reason after it stay among
        // the words.
        at = end;
    }
    words += text.Mid(at);
    return paths.empty() ? words : words + " (" + paths + ")";
}
