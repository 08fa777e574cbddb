#include "ui/MapFileDropTarget.h"

#include "app/Logger.h"
#include "ui/gtk/ModalWindows.h"
#include "ui/mainframe/keyloomFrame.h"

wxDragResult MapFileDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def)
{
    return OnDragOver(x, y, def);
}

wxDragResult MapFileDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    return AModalWindowIsOpen() ? wxDragNone : wxFileDropTarget::OnDragOver(x, y, def);
}

bool MapFileDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    return !AModalWindowIsOpen() && wxFileDropTarget::OnDrop(x, y);
}

bool MapFileDropTarget::OnDropFiles(wxCoord /*x*/, wxCoord /*y*/, const wxArrayString& filenames)
{
    if (filenames.empty() || AModalWindowIsOpen())
        return false;
    // The drag is still going on in here; a failed load's box must not open
    // in the middle of it, so the file is opened once the drop is over.
    const wxString path = filenames[0];
    keyloomFrame* frame = m_frame;
    frame->CallAfter(
        [frame, path]
        {
            // A question may have opened in between (learning's box, at a
            // timer tick): the map under it stays as it is.
            if (AModalWindowIsOpen())
            {
                Logger::Warn(path + " was dropped but not opened: a dialog is open");
                return;
            }
            frame->OpenMapFile(path);
        });
    return true;
}
