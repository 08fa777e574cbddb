/*
 * Draws the pages PaginateSheet planned with cairo, in points from the top left, and can write
 * them as a PDF. DrawSheetPage does one page: heading if it has one, slices downwards, then the
 * page number; the scaled variant and the PDF writer both go through it. The drawing adds up the
 * same geometry heights as the pagination, so pages, sheet and geometry must belong together. For
 * a PDF, cairo's output streams into a sink that is committed only after cairo has finished
 * without an error.
 */
#include "sheet/window/SheetDrawing.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"

namespace
{
constexpr const char* FONT = "DejaVu Sans";
// Column starts as parts of the text width: channel, number, mode, action.
// The mode column takes an encoder's direction too ("encoder value, down only").
constexpr double COLUMN_STARTS[] = {0.0, 0.11, 0.29, 0.60};
constexpr double CELL_PADDING = 4.0;

// Font and size stay set in the context, and TextWidth measures with them, so this has to come
// before Fitted or a centred text.
void SetFont(cairo_t* cr, double points, bool bold)
{
    cairo_select_font_face(cr, FONT, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, points);
}

double TextWidth(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance, unlike the inked width, counts leading and trailing spaces.
    return extents.x_advance;
}

// A long action from a hand-edited file must not run into the next column or
// off the paper: it is cut with an ellipsis, on a character boundary.
std::string Fitted(cairo_t* cr, const wxString& text, double width)
{
    std::string utf8(text.utf8_str());
    if (TextWidth(cr, utf8) <= width)
        return utf8;
    wxString cut = text;
    while (!cut.empty())
    {
        // Removes a whole character of the wxString, not a UTF-8 byte. The last candidate is the
        // ellipsis alone; if even that is too wide, the cell stays empty.
        cut.RemoveLast();
        const std::string candidate = std::string((cut + wxString::FromUTF8("\xE2\x80\xA6")).utf8_str());
        if (TextWidth(cr, candidate) <= width)
            return candidate;
    }
    return std::string();
}

void Show(cairo_t* cr, double x, double baseline, const std::string& text)
{
    // The y given to cairo is the text's baseline, not its top, hence offsets such as top + 18 in
    // the callers.
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

void DrawHeading(cairo_t* cr, const MapSheet& sheet, const SheetGeometry& g)
{
    // The baselines at 18, 40 and 57 lie within the default heading height of 72. The notice at 74
    // needs the 17 points HeadingHeightOf adds, so changing these offsets means checking
    // SheetGeometry too.
    const double width = g.pageWidth - 2 * g.margin;
    cairo_set_source_rgb(cr, 0, 0, 0);
    SetFont(cr, 18, true);
    Show(cr, g.margin, g.margin + 18, Fitted(cr, sheet.title, width));
    SetFont(cr, SHEET_BODY_POINTS, false);
    Show(cr, g.margin, g.margin + 40, Fitted(cr, sheet.date, width));
    Show(cr, g.margin, g.margin + 57, Fitted(cr, sheet.counts, width));
    if (!sheet.notice.empty())
    {
        SetFont(cr, SHEET_BODY_POINTS, true);
        Show(cr, g.margin, g.margin + 74, Fitted(cr, sheet.notice, width));
    }
}

// Returns the height it took.
double DrawSlice(cairo_t* cr, const MapSheet& sheet, const SheetSlice& slice, double top, const SheetGeometry& g)
{
    const SheetTable& table = sheet.tables[static_cast<size_t>(slice.table)];
    const double width = g.pageWidth - 2 * g.margin;
    // Four starts and the right edge, so that the last column has an end to measure against. On A4
    // the text width is 511.28; the mode column takes 0.31 of it, 158.5 points, and 150.5 remain
    // between its paddings.
    double columns[5];
    for (int c = 0; c < 4; ++c)
        columns[c] = g.margin + COLUMN_STARTS[c] * width;
    columns[4] = g.margin + width;

    cairo_set_source_rgb(cr, 0, 0, 0);
    SetFont(cr, 14, true);
    Show(cr, g.margin, top + 18,
         std::string((slice.continued ? wxString::Format(_("%s (continued)"), table.title) : table.title).utf8_str()));

    double y = top + g.tableTitleHeight;
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, g.margin, y, width, g.columnHeadHeight);
    cairo_fill(cr);
    // Cairo has one current colour for fills and text, so black has to be set again after each
    // grey bar.
    cairo_set_source_rgb(cr, 0, 0, 0);
    SetFont(cr, SHEET_BODY_POINTS, true);
    for (int c = 0; c < 4; ++c)
        Show(cr, columns[c] + CELL_PADDING, y + 13, std::string(wxGetTranslation(SHEET_COLUMNS[c]).utf8_str()));
    y += g.columnHeadHeight;

    SetFont(cr, SHEET_BODY_POINTS, false);
    for (int32_t r = 0; r < slice.rowCount; ++r)
    {
        const int32_t index = slice.firstRow + r;
        const SheetRow& row = table.rows[static_cast<size_t>(index)];
        // Every other row shaded, counted from the table's start, so a row
        // keeps its shade wherever the page breaks: easier to follow a line.
        if (index % 2 == 1)
        {
            cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
            cairo_rectangle(cr, g.margin, y, width, g.rowHeight);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Must follow the order of SHEET_COLUMNS, which heads these columns.
        const wxString* cells[] = {&row.channel, &row.number, &row.mode, &row.action};
        for (int c = 0; c < 4; ++c)
            Show(cr, columns[c] + CELL_PADDING, y + 12,
                 Fitted(cr, *cells[c], columns[c + 1] - columns[c] - 2 * CELL_PADDING));
        y += g.rowHeight;
    }
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, g.margin, y);
    cairo_line_to(cr, g.margin + width, y);
    cairo_stroke(cr);
    // PaginateSheet moves on by the same amount: 22 rows with the default heights take 26 + 18 +
    // 352 + 14 = 410 points, gap included.
    return y - top + g.tableGap;
}

void DrawPageNumber(cairo_t* cr, int32_t index, int32_t pages, const SheetGeometry& g)
{
    cairo_set_source_rgb(cr, 0, 0, 0);
    SetFont(cr, SHEET_BODY_POINTS, false);
    const std::string text(PageNumberText(index + 1, pages).utf8_str());
    // Falls into the footer that PaginateSheet keeps free: on A4 the baseline is at 793.89, 18
    // points below the lowest place for rows.
    Show(cr, (g.pageWidth - TextWidth(cr, text)) / 2, g.pageHeight - g.margin - 6, text);
}

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length)
{
    // Cairo is told of success whatever the sink did; WriteSheetPdf learns of a failed write from
    // Commit and ErrorCode.
    static_cast<CustomXmlWriter*>(closure)->write(data, length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

void DrawSheetPageScaled(cairo_t* cr, const MapSheet& sheet, const std::vector<SheetPage>& pages, int32_t index,
                         const SheetGeometry& geometry, double dotsPerPointX, double dotsPerPointY)
{
    cairo_save(cr);
    // Turns points into device dots, for example 300 / 72 = 4.17 per point at 300 dpi, while the
    // layout stays in points. The save and restore around it give the caller its own scale back.
    cairo_scale(cr, dotsPerPointX, dotsPerPointY);
    DrawSheetPage(cr, sheet, pages, index, geometry);
    cairo_restore(cr);
}

void DrawSheetPage(cairo_t* cr, const MapSheet& sheet, const std::vector<SheetPage>& pages, int32_t index,
                   const SheetGeometry& geometry)
{
    // The index counts from 0 and is not checked, so it must be below pages.size().
    const SheetPage& page = pages[static_cast<size_t>(index)];
    cairo_save(cr);
    double y = geometry.margin;
    if (page.heading)
    {
        DrawHeading(cr, sheet, geometry);
        y += HeadingHeightOf(sheet, geometry);
    }
    for (const SheetSlice& slice : page.slices)
        y += DrawSlice(cr, sheet, slice, y, geometry);
    DrawPageNumber(cr, index, static_cast<int32_t>(pages.size()), geometry);
    cairo_restore(cr);
}

bool WriteSheetPdf(const MapSheet& sheet, const SheetGeometry& geometry, const wxString& path, wxString& error)
{
    const std::vector<SheetPage> pages = PaginateSheet(sheet, geometry);
    // Has to outlive the surface, which still writes through it while finishing.
    CustomXmlWriter sink(path);
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(WriteToSink, &sink, geometry.pageWidth, geometry.pageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, sheet.title.utf8_str());
    cairo_t* cr = cairo_create(surface);
    for (int32_t i = 0; i < static_cast<int32_t>(pages.size()); ++i)
    {
        DrawSheetPage(cr, sheet, pages, i, geometry);
        // Ends the PDF page; the next drawing starts on a fresh one.
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF to the sink, so the status is read after it, and before
    // the surface is destroyed. Cairo keeps an earlier error in the surface, which is why one
    // check here covers the page output.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = wxString::FromUTF8(cairo_status_to_string(status));
        return false;
    }
    // Reached only with a complete PDF in the sink; after a cairo error the function has returned
    // without a commit.
    if (!sink.Commit())
    {
        error = path + ": " + PlainWriteReason(sink.ErrorCode());
        return false;
    }
    return true;
}
