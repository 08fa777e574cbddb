// Shared by GUI tests that open modal dialogs: a guard that answers any dialog
// no expectation took, so a stray box fails the test instead of hanging the
// run under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

// Test failures show texts as texts.
inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}

// Register it before wxTEST_DIALOG: the hooks registered later are asked
// first, so it only sees what the expectations left, fails the test and
// cancels the dialog.
class UnexpectedDialogGuard : public wxModalDialogHook
{
public:
    UnexpectedDialogGuard() { Register(); }
    ~UnexpectedDialogGuard() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        wxString what = wxString(dialog->GetClassInfo()->GetClassName()) + " \"" + dialog->GetTitle() + "\"";
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            what += " " + box->GetCaption() + ": " + box->GetMessage();
        ADD_FAILURE() << "unexpected dialog: " << what.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
