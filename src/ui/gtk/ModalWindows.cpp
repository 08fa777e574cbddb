/*
 * Scans GTK's toplevels until one is both modal and visible.
 */
#include "ui/gtk/ModalWindows.h"

#include <gtk/gtk.h>

bool AModalWindowIsOpen()
{
    GList* windows = gtk_window_list_toplevels();
    bool open = false;
    for (GList* item = windows; item && !open; item = item->next)
    {
        GtkWindow* window = GTK_WINDOW(item->data);
        open = gtk_window_get_modal(window) && gtk_widget_get_visible(GTK_WIDGET(window));
    }
    // Just the list cells are ours to free; the windows stay GTK's.
    g_list_free(windows);
    return open;
}
