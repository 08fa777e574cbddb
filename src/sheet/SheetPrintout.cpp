#include "sheet/SheetPrintout.h"

#include <cmath>
#include <utility>

#include <cairo.h>
#include <wx/dc.h>

#include "sheet/SheetDrawing.h"

namespace
{
constexpr double POINTS_PER_MM = 72.0 / 25.4;
}

SheetPrintout::SheetPrintout(MapSheet sheet) : wxPrintout(sheet.title), m_sheet(std::move(sheet))
{
    m_pages = PaginateSheet(m_sheet, m_geometry);
}

void SheetPrintout::OnPreparePrinting()
{
    // The paper the dialog chose (A4, Letter, ...), in points.
    int widthMM = 0;
    int heightMM = 0;
    GetPageSizeMM(&widthMM, &heightMM);
    if (widthMM > 0 && heightMM > 0)
        m_geometry = SheetGeometry::ForPage(widthMM * POINTS_PER_MM, heightMM * POINTS_PER_MM);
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
    // One logical unit is one point on the paper; on GTK the DC is a cairo
    // graphics context whose transformation carries that scale.
    FitThisSizeToPaper(wxSize(static_cast<int>(std::lround(m_geometry.pageWidth)),
                              static_cast<int>(std::lround(m_geometry.pageHeight))));
    cairo_t* cr = static_cast<cairo_t*>(dc->GetHandle());
    if (!cr)
        return false;
    DrawSheetPage(cr, m_sheet, m_pages, page - 1, m_geometry);
    return true;
}
