// A titled group of the toolkit's own radio buttons, so that the arrow keys
// move and choose at once as in every other program (the toolkit's radio box
// moves only the focus ring, and Enter then takes a choice other than the
// one highlighted). Offers the radio box's calls the windows use and sends
// wxEVT_RADIOBOX when the user chooses.
#pragma once

#include <vector>

#include <wx/panel.h>
#include <wx/radiobut.h>

class RadioGroup : public wxPanel
{
public:
    RadioGroup(wxWindow* parent, const wxString& title, const std::vector<wxString>& choices);

    int GetSelection() const;
    void SetSelection(int n);
    unsigned int GetCount() const { return static_cast<unsigned int>(m_buttons.size()); }
    wxString GetString(unsigned int n) const;
    using wxPanel::Show;
    bool Show(unsigned int n, bool show);
    bool IsItemShown(unsigned int n) const;
    wxString GetLabel() const override { return m_title; }
    wxRadioButton* Button(unsigned int n) const { return n < m_buttons.size() ? m_buttons[n] : nullptr; }
    bool Enable(bool enable = true) override;

private:
    wxString m_title;
    std::vector<wxRadioButton*> m_buttons;
};
