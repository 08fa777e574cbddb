// The main window's operations on the map state that also touch the window.
#include "app/keyloomFrame.h"
#include "map/ActionCatalogue.h"

void keyloomFrame::NewMap()
{
    m_filePath = wxEmptyString;
    m_overwriteConfirmed = true;
    m_statusBar->SetStatusText(m_filePath, 0);
    m_selectedIndex = -1;
    m_map.ResetMap();
    m_lastMessage = DecodedMessage{};
    m_midiQueue.Discard();
}

void keyloomFrame::SetFilePath(const wxString& path)
{
    m_filePath = path;
    m_statusBar->SetStatusText(m_filePath, 0);
}

void keyloomFrame::BuildActionCatalogue()
{
    FillActionCatalogue(m_buttonActions, m_faderActions);
}
