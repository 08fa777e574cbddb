// "Print…": the sheet as a wxPrintout, paginated for the paper the print
// dialog chose, each page drawn by SheetDrawing on the GTK printer's cairo
// context.
#pragma once

#include <vector>

#include <wx/print.h>

#include "sheet/MapSheet.h"

class SheetPrintout : public wxPrintout
{
public:
    explicit SheetPrintout(MapSheet sheet);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
    MapSheet m_sheet;
    SheetGeometry m_geometry;
    std::vector<SheetPage> m_pages;
};
