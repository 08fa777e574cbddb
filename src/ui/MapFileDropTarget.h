// Files dropped onto the main window: the first one is opened as "Load"
// opens a chosen file; any others are ignored. While a dialog or a question
// is open (Simulate Key, a save question, the recovery question at start) a
// drop is refused, and the pointer shows it is not taken: a map loaded then
// would change the map under the question.
#pragma once

#include <wx/dnd.h>

class keyloomFrame;

class MapFileDropTarget : public wxFileDropTarget
{
public:
    explicit MapFileDropTarget(keyloomFrame* frame) : m_frame(frame) {}

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    keyloomFrame* m_frame; // owns this target through SetDropTarget
};
