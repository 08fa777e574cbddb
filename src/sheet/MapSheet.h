// The map as a sheet for the desk: the tables a printed or exported overview
// shows (one per kind, sorted by channel and number, in the words the editor
// and the monitor use), how they fall onto pages, and the same entries as
// CSV for spreadsheets. GUI-free (wxBase strings and src/map, src/midi texts);
// SheetDrawing puts the pages on paper or into a PDF.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>
#include <wx/translation.h>

#include "map/MidiMap.h"

struct SheetRow
{
    wxString channel; // "0"
    wxString number;  // "36 (2/C)" for a note, "7" for a controller
    wxString mode;    // "press/release"
    wxString action;
};

struct SheetTable
{
    wxString title; // "Buttons", "Faders", "Encoders"
    std::vector<SheetRow> rows;
};

struct MapSheet
{
    wxString title;  // the map file's name (with "(unsaved changes)"), or "Unsaved map"
    wxString date;   // as the caller wants it printed
    wxString counts; // "60 entries: 30 buttons, 20 faders, 10 encoders"
    // "The file holds 520 entries; only the first 500 are shown." when the
    // map could take only part of its file; empty otherwise.
    wxString notice;
    // Only the kinds the map holds, in the order buttons, faders, encoders.
    std::vector<SheetTable> tables;
};

// The column headings of every table, left to right.
inline constexpr const char* SHEET_COLUMNS[] = {wxTRANSLATE("Channel"), wxTRANSLATE("Number"), wxTRANSLATE("Mode"),
                                                wxTRANSLATE("Action")};

// Whether an entry's number is a note (its gesture was note messages): the
// buttons learned from note on/off and from note values. Control changes,
// faders and encoders carry a controller number, which has no note name.
bool NumberIsNote(const MidiMapEntry& entry);

// "36 (2/C)" for a note, as the monitor writes a note's data byte; "7" otherwise.
wxString NumberText(const MidiMapEntry& entry);

// An encoder's direction, "up only" or "down only" (the file holds one of
// the two); empty for any other kind.
wxString DirectionText(const MidiMapEntry& entry);

// What the sheet says of the map's file, so that a sheet never passes for
// the file when it is not.
struct SheetSource
{
    wxString fileName;       // without its folder; empty for a map never saved or loaded
    bool unsaved = false;    // the map differs from the file
    int32_t fileEntries = 0; // what the file holds when the map could take only part of it, else 0
};

MapSheet BuildMapSheet(const MidiMap& map, const SheetSource& source, const wxString& date);
// A map that is what its file holds.
MapSheet BuildMapSheet(const MidiMap& map, const wxString& fileName, const wxString& date);

// --- Pages -------------------------------------------------------------------

// Heights in points of the sheet's parts; the drawing uses the same numbers.
struct SheetGeometry
{
    double pageWidth = 595.28; // A4
    double pageHeight = 841.89;
    double margin = 42.0;
    double headingHeight = 72.0; // title, date and counts, first page only
    double noticeHeight = 17.0;  // the heading's notice line, when it has one
    double footerHeight = 24.0;  // "1 / 3"
    double tableTitleHeight = 26.0;
    double columnHeadHeight = 18.0;
    double rowHeight = 16.0;
    double tableGap = 14.0;

    static SheetGeometry A4() { return SheetGeometry{}; }
    static SheetGeometry Letter()
    {
        SheetGeometry geometry;
        geometry.pageWidth = 612.0;
        geometry.pageHeight = 792.0;
        return geometry;
    }
    // The paper of a size in whole millimetres, as the C library's LC_PAPER
    // gives it: 216 x 279 is Letter, anything else is taken as it is.
    static SheetGeometry ForPaperMM(int widthMM, int heightMM)
    {
        if (widthMM == 216 && heightMM == 279)
            return Letter();
        if ((widthMM == 210 && heightMM == 297) || widthMM <= 0 || heightMM <= 0)
            return A4();
        return ForPage(widthMM * 72.0 / 25.4, heightMM * 72.0 / 25.4);
    }
    // A page of any size (the printer's paper), in points.
    static SheetGeometry ForPage(double width, double height)
    {
        SheetGeometry geometry;
        geometry.pageWidth = width;
        geometry.pageHeight = height;
        return geometry;
    }
};

// A run of one table's rows on one page, under the table's title and
// column headings (repeated on every page the table reaches).
struct SheetSlice
{
    int32_t table = 0;
    int32_t firstRow = 0;
    int32_t rowCount = 0;
    bool continued = false; // the table began on an earlier page
};

struct SheetPage
{
    bool heading = false; // the first page carries the sheet's heading
    std::vector<SheetSlice> slices;
};

// The heading's height on the first page: taller by a line with a notice.
double HeadingHeightOf(const MapSheet& sheet, const SheetGeometry& geometry);

// Lays the tables out top to bottom: a table starts on a new page when its
// title, headings and first row do not fit, and continues on the next page
// with its title and headings repeated. Always at least one page.
std::vector<SheetPage> PaginateSheet(const MapSheet& sheet, const SheetGeometry& geometry);

// "1 / 3"
wxString PageNumberText(int32_t page, int32_t pages);

// --- CSV -----------------------------------------------------------------------

// One field as RFC 4180 writes it: quoted when it holds a comma, a quote, a
// line break or leading or trailing spaces, with its quotes doubled.
wxString CsvField(const wxString& text);

// A header row, then one row per entry in the sheet's order: channel, number,
// note name (empty for a controller), kind, mode, action, playback number,
// direction (an encoder's; empty for the others).
// CRLF line ends; returned as UTF-8 bytes.
std::string MapCsv(const MidiMap& map);
