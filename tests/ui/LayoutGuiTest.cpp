// The main window holds whatever the map holds: at the default and the
// minimum size, with the longest action on offer or a far longer one from a
// file, the entry editor stays in the window and shows its values whole (or
// shortened, with the whole text in the tooltip), and the list keeps its
// share of the width.
#include <gtest/gtest.h>

#include <wx/tooltip.h>

#include "UiTestSupport.h"

namespace
{
// A window's rectangle in the frame's client coordinates.
wxRect InFrame(wxWindow* window, wxWindow* frame)
{
    wxPoint at = window->GetPosition();
    for (wxWindow* parent = window->GetParent(); parent && parent != frame; parent = parent->GetParent())
        at += parent->GetPosition();
    return wxRect(at, window->GetSize());
}

class WindowLayout : public EditorWindowTest
{
};

TEST_F(WindowLayout, EditorStaysVisibleAndShowsItsValuesAtEverySize)
{
    const wxString longest = "BUTTON_EXECUTOR_LINE_16";
    ASSERT_NE(m_frame->GetButtonActions().Index(longest), wxNOT_FOUND);
    wxString fromFile;
    for (int i = 0; fromFile.length() < 200; ++i)
        fromFile += wxString::Format("LONG_ACTION_%03d_", i);
    fromFile.Truncate(200);

    const struct
    {
        wxSize size;
        const wxString* action;
    } cases[] = {
        {{812, 350}, &longest},
        {{812, 350}, &fromFile},
        {{800, 350}, &longest},
        {{800, 350}, &fromFile},
    };
    wxRect listAtSize[2];
    for (const auto& c : cases)
    {
        const wxString what = wxString::Format("%dx%d, %zu characters", c.size.x, c.size.y, c.action->length());
        m_frame->NewMap();
        // Channel and note out of range, as a file may bring them.
        PutEntry(99, 300, 0, BUTTON, *c.action);
        PutEntry(1, 2, 0, BUTTON, "BUTTON_GO 1");
        m_frame->RefreshList();
        m_frame->SetSize(c.size);
        m_frame->SelectEntry(m_frame->CurrentMap().FindEntry(99, 300, 0));
        Pump(std::chrono::milliseconds(100));
        ASSERT_EQ(m_frame->GetSize(), c.size) << what;

        const wxRect client(wxPoint(0, 0), m_frame->GetClientSize());
        for (wxWindow* button :
             {static_cast<wxWindow*>(m_frame->m_deleteButton), static_cast<wxWindow*>(m_frame->m_setActionButton)})
        {
            const wxRect rect = InFrame(button, m_frame);
            EXPECT_TRUE(client.Contains(rect)) << what << ": " << button->GetLabel() << " at " << rect.x << ","
                                               << rect.y << " " << rect.width << "x" << rect.height;
            EXPECT_GE(rect.width, button->GetBestSize().x) << what;
        }

        EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "99");
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "300");
        for (wxStaticText* value : {m_frame->m_channelValue, m_frame->m_noteValue, m_frame->m_noteNameValue})
            EXPECT_GE(value->GetSize().x, value->GetTextExtent(value->GetLabel()).x)
                << what << ": \"" << value->GetLabel() << "\" is cut";

        wxStaticText* action = m_frame->m_actionValue;
        EXPECT_EQ(action->GetLabel(), *c.action) << what;
        const bool whole = action->GetSize().x >= action->GetTextExtent(*c.action).x;
        if (c.action == &longest)
        {
            EXPECT_TRUE(whole) << what << ": a name on offer is shown whole";
        }
        if (!whole)
        {
            ASSERT_NE(action->GetToolTip(), nullptr) << what;
            EXPECT_EQ(action->GetToolTip()->GetTip(), *c.action) << what;
        }
        EXPECT_TRUE(client.Contains(InFrame(action, m_frame))) << what;

        // The list ends before the editor and keeps its width whatever the
        // action; the whole action is in its column, reached by scrolling.
        const wxRect list = InFrame(m_frame->m_mapGrid, m_frame);
        EXPECT_LE(list.GetRight(), InFrame(m_frame->m_entryPanel, m_frame).GetLeft()) << what;
        EXPECT_GE(list.width, client.width / 3) << what;
        wxRect& same = listAtSize[c.size.x == 812 ? 0 : 1];
        if (same.IsEmpty())
        {
            same = list;
        }
        else
        {
            EXPECT_EQ(list, same) << what;
        }
        wxGrid* grid = m_frame->m_mapGrid;
        EXPECT_GE(grid->GetColSize(2), grid->GetTextExtent(*c.action).x) << what;
        if (c.action == &fromFile)
        {
            // What lies past the list's right edge is reached by scrolling.
            grid->Scroll(grid->GetVirtualSize().x, -1);
            EXPECT_GT(grid->GetViewStart().x, 0) << what << ": the list does not scroll";
            grid->Scroll(0, -1);
        }
    }
}
} // namespace
