// The main window's operations on the map state that also touch the window.
#include "app/keyloomFrame.h"
#include "map/ActionCatalogue.h"

#include <algorithm>

void keyloomFrame::NewMap()
{
    m_filePath = wxEmptyString;
    m_overwriteConfirmed = true;
    m_statusBar->SetStatusText(m_filePath, 0);
    m_selectedIndex = -1;
    m_map.ResetMap();
    m_intake.ForgetLastMessage();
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

    // The editor's action field shows any name on offer whole; only a longer
    // one from a file is shortened (its tooltip has it whole).
    wxString widestName;
    int widest = -1;
    for (const wxArrayString* names : {&m_buttonActions, &m_faderActions})
        for (const wxString& name : *names)
        {
            const int width = m_actionValue->GetTextExtent(name).GetWidth();
            if (width > widest)
            {
                widest = width;
                widestName = name;
            }
        }
    const wxString shown = m_actionValue->GetLabel();
    m_actionValue->SetLabel(widestName);
    m_actionValue->InvalidateBestSize();
    m_actionValue->SetMinSize(m_actionValue->GetBestSize());
    m_actionValue->SetLabel(shown);
    m_entryPanel->Layout();
    Layout();
}
