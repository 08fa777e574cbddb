#include "sheet/window/SheetPrintout.h"

#include <utility>

#include <wx/dc.h>

#include "sheet/window/SheetDrawing.h"
#include "ui/gtk/PrinterSurface.h"

namespace
{
constexpr double POINTS_PER_INCH = 72.0;
}

SheetPrintout::SheetPrintout(MapSheet sheet) : wxPrintout(sheet.title), m_sheet(std::move(sheet))
{
    m_pages = PaginateSheet(m_sheet, m_geometry);
}

void SheetPrintout::OnPreparePrinting()
{
    // The paper the dialog chose (A4, Letter, ...), in points: the printer
    // DC's size counts device units at the printer's resolution.
    int width = 0;
    int height = 0;
    int ppiX = 0;
    int ppiY = 0;
    GetPageSizePixels(&width, &height);
    GetPPIPrinter(&ppiX, &ppiY);
    if (width > 0 && height > 0 && ppiX > 0 && ppiY > 0)
        m_geometry = SheetGeometry::ForPage(width * POINTS_PER_INCH / ppiX, height * POINTS_PER_INCH / ppiY);
    m_pages = PaginateSheet(m_sheet, m_geometry);
}

bool SheetPrintout::HasPage(int page)
{
    return page >= 1 && page <= PageCount();
}

void SheetPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = PageCount();
    *selPageFrom = 1;
    *selPageTo = PageCount();
}

bool SheetPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    cairo_t* cr = PrinterSurface(*dc);
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (!cr || ppiX <= 0 || ppiY <= 0)
        return false;
    // The toolkit's printer context starts each page at the paper's corner,
    // one unit per device dot; the wx drawing calls scale each coordinate
    // themselves and leave the context alone, so the sheet scales it here.
    DrawSheetPageScaled(cr, m_sheet, m_pages, page - 1, m_geometry, ppiX / POINTS_PER_INCH, ppiY / POINTS_PER_INCH);
    return true;
}
