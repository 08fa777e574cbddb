/*
 * Builds one radio button per choice inside a titled box and turns their separate events into a
 * single one from the group. A choice's index is its place in m_buttons throughout, hidden or not,
 * and out-of-range indexes are ignored or answered with an empty value.
 */
#include "ui/RadioGroup.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "ui/gtk/ThemeStyle.h"

RadioGroup::RadioGroup(wxWindow* parent, const wxString& title, const std::vector<wxString>& choices)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_title(title)
{
    // A static initialiser, so the bullet style is set once per run, before the first group
    // creates its buttons.
    static const bool bulletChosen = (UseThemeBullet(), true);
    (void)bulletChosen;
    auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, title);
    for (size_t i = 0; i < choices.size(); ++i)
    {
        // wxRB_GROUP on the first button starts a new group and the rest join it, which makes them
        // exclude one another.
        auto* button = new wxRadioButton(sizer->GetStaticBox(), wxID_ANY, choices[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        button->Bind(wxEVT_RADIOBUTTON,
                     [this, i](wxCommandEvent&)
                     {
                         // Carries the group's id and object in place of the button's, so a
                         // handler sees the group as the sender and reads the index from GetInt.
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
             UseThemeBullet();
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
    // Setting the value from code sends no event, so handlers of wxEVT_RADIOBOX run only for the
    // user's own choice.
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
    // Refits the panel only when the visibility really changed. Hiding a button does not move the
    // choice off it.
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
    // False means the state was already as asked, and the buttons are then left alone.
    if (!wxPanel::Enable(enable))
        return false;
    // The toolkit's Tab leaves out a group that came back from being greyed
    // as a whole; each button is greyed and brought back on its own as well,
    // so Tab enters the group again at its chosen button.
    for (wxRadioButton* button : m_buttons)
        button->Enable(enable);
    return true;
}
