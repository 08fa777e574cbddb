// "Simulate Key": what the dialog offers and what the typed values learn.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "UiTestSupport.h"
#include "ui/DialogSimulateKey.h"

namespace
{
// Opens the "Simulate Key" dialog from the menu, answers it through a modal hook and checks what
// the frame learned from the values. wxTEST_DIALOG runs the menu command and hands the dialog to
// the hook's OnInvoked instead of running it modally; the returned id then counts as the button
// pressed. FillSimulateKey sets the controls directly, while TypeIntoFields puts the dialog on
// screen and sends real keystrokes. Results leave the hooks through pointers to the test's own
// variables, which have to outlive the call.
struct DialogSeen
{
    wxString title;
    std::vector<wxString> labels;
    wxString channel;
    wxString note;
    std::vector<wxString> choices;
    // Starts at -1, so a dialog that was not looked at cannot pass for one opened on the first
    // choice, 0.
    int choice = -1;
};

// Fills the dialog's fields as the user would and closes it with the given
// button; remembers how the dialog looked when it opened.
class FillSimulateKey : public wxExpectModalBase<DialogSimulateKey, FillSimulateKey>
{
public:
    // With no seen given, the opening state is not recorded and the fields are just filled.
    FillSimulateKey(const wxString& channel, const wxString& note, int choice, int result = wxID_OK,
                    DialogSeen* seen = nullptr)
        : m_channel(channel), m_note(note), m_choice(choice), m_result(result), m_seen(seen)
    {
    }

protected:
    // The checks use EXPECT and a separate return, because gtest's ASSERT macros need a function
    // returning void. Cancelling on a wrong number of controls keeps the subscripts below in range
    // and learns nothing.
    int OnInvoked(DialogSimulateKey* dialog) const override
    {
        // Controls are found by type, so the code relies on the channel field coming before the
        // note field.
        const auto fields = FindChildren<wxTextCtrl>(dialog);
        const auto radios = FindChildren<RadioGroup>(dialog);
        EXPECT_EQ(fields.size(), 2u);
        EXPECT_EQ(radios.size(), 1u);
        if (fields.size() != 2 || radios.size() != 1)
            return wxID_CANCEL;
        // Has to happen before the fields are filled, or the test's own values would be recorded.
        // Labels are appended, so each recording needs a fresh DialogSeen.
        if (m_seen)
        {
            m_seen->title = dialog->GetTitle();
            for (wxStaticText* label : FindChildren<wxStaticText>(dialog))
                m_seen->labels.push_back(label->GetLabel());
            m_seen->channel = fields[0]->GetValue();
            m_seen->note = fields[1]->GetValue();
            m_seen->choices.clear();
            for (unsigned int i = 0; i < radios[0]->GetCount(); ++i)
                m_seen->choices.push_back(radios[0]->GetString(i));
            m_seen->choice = radios[0]->GetSelection();
        }
        // ChangeValue replaces the text without sending a text event.
        fields[0]->ChangeValue(m_channel);
        fields[1]->ChangeValue(m_note);
        radios[0]->SetSelection(m_choice);
        return m_result;
    }

private:
    wxString m_channel;
    wxString m_note;
    int m_choice;
    int m_result;
    DialogSeen* m_seen;
};

class SimulateKey : public EditorWindowTest
{
protected:
    // Expects the one dialog and nothing after it. Values that bring up a message box need
    // wxTEST_DIALOG with a second expectation instead, since an unexpected dialog fails the test.
    void Simulate(const wxString& channel, const wxString& note, int choice = 0, int result = wxID_OK)
    {
        wxTEST_DIALOG(ChooseMenu("Simulate Key"), FillSimulateKey(channel, note, choice, result));
    }
};

TEST_F(SimulateKey, OpensFreshWithChannel0Note1AndTheFirstChoice)
{
    // The first use leaves 15, 127 and choice 3 behind, so the second shows whether anything
    // carries over into a new dialog.
    for (int use = 0; use < 2; ++use)
    {
        SCOPED_TRACE(use == 0 ? "first use" : "second use");
        DialogSeen seen;
        wxTEST_DIALOG(ChooseMenu("Simulate Key"), FillSimulateKey("15", "127", 3, wxID_OK, &seen));

        EXPECT_EQ(seen.title, "Select key");
        EXPECT_EQ(seen.labels, (std::vector<wxString>{"Midi Channel", "Midi Note"}));
        EXPECT_EQ(seen.channel, "0");
        EXPECT_EQ(seen.note, "1");
        EXPECT_EQ(seen.choices, (std::vector<wxString>{"Press Note Button", "Change Value Note Button",
                                                       "Change Mode Note Button", "Fader", "Encoder"}));
        EXPECT_EQ(seen.choice, 0);
    }
    // Channel 15, note 127 and "Fader", twice: one fader entry, selected.
    ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->CurrentMap()[0].channel, 15);
    EXPECT_EQ(m_frame->CurrentMap()[0].note, 127);
    EXPECT_EQ(m_frame->CurrentMap()[0].mode, FaderValue);
    EXPECT_EQ(m_frame->CurrentMap()[0].kind, FADER);
    // Two digits is the least width for the note, so 127 is shown in full.
    EXPECT_EQ(Cell(0, 1), "15/127");
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
}

TEST_F(SimulateKey, OkAtOnceLearnsAPressReleaseButtonOnChannel0Note1)
{
    // The same values the dialog opens with, so this equals pressing OK without touching anything.
    Simulate("0", "1");
    ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->CurrentMap()[0].mode, PressRelease);
    EXPECT_EQ(m_frame->CurrentMap()[0].kind, BUTTON);
    EXPECT_EQ(Cell(0, 0), "BUTTON");
    EXPECT_EQ(Cell(0, 1), "0/01");
    EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), "-1/C#");
}

TEST_F(SimulateKey, FieldsAreReadFromTheirLeadingNumber)
{
    // Leading blanks and a plus sign are accepted, and reading stops at the first character that
    // is not a digit: "12x" gives 12. Text that does not start with a number gives 0, so "a3" is
    // channel 0, not 3.
    const struct
    {
        const char* channel;
        const char* note;
        int32_t learnedChannel;
        int32_t learnedNote;
    } cases[] = {
        {"", "", 0, 0},     {"3a", "5", 3, 5}, {"a3", "5", 0, 5},      {"12", "12x", 12, 12},
        {" 7", "+9", 7, 9}, {"x", "b", 0, 0},  {"15", "127", 15, 127},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << c.channel << "\" \"" << c.note << '"');
        // With the map emptied first, entry 0 is the one this case learned.
        ChooseMenu("New");
        Simulate(c.channel, c.note);
        ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
        EXPECT_EQ(m_frame->CurrentMap()[0].channel, c.learnedChannel);
        EXPECT_EQ(m_frame->CurrentMap()[0].note, c.learnedNote);
    }
}

TEST_F(SimulateKey, OutOfRangeValuesShowTheLearningBoxAndLearnNothing)
{
    // The channel is checked before the note: 99/999 breaks both limits but reports the channel
    // alone.
    const struct
    {
        const char* channel;
        const char* note;
        const char* message;
    } cases[] = {
        {"16", "0", "Error midi channel must be between 0-15 "},
        {"-1", "0", "Error midi channel must be between 0-15 "},
        {"99", "999", "Error midi channel must be between 0-15 "},
        {"0", "128", "Error midi note must be between 0-127 "},
        {"0", "-5", "Error midi note must be between 0-127 "},
    };
    // Leaves one entry and one status text in place, so the checks below can tell that a refused
    // value changed neither.
    Simulate("2", "2");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channel << "/" << c.note);
        std::vector<SeenBox> seen;
        // The expectations are met in order: first the dialog is filled and accepted, then the
        // error box is recorded in seen.
        wxTEST_DIALOG(ChooseMenu("Simulate Key"), FillSimulateKey(c.channel, c.note, 0), ExpectMessageBox(seen));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, "ERROR");
        EXPECT_EQ(seen[0].message, c.message);
        EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
        EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 1);
        // Still the text from learning 2/02, since a refusal writes nothing to this field.
        EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "learned BUTTON 2/02 press/release") << "nothing to report";
    }
}

TEST_F(SimulateKey, EachChoiceLearnsItsMode)
{
    // The choice decides both mode and kind. The first three give buttons, and the fader is the
    // one with a different starting action.
    const struct
    {
        int choice;
        int32_t mode;
        int32_t kind;
        const char* action;
    } cases[] = {
        {0, PressRelease, BUTTON, "BUTTON_DBO"},
        {1, NoteValue, BUTTON, "BUTTON_DBO"},
        {2, ChangeNote, BUTTON, "BUTTON_DBO"},
        {3, FaderValue, FADER, "FADER_MASTER"},
        {4, EncoderValue, ENCODER, "BUTTON_DBO"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.choice);
        ChooseMenu("New");
        Simulate("4", "40", c.choice);
        ASSERT_EQ(m_frame->CurrentMap().Count(), 1);
        EXPECT_EQ(m_frame->CurrentMap()[0].mode, c.mode);
        EXPECT_EQ(m_frame->CurrentMap()[0].kind, c.kind);
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), c.action);
        // The mode box offers the button modes in the dialog's order, so choice 2 is also
        // selection 2 there. Faders and encoders have no matching position.
        if (c.kind == BUTTON)
        {
            EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), c.choice);
        }
    }
}

TEST_F(SimulateKey, CancelChangesNothing)
{
    Simulate("1", "1");
    // Valid values for a new fader, so it would be learned if the cancel result were ignored.
    Simulate("0", "9", 3, wxID_CANCEL);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 1);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 1);
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "1");
}

TEST_F(SimulateKey, TheSameValuesTwiceAddOneEntryAndThenSelectIt)
{
    Simulate("3", "30");
    // Reported in the status bar as a controller's gesture would be.
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "learned BUTTON 3/30 press/release");
    // Moves the selection to index 1, so the return to index 0 below can come from the repeated
    // key alone.
    Simulate("3", "31");
    ASSERT_EQ(m_frame->SelectedIndex(), 1);
    Simulate("3", "30");
    // A known key is selected instead of added, and the status text tells the two outcomes apart.
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(2), "selected existing entry");
    EXPECT_EQ(m_frame->CurrentMap().Count(), 2);
    EXPECT_EQ(m_frame->m_mapGrid->GetNumberRows(), 2);
    EXPECT_EQ(m_frame->SelectedIndex(), 0);
    EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "30");
}

// Typing into the fields of the dialog on screen: the channel field takes
// two characters, the note field three.
class TypeIntoFields : public wxExpectModalBase<DialogSimulateKey, TypeIntoFields>
{
public:
    explicit TypeIntoFields(std::vector<wxString>& typed) : m_typed(&typed) {}

protected:
    int OnInvoked(DialogSimulateKey* dialog) const override
    {
        // The hook runs in place of the modal loop, so the dialog is not on screen yet, and
        // keystrokes need a visible window. Show is used because ShowModal would call on the hooks
        // again.
        dialog->Show();
        Pump(std::chrono::milliseconds(100));
        wxUIActionSimulator sim;
        for (wxTextCtrl* field : FindChildren<wxTextCtrl>(dialog))
        {
            const wxRect rect = field->GetScreenRect();
            sim.MouseMove(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
            Pump(std::chrono::milliseconds(20));
            sim.MouseClick();
            // Sets the focus directly too, so typing does not depend on the click alone.
            field->SetFocus();
            // The opening "0" or "1" would count towards the length limit and leave room for one
            // character less.
            field->ChangeValue(wxEmptyString);
            Pump(std::chrono::milliseconds(50));
            // Five characters are more than either field takes, so what remains shows the limit.
            sim.Text("98765");
            // Two characters is a length both fields can reach. The pause after it gives the note
            // field time for its third character, and lets one beyond the limit show up.
            WaitFor([field] { return field->GetValue().length() >= 2; }, std::chrono::seconds(2));
            Pump(std::chrono::milliseconds(100));
            m_typed->push_back(field->GetValue());
        }
        dialog->Hide();
        // Accepting sends the typed text on to learning, which is why the test also expects an
        // error box.
        return wxID_OK;
    }

private:
    std::vector<wxString>* m_typed;
};

TEST_F(SimulateKey, TheFieldsTakeNoMoreThanTwoAndThreeCharacters)
{
    std::vector<wxString> typed;
    std::vector<SeenBox> boxes;
    wxTEST_DIALOG(ChooseMenu("Simulate Key"), TypeIntoFields(typed), ExpectMessageBox(boxes));
    // The first characters are kept and the later ones dropped, so "98765" becomes "98" and "987".
    EXPECT_EQ(typed, (std::vector<wxString>{"98", "987"}));
    // Channel 98 is then refused by learning.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "Error midi channel must be between 0-15 ");
}
} // namespace
