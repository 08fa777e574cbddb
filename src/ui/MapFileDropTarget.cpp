#include "ui/MapFileDropTarget.h"

#include <gtk/gtk.h>

#include "app/Logger.h"
#include "ui/mainframe/keyloomFrame.h"

namespace
{
// Every dialog and message box of the program is a modal GTK window while it
// is up, whoever opened it (the toolkit's boxes, the chooser, our dialogs),
// so asking GTK needs no bookkeeping that a dialog could slip past.
bool AModalWindowIsOpen()
{
    GList* windows = gtk_window_list_toplevels();
    bool open = false;
    for (GList* item = windows; item && !open; item = item->next)
    {
        GtkWindow* window = GTK_WINDOW(item->data);
        open = gtk_window_get_modal(window) && gtk_widget_get_visible(GTK_WIDGET(window));
    }
    g_list_free(windows);
    return open;
}
} // namespace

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
