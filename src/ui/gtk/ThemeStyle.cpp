/*
 * Builds a one-line CSS rule for a theme name and loads it into a provider that stays registered
 * with the screen. UseThemeBullet works out theme and scale, and ThemeBulletRule turns them into
 * text. Loading replaces the provider's former content, so an empty rule takes an earlier bullet
 * away again.
 */
#include "ui/gtk/ThemeStyle.h"

#include <cstdlib>

#include <gtk/gtk.h>

wxString ThemeBulletRule(const wxString& theme, int scale)
{
    wxString assets;
    if (theme == "Adwaita")
        assets = "Adwaita";
    else if (theme == "HighContrast" || theme == "HighContrastInverse")
        assets = "HighContrast";
    if (assets.empty() || scale != 1)
        return wxString();
    const wxString path = "/org/gtk/libgtk/theme/" + assets + "/assets/bullet-symbolic.symbolic.png";
    // A toolkit that no longer ships the bullet keeps drawing its own.
    if (!g_resources_get_info(path.utf8_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
        return wxString();
    return "radio:checked { -gtk-icon-source: -gtk-recolor(url(\"resource://" + path + "\")); }";
}

void UseThemeBullet()
{
    // Made and registered on the first call; later calls reload this same provider instead of
    // stacking another.
    static GtkCssProvider* const provider = []
    {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(made),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return made;
    }();
    wxString theme;
    // A variant after the colon is dropped: "Adwaita:dark" gives "Adwaita". Unset or empty, the
    // setting decides.
    if (const char* forced = std::getenv("GTK_THEME"); forced && *forced)
        theme = wxString::FromUTF8(forced).BeforeFirst(':');
    else
    {
        gchar* name = nullptr;
        // g_object_get hands out a copy, freed below.
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
        theme = wxString::FromUTF8(name ? name : "");
        g_free(name);
    }
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    const wxString rule = ThemeBulletRule(theme, monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
    gtk_css_provider_load_from_data(provider, rule.utf8_str(), -1, nullptr);
}
