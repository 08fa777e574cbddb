// The floor of the idle-CPU comparison: a frame of the editor's size with
// nothing in it and no timer, on the same toolkit, display and machine.
#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare frame", wxDefaultPosition, wxSize(812, 350));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareFrameApp);
