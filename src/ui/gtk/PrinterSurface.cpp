#include "ui/gtk/PrinterSurface.h"

#include <cairo.h>

cairo_t* PrinterSurface(wxDC& dc)
{
    // The GTK printer context's native handle is its cairo context.
    return static_cast<cairo_t*>(dc.GetHandle());
}
