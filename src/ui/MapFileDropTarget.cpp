#include "ui/MapFileDropTarget.h"

#include "app/window/keyloomFrame.h"

bool MapFileDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& filenames)
{
    if (filenames.empty())
        return false;
    // The drag is still going on in here; a failed load's box must not open
    // in the middle of it, so the file is opened once the drop is over.
    const wxString path = filenames[0];
    keyloomFrame* frame = m_frame;
    frame->CallAfter([frame, path] { frame->OpenMapFile(path); });
    return true;
}
