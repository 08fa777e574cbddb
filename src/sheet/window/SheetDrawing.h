// The sheet on paper: draws one page of a MapSheet with cairo, which both
// routes share. The PDF writer (command line and "Export overview…") gives it
// a PDF surface and needs no display; "Print…" gives it the printer's or the
// preview's cairo context. Belongs to the GUI library for cairo, but uses no
// window and no toolkit class.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "sheet/MapSheet.h"

typedef struct _cairo cairo_t;

inline constexpr double SHEET_BODY_POINTS = 11.0;

// Draws page `index` (from 0) of `pages` on `cr`, whose unit must be one
// point with the origin at the paper's top left corner.
void DrawSheetPage(cairo_t* cr, const MapSheet& sheet, const std::vector<SheetPage>& pages, int32_t index,
                   const SheetGeometry& geometry);

// The same on a context whose origin is the paper's top left corner but
// whose unit is one device dot, `dotsPerPointX` by `dotsPerPointY` of them
// to a point (a printer's context).
void DrawSheetPageScaled(cairo_t* cr, const MapSheet& sheet, const std::vector<SheetPage>& pages, int32_t index,
                         const SheetGeometry& geometry, double dotsPerPointX, double dotsPerPointY);

// The whole sheet as a PDF file, through the same safe save as a map file.
// On failure `error` says why and the file keeps what it held.
bool WriteSheetPdf(const MapSheet& sheet, const SheetGeometry& geometry, const wxString& path, wxString& error);
