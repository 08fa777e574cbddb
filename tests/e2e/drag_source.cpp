// A window files are dragged from, as from a file manager, in a process of
// its own: the end-to-end scripts press the mouse on it and move the pointer
// with xdotool, so the editor gets a real drag from another program.
// Prints "drag begun" when the drag starts and, when it ends, "drag taken"
// or "drag refused" (the target did not accept it).
// Usage: keyloom_drag_source FILE...
#include <cstdio>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace
{
std::vector<std::string> g_uris;
bool g_failed = false;

void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer)
{
    std::vector<gchar*> uris;
    for (std::string& uri : g_uris)
        uris.push_back(uri.data());
    uris.push_back(nullptr);
    gtk_selection_data_set_uris(data, uris.data());
}

void OnBegin(GtkWidget*, GdkDragContext*, gpointer)
{
    std::printf("drag begun\n");
    std::fflush(stdout);
}

gboolean OnFailed(GtkWidget*, GdkDragContext*, GtkDragResult result, gpointer)
{
    g_failed = true;
    std::printf("drag refused (%d)\n", static_cast<int>(result));
    std::fflush(stdout);
    return TRUE; // no animation back to the source
}

void OnEnd(GtkWidget*, GdkDragContext*, gpointer)
{
    if (!g_failed)
        std::printf("drag taken\n");
    g_failed = false;
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i)
    {
        gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
        if (!uri)
        {
            std::fprintf(stderr, "not an absolute path: %s\n", argv[i]);
            return 2;
        }
        g_uris.emplace_back(uri);
        g_free(uri);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 150);
    gtk_window_move(GTK_WINDOW(window), 1000, 40);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDataGet), nullptr);
    g_signal_connect(box, "drag-begin", G_CALLBACK(OnBegin), nullptr);
    g_signal_connect(box, "drag-failed", G_CALLBACK(OnFailed), nullptr);
    g_signal_connect(box, "drag-end", G_CALLBACK(OnEnd), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
