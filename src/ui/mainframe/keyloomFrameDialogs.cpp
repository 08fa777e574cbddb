// The main window's commands that open a dialog: "SetAction", "Simulate Key"
// and "About".
#include "app/Version.h"
#include "ui/mainframe/keyloomFrame.h"

#include <wx/generic/aboutdlgg.h>
#include <wx/intl.h>
#include <wx/time.h>

#include "ui/AboutInfo.h"
#include "ui/DialogActions.h"
#include "ui/DialogSimulateKey.h"

wxAboutDialogInfo KeyloomAboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName("Keyloom");
    info.SetVersion(KEYLOOM_VERSION, wxEmptyString);
    info.SetDescription(wxGetTranslation("XML for Brevant serie product"));
    info.SetCopyright("(C) 2019-2026 The Keyloom developers");
    // A web address the project does not own would send users elsewhere.
    if (KEYLOOM_HOMEPAGE[0] != '\0')
        info.SetWebSite(KEYLOOM_HOMEPAGE);
    info.AddDeveloper("Ada Loomwright");
    info.AddDeveloper("Basil Keysmith");
    info.AddDeveloper("Cleo Faderstone");
    return info;
}

void keyloomFrame::OnAbout(wxCommandEvent& event)
{
    wxAboutDialogInfo info = KeyloomAboutInfo();
    // The generic box does not find the main window's icon by itself, and
    // GetIcon() offers only an icon of the system's icon size, which the
    // 64 x 64 one is not: take the window's own icon as it was set.
    if (!GetIcons().IsEmpty())
        info.SetIcon(GetIcons().GetIconByIndex(0));
    // On GTK both wxAboutBox and wxGenericAboutBox show the box without a
    // modal loop and return at once; the command must wait until the user
    // closes it.
    wxGenericAboutDialog dialog(info, nullptr);
    dialog.ShowModal();
    event.Skip();
}

void keyloomFrame::OnSimulateKey(wxCommandEvent& event)
{
    DialogSimulateKey dialog(this);
    if (dialog.ShowModal() == wxID_OK)
    {
        dialog.ReadValues();
        // The fourth choice, "Fader", stands for the fader mode, not mode 3,
        // and the fifth, "Encoder", for the encoder mode.
        const int32_t mode = dialog.m_messageType == 3   ? int32_t{FaderValue}
                             : dialog.m_messageType == 4 ? int32_t{EncoderValue}
                                                         : dialog.m_messageType;
        // Reported as a gesture from the controller would be.
        MonitorRow row;
        row.size = 3;
        row.status = static_cast<uint8_t>(0x90 | (dialog.m_channel & 0x0F));
        row.data1 = static_cast<uint8_t>(dialog.m_note & 0x7F);
        // Values the editor refused (with a box) learned nothing to report.
        if (LearnAndRecord(dialog.m_channel, dialog.m_note, mode, row).outcome != LearnOutcome::Invalid)
            ShowGestureFeedback(row);
    }
    event.Skip();
}

void keyloomFrame::OnSetActionClicked(wxCommandEvent& event)
{
    const int32_t selected = m_editor.Selection();
    if (!m_editor.Map().HoldsEntry(selected))
    {
        event.Skip();
        return;
    }
    // The timer goes on learning while the dialog is open and may re-sort the
    // map or move the selection, so the dialog reads a copy of the entry and
    // the choice goes back to the entry with the same key afterwards.
    const MidiMapEntry opened = m_editor.Map()[selected];
    wxString chosen;
    {
        DialogActions dialog(this, ActionsForKind(opened.kind, m_buttonActions, m_faderActions), opened.action);
        if (dialog.ShowModal() == wxID_OK)
            chosen = dialog.ChosenAction();
    }
    if (!chosen.empty())
        ApplyChosenAction(opened, chosen);
    event.Skip();
}

void keyloomFrame::ApplyChosenAction(const MidiMapEntry& opened, const wxString& action)
{
    const int32_t index = m_editor.SetAction(opened, action);
    if (index < 0)
        return;
    ShowChanges();
    // An action already on another control: said, never refused.
    if (const wxString conflict = ConflictDetail(CurrentMap(), index); !conflict.empty())
    {
        ShowFeedback(conflict.Mid(2));
    }
}
