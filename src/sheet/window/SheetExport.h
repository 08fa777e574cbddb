// "Export overview…" and `keyloom --export-overview OUT FILE`: the sheet of a
// map written as PDF or CSV, chosen by the output's extension. Needs no
// display (the PDF is drawn by SheetDrawing on a cairo PDF surface).
#pragma once

#include <wx/string.h>

#include "map/MidiMap.h"
#include "sheet/MapSheet.h"

enum class OverviewFormat
{
    Pdf,
    Csv,
    Unknown,
};

// By the name's extension, ignoring case: ".pdf", ".csv".
OverviewFormat OverviewFormatOf(const wxString& path);

// Today's date as the sheet's heading shows it (2026-12-16).
wxString SheetDate();

// The paper of the user's locale (LC_PAPER): Letter in the Americas, A4
// nearly everywhere else, as the print dialog proposes it too.
SheetGeometry LocalePaper();

// Writes the overview of `map` to `outputPath`, on the locale's paper for a
// PDF; `source` says what the heading says of the map's file. On failure
// `error` names the output and says why in plain words.
bool ExportOverview(const MidiMap& map, const SheetSource& source, const wxString& outputPath, wxString& error);

// The command line's whole export: reads FILE, writes OUT. Returns the exit
// status (0, or 1 with one line on standard error naming what failed). A
// FILE of more entries than a map holds is exported in part, with one
// warning line on standard error (status 0).
int RunOverviewExport(const wxString& outputPath, const wxString& mapPath);
