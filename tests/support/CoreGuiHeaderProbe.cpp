// Compiled with keyloom_core's own flags by the core_gui_boundary test, which
// passes only when this file fails to build: a window header has no place in
// the GUI-free core.
#include <wx/window.h>

int CoreGuiHeaderProbe()
{
    return sizeof(wxWindow) > 0 ? 1 : 0;
}
