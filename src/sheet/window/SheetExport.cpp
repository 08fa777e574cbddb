/*
 * Writes a map's overview in the format that the output name's extension picks. ExportOverview
 * works on a map already in memory, while RunOverviewExport first checks the output name, sets the
 * paper locale and loads the map, then goes through ExportOverview as well. Failures come back as
 * text in `error`, and only the command line route prints them.
 */
#include "sheet/window/SheetExport.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <langinfo.h>

#include <wx/datetime.h>
#include <wx/filename.h>

#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"
#include "file/MapLoading.h"
#include "sheet/MapSheet.h"
#include "sheet/window/SheetDrawing.h"

OverviewFormat OverviewFormatOf(const wxString& path)
{
    // GetExt gives the last extension without its dot, so "Plan.PDF" becomes "pdf" and
    // "plan.pdf.txt" becomes "txt", which is Unknown.
    const wxString extension = wxFileName(path).GetExt().Lower();
    if (extension == "pdf")
        return OverviewFormat::Pdf;
    if (extension == "csv")
        return OverviewFormat::Csv;
    return OverviewFormat::Unknown;
}

// Reads the process's current LC_PAPER, so setlocale must have run before this call; until then
// the "C" locale's paper is returned, whatever the user has set.
SheetGeometry LocalePaper()
{
    // glibc answers these two with a number in place of the string pointer.
    const auto width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    return SheetGeometry::ForPaperMM(width, height);
}

wxString SheetDate()
{
    return wxDateTime::Now().FormatISODate();
}

bool ExportOverview(const MidiMap& map, const SheetSource& source, const wxString& outputPath, wxString& error)
{
    switch (OverviewFormatOf(outputPath))
    {
    case OverviewFormat::Pdf:
        return WriteSheetPdf(BuildMapSheet(map, source, SheetDate()), LocalePaper(), outputPath, error);
    case OverviewFormat::Csv:
    {
        const std::string bytes = MapCsv(map);
        CustomXmlWriter sink(outputPath);
        sink.write(bytes.data(), bytes.size());
        // Success is decided by Commit alone, and the sink's error code is read only after it has
        // failed.
        if (sink.Commit())
            return true;
        error = outputPath + ": " + PlainWriteReason(sink.ErrorCode());
        return false;
    }
    case OverviewFormat::Unknown:
        break;
    }
    error = wxString::Format("%s: the overview is written as .pdf or .csv", outputPath);
    return false;
}

int RunOverviewExport(const wxString& outputPath, const wxString& mapPath)
{
    // Checked before the map is read, so an unusable output name fails without any loading.
    if (OverviewFormatOf(outputPath) == OverviewFormat::Unknown)
    {
        std::fprintf(stderr, "keyloom: %s: the overview is written as .pdf or .csv\n",
                     static_cast<const char*>(outputPath.utf8_str()));
        return 1;
    }
    // The toolkit, which reads the locale, never starts on this route.
    std::setlocale(LC_PAPER, "");
    MidiMap map;
    const MapLoadResult loaded = LoadMapFile(mapPath, map);
    if (!loaded.parsed)
    {
        std::fprintf(stderr, "keyloom: cannot read %s: %s\n", static_cast<const char*>(mapPath.utf8_str()),
                     static_cast<const char*>(loaded.problem.utf8_str()));
        return 1;
    }
    // The heading gets the file name without its folder, and the number of entries the file holds,
    // which can exceed what the map took in.
    const SheetSource source{wxFileName(mapPath).GetFullName(), false, loaded.inFile};
    wxString error;
    if (!ExportOverview(map, source, outputPath, error))
    {
        std::fprintf(stderr, "keyloom: %s\n", static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    // Comes after the export has succeeded, so a failed export prints its error line alone.
    if (loaded.inFile > map.Count())
        std::fprintf(stderr, "keyloom: warning: %s holds %d entries; the overview shows only the first %d\n",
                     static_cast<const char*>(mapPath.utf8_str()), static_cast<int>(loaded.inFile),
                     static_cast<int>(map.Count()));
    return 0;
}
