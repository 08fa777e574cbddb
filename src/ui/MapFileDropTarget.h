// Files dropped onto the main window: the first one is opened as "Load"
// opens a chosen file; any others are ignored.
#pragma once

#include <wx/dnd.h>

class keyloomFrame;

class MapFileDropTarget : public wxFileDropTarget
{
public:
    explicit MapFileDropTarget(keyloomFrame* frame) : m_frame(frame) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    keyloomFrame* m_frame; // owns this target through SetDropTarget
};
