#include "app/keyloomApp.h"

#include "app/keyloomFrame.h"

bool keyloomApp::OnInit()
{
    keyloomFrame* frame = new keyloomFrame(nullptr);
    frame->Show(true);
    return true;
}
