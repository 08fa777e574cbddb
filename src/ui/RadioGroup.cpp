#include "ui/RadioGroup.h"

#include <cstdlib>

#include <wx/sizer.h>
#include <wx/statbox.h>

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

namespace
{
// For every radio button of the program (its dialogs' too, so they all
// look alike), set before the first is made: the toolkit loads the image of
// a chosen one as the button is made.
void ChooseBullet()
{
    static GtkCssProvider* const provider = []
    {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(made),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return made;
    }();
    wxString theme;
    if (const char* forced = std::getenv("GTK_THEME"); forced && *forced)
        theme = wxString::FromUTF8(forced).BeforeFirst(':');
    else
    {
        gchar* name = nullptr;
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &name, nullptr);
        theme = wxString::FromUTF8(name ? name : "");
        g_free(name);
    }
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    const wxString rule = ThemeBulletRule(theme, monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
    gtk_css_provider_load_from_data(provider, rule.utf8_str(), -1, nullptr);
}
} // namespace

RadioGroup::RadioGroup(wxWindow* parent, const wxString& title, const std::vector<wxString>& choices)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_title(title)
{
    static const bool bulletChosen = (ChooseBullet(), true);
    (void)bulletChosen;
    auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, title);
    for (size_t i = 0; i < choices.size(); ++i)
    {
        auto* button = new wxRadioButton(sizer->GetStaticBox(), wxID_ANY, choices[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        button->Bind(wxEVT_RADIOBUTTON,
                     [this, i](wxCommandEvent&)
                     {
                         wxCommandEvent chosen(wxEVT_RADIOBOX, GetId());
                         chosen.SetEventObject(this);
                         chosen.SetInt(static_cast<int>(i));
                         chosen.SetString(m_buttons[i]->GetLabel());
                         ProcessWindowEvent(chosen);
                     });
        sizer->Add(button, 0, wxALL, 2);
        m_buttons.push_back(button);
    }
    Bind(wxEVT_SYS_COLOUR_CHANGED,
         [this](wxSysColourChangedEvent& event)
         {
             ChooseBullet();
             event.Skip();
         });
    if (!m_buttons.empty())
        m_buttons.front()->SetValue(true);
    SetSizerAndFit(sizer);
}

int RadioGroup::GetSelection() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->GetValue())
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

void RadioGroup::SetSelection(int n)
{
    if (n >= 0 && static_cast<size_t>(n) < m_buttons.size())
        m_buttons[n]->SetValue(true);
}

wxString RadioGroup::GetString(unsigned int n) const
{
    return n < m_buttons.size() ? m_buttons[n]->GetLabel() : wxString();
}

bool RadioGroup::Show(unsigned int n, bool show)
{
    if (n >= m_buttons.size())
        return false;
    const bool changed = m_buttons[n]->Show(show);
    if (changed)
        Fit();
    return changed;
}

bool RadioGroup::IsItemShown(unsigned int n) const
{
    return n < m_buttons.size() && m_buttons[n]->IsShown();
}

bool RadioGroup::Enable(bool enable)
{
    if (!wxPanel::Enable(enable))
        return false;
    // The toolkit's Tab leaves out a group that came back from being greyed
    // as a whole; each button is greyed and brought back on its own as well,
    // so Tab enters the group again at its chosen button.
    for (wxRadioButton* button : m_buttons)
        button->Enable(enable);
    return true;
}
