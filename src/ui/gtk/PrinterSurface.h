// The printer's drawing surface: the toolkit's printer context draws with
// cairo, so the overview sheet prints with the same drawing code as its PDF.
#pragma once

#include <wx/dc.h>

typedef struct _cairo cairo_t;

// The cairo context under a printer device context, at the paper's corner
// with one unit per device dot; null when it has none.
cairo_t* PrinterSurface(wxDC& dc);
