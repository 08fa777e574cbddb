// Files dropped onto the main window: a real drag from another window, with
// the pointer moved by wxUIActionSimulator, goes through the toolkit's
// drag-and-drop to the frame; the frame's installed drop target is also
// handed a file list directly where a message box must be answered. The
// first file is opened as "Load" opens it.
#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/file.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "UiTestSupport.h"

namespace
{
const wxString FIVE_ENTRIES = wxString(KEYLOOM_FIXTURES_DIR) + "/file/five-entries.bvmidi";
const wxString FADERS = wxString(KEYLOOM_FIXTURES_DIR) + "/file/reader/faders.xml";

class DropOnFrame : public FrameTest
{
protected:
    bool Drop(const wxArrayString& files)
    {
        auto* target = dynamic_cast<wxFileDropTarget*>(m_frame->GetDropTarget());
        if (!target)
        {
            ADD_FAILURE() << "the main window takes no file drops";
            return false;
        }
        return target->OnDropFiles(20, 20, files);
    }
};

// A window the files are dragged from, as from a file manager. Pressing the
// button on it starts the drag; while the toolkit runs the drag, a timer moves
// the pointer onto the target point and releases the button there.
class DragSource : public wxFrame
{
public:
    DragSource(const wxArrayString& files, const wxPoint& target)
        : wxFrame(nullptr, wxID_ANY, "Drag source", wxPoint(900, 40), wxSize(200, 150)), m_files(files),
          m_target(target), m_timer(this)
    {
        m_panel = new wxPanel(this);
        m_panel->Bind(wxEVT_LEFT_DOWN, &DragSource::OnLeftDown, this);
        Bind(wxEVT_TIMER, &DragSource::OnStep, this);
    }

    bool finished = false;
    wxDragResult result = wxDragNone;

private:
    void OnLeftDown(wxMouseEvent&)
    {
        wxFileDataObject data;
        for (const wxString& file : m_files)
            data.AddFile(file);
        wxDropSource source(data, m_panel);
        m_timer.Start(150);
        result = source.DoDragDrop(wxDrag_CopyOnly);
        m_timer.Stop();
        finished = true;
    }

    void OnStep(wxTimerEvent&)
    {
        wxUIActionSimulator sim;
        const wxPoint start = m_panel->GetScreenRect().GetPosition() + wxPoint(60, 60);
        switch (m_step++)
        {
        case 0:
            sim.MouseMove(start + wxPoint(20, 20));
            break;
        case 1:
            sim.MouseMove((start + m_target) / 2);
            break;
        case 2:
            sim.MouseMove(m_target - wxPoint(5, 5));
            break;
        case 3:
            sim.MouseMove(m_target);
            break;
        case 4:
            sim.MouseUp();
            break;
        default:
            m_timer.Stop();
            break;
        }
    }

    wxArrayString m_files;
    wxPoint m_target;
    wxTimer m_timer;
    wxPanel* m_panel = nullptr;
    int m_step = 0;
};

// Drags the files from a source window onto the frame's list and lets go.
bool DragOnto(FramePeer* frame, const wxArrayString& files)
{
    const wxRect list = frame->m_mapGrid->GetScreenRect();
    auto* source = new DragSource(files, wxPoint(list.x + list.width / 2, list.y + list.height * 3 / 4));
    source->Show();
    if (!WaitFor([&] { return source->IsShownOnScreen(); }))
        return false;
    Pump(std::chrono::milliseconds(200));
    wxUIActionSimulator sim;
    sim.MouseMove(source->GetScreenRect().GetPosition() + wxPoint(60, 60));
    Pump(std::chrono::milliseconds(100));
    sim.MouseDown();
    const bool finished = WaitFor([&] { return source->finished; }, std::chrono::seconds(15));
    const wxDragResult result = source->result;
    source->Destroy();
    Pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(finished) << "the drag did not end";
    EXPECT_EQ(result, wxDragCopy) << "the frame did not take the drop";
    return finished && result == wxDragCopy;
}

TEST_F(DropOnFrame, RealDragOfOneAndOfTwoFilesLoadsTheFirst)
{
    wxArrayString one;
    one.Add(FIVE_ENTRIES);
    ASSERT_TRUE(DragOnto(m_frame, one));
    ASSERT_TRUE(WaitFor([&] { return m_frame->FilePath() == FIVE_ENTRIES; })) << m_frame->FilePath();
    EXPECT_EQ(m_frame->CurrentMap().Count(), 5);

    wxArrayString two;
    two.Add(FADERS);
    two.Add(FIVE_ENTRIES);
    ASSERT_TRUE(DragOnto(m_frame, two));
    ASSERT_TRUE(WaitFor([&] { return m_frame->FilePath() == FADERS; })) << m_frame->FilePath();
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(m_frame->FilePath(), FADERS);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(0), FADERS);
    EXPECT_EQ(m_frame->CurrentMap().Count(), 4);
}

TEST_F(DropOnFrame, FileThatDoesNotLoadShowsTheLoadErrorBox)
{
    ScratchFolder dir;
    const wxString broken = dir.File("broken.bvmidi");
    ASSERT_TRUE(wxFile(broken, wxFile::write).Write(wxString("<MIDIMAP><BUTTONS>")));
    wxArrayString files;
    files.Add(broken);
    std::vector<SeenBox> seen;
    ASSERT_TRUE(Drop(files));
    wxTEST_DIALOG(WaitFor([&] { return !seen.empty(); }), ExpectMessageBox(seen));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Error loading the file");
    EXPECT_EQ(m_frame->FilePath(), wxString());
    EXPECT_EQ(m_frame->CurrentMap().Count(), 0);
}
} // namespace
