// How GUI tests meet modal dialogs: a guard that answers any dialog no
// expectation took (so a stray box fails the test instead of hanging the run
// under Xvfb), the one expectation for message boxes, the one for file
// dialogs, and lookups of a dialog's controls by type.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/window.h>

#include "TestPrinting.h"

// Register it before wxTEST_DIALOG: the hooks registered later are asked
// first, so it only sees what the expectations left, fails the test and
// cancels the dialog.
class UnexpectedDialogGuard : public wxModalDialogHook
{
public:
    UnexpectedDialogGuard() { Register(); }
    ~UnexpectedDialogGuard() override { Stand(false); }

    // Off for a test that lets a dialog run for real on the screen.
    void Stand(bool on)
    {
        if (on == m_registered)
            return;
        if (on)
            Register();
        else
            Unregister();
        m_registered = on;
    }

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

private:
    bool m_registered = true;
};

// What a message box showed.
struct SeenBox
{
    wxString caption;
    wxString message;
    long style = 0;
};

// One message box. By default any box, answered with OK; each refinement
// returns a copy, so expectations read as one expression inside wxTEST_DIALOG:
//   ExpectMessageBox("Caption", "Text").Style(wxYES_NO).Answer(wxID_NO)
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    ExpectMessageBox() = default;
    // Exactly this caption and this text.
    ExpectMessageBox(const wxString& caption, const wxString& text)
    {
        m_caption = caption;
        m_text = text;
        m_checkCaption = m_checkText = true;
    }
    // Any box; what it showed is added to `seen`.
    explicit ExpectMessageBox(std::vector<SeenBox>& seen) { m_seen = &seen; }

    ExpectMessageBox Caption(const wxString& caption) const
    {
        ExpectMessageBox copy(*this);
        copy.m_caption = caption;
        copy.m_checkCaption = true;
        return copy;
    }
    ExpectMessageBox Text(const wxString& text) const
    {
        ExpectMessageBox copy(*this);
        copy.m_text = text;
        copy.m_checkText = true;
        return copy;
    }
    ExpectMessageBox TextContains(const wxString& part) const
    {
        ExpectMessageBox copy(*this);
        copy.m_textPart = part;
        return copy;
    }
    // Style bits the box must have, and bits it must not have.
    ExpectMessageBox Style(long with, long without = 0) const
    {
        ExpectMessageBox copy(*this);
        copy.m_styleWith = with;
        copy.m_styleWithout = without;
        return copy;
    }
    // The button the user presses: wxID_OK, wxID_YES, wxID_NO, ...
    ExpectMessageBox Answer(int id) const
    {
        ExpectMessageBox copy(*this);
        copy.m_answer = id;
        return copy;
    }
    ExpectMessageBox Into(std::vector<SeenBox>& seen) const
    {
        ExpectMessageBox copy(*this);
        copy.m_seen = &seen;
        return copy;
    }
    // Runs while the box is "open", before the answer: it stands in for the
    // time the user spends reading it, as inside ShowModal().
    ExpectMessageBox While(std::function<void(wxMessageDialog*)> action) const
    {
        ExpectMessageBox copy(*this);
        copy.m_while = std::move(action);
        return copy;
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        const long style = dialog->GetMessageDialogStyle();
        if (m_checkCaption)
        {
            EXPECT_EQ(dialog->GetCaption(), m_caption);
        }
        if (m_checkText)
        {
            EXPECT_EQ(dialog->GetMessage(), m_text);
        }
        if (!m_textPart.empty())
        {
            EXPECT_NE(dialog->GetMessage().Find(m_textPart), wxNOT_FOUND) << dialog->GetMessage();
        }
        EXPECT_EQ(style & m_styleWith, m_styleWith) << std::hex << style;
        EXPECT_EQ(style & m_styleWithout, 0) << std::hex << style;
        if (m_seen)
            m_seen->push_back({dialog->GetCaption(), dialog->GetMessage(), style});
        if (m_while)
            m_while(dialog);
        return m_answer;
    }
    wxString GetDefaultDescription() const override
    {
        return m_checkCaption ? "message box \"" + m_caption + "\"" : wxString("a message box");
    }

private:
    wxString m_caption;
    wxString m_text;
    wxString m_textPart;
    bool m_checkCaption = false;
    bool m_checkText = false;
    long m_styleWith = 0;
    long m_styleWithout = 0;
    int m_answer = wxID_OK;
    std::vector<SeenBox>* m_seen = nullptr;
    std::function<void(wxMessageDialog*)> m_while;
};

// What a file dialog was opened with, for the checks after the command.
struct FileDialogSeen
{
    int shown = 0;
    wxString message;
    wxString wildcard;
    wxString directory;
    wxString filename;
    long style = 0;
};

// Answers a file dialog as a user would: picks the path and confirms, or cancels.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    explicit ExpectFileDialog(const wxString& path, int answer = wxID_OK, FileDialogSeen* seen = nullptr)
        : m_path(path), m_answer(answer), m_seen(seen)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        if (m_seen)
        {
            ++m_seen->shown;
            m_seen->message = dialog->GetMessage();
            m_seen->wildcard = dialog->GetWildcard();
            m_seen->directory = dialog->GetDirectory();
            m_seen->filename = dialog->GetFilename();
            m_seen->style = dialog->GetWindowStyle();
        }
        if (m_answer == wxID_OK)
            dialog->SetPath(m_path);
        return m_answer;
    }

private:
    wxString m_path;
    int m_answer;
    FileDialogSeen* m_seen;
};

// Every descendant of the given window of type T, depth first in creation
// order: a dialog's controls as a user reads them from top to bottom.
template <class T> void CollectChildren(wxWindow* window, std::vector<T*>& found)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (T* typed = dynamic_cast<T*>(child))
            found.push_back(typed);
        CollectChildren(child, found);
    }
}

template <class T> std::vector<T*> FindChildren(wxWindow* window)
{
    std::vector<T*> found;
    CollectChildren(window, found);
    return found;
}
