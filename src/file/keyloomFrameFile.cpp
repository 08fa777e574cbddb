// The main window's "Load", "Save as" and "Save" commands: the file dialogs,
// the current path in status field 0 and the two error boxes. What the file
// holds is MapDocument's business, how it reaches the disk CustomXmlWriter's.
#include <unistd.h>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/Logger.h"
#include "app/keyloomFrame.h"
#include "file/CustomXmlWriter.h"
#include "file/MapDocument.h"

namespace
{
// The dialogs start where the last one left off: they change the working
// directory when confirmed.
wxString StartFolder()
{
    char buffer[1024];
    if (!getcwd(buffer, sizeof buffer))
        return wxEmptyString;
    return wxString(buffer, wxConvLibc);
}

// Built from folder and name: GetPath() is not filled in on every route
// through the dialog, the two parts are.
wxString ChosenPath(const wxFileDialog& dialog)
{
    return wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
}

// wxFD_CHANGE_DIR is carried out by the dialog's window when the user
// confirms there; a dialog confirmed by any other route (a modal hook) skips
// it. Doing it here too makes the next dialog start in the chosen folder
// either way.
void EnterChosenFolder(const wxFileDialog& dialog)
{
    wxLogNull noToolkitBoxes; // a folder gone meanwhile only means the old start folder
    wxSetWorkingDirectory(dialog.GetDirectory());
}
} // namespace

void keyloomFrame::LoadMapFile(const wxString& path)
{
    wxLogNull noToolkitBoxes;
    pugi::xml_document document;
    if (!ParseMapFile(path, document))
    {
        wxMessageBox("The file is not a valid bvmidi file, or there are some problems accessing it.",
                     "Error loading the file", wxOK | wxICON_INFORMATION);
    }
    else
    {
        NewMap();
        SetFilePath(path);
        ReadMapDocument(document, m_map);
    }
    m_map.SortMap();
}

void keyloomFrame::OnLoad(wxCommandEvent& event)
{
    wxFileDialog dialog(this, "Choose a file", StartFolder(), wxEmptyString, MAP_FILE_WILDCARD,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW);
    if (dialog.ShowModal() == wxID_OK)
    {
        EnterChosenFolder(dialog);
        OpenMapFile(ChosenPath(dialog));
    }
    event.Skip();
}

void keyloomFrame::OpenMapFile(const wxString& path)
{
    LoadMapFile(path);
    // The path "Save" writes to: the loaded file, or after a failed load
    // still the previous one.
    m_statusBar->SetStatusText(m_filePath, 0);
    RefreshList();
}

void keyloomFrame::OnSaveAs(wxCommandEvent& event)
{
    SaveAs();
    event.Skip();
}

void keyloomFrame::OnSave(wxCommandEvent& event)
{
    if (!m_filePath.empty())
        SaveToCurrentPath();
    else
        SaveAs();
    event.Skip();
}

void keyloomFrame::SaveAs()
{
    // The dialog asks before an existing file is chosen; that question is the
    // only one, so "Save" itself never asks again.
    wxFileDialog dialog(this, "Save file as ...", StartFolder(), wxEmptyString, MAP_FILE_WILDCARD,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() == wxID_OK)
    {
        EnterChosenFolder(dialog);
        SetFilePath(ChosenPath(dialog));
        SaveToCurrentPath();
    }
}

void keyloomFrame::SaveToCurrentPath()
{
    if (!m_filePath.EndsWith(MAP_FILE_EXTENSION))
        SetFilePath(m_filePath + MAP_FILE_EXTENSION); // the status shows the file actually written
    m_overwriteConfirmed = true;
    WriteMapFile();
}

void keyloomFrame::WriteMapFile()
{
    wxLogNull noToolkitBoxes;
    CustomXmlWriter writer(m_filePath);
    {
        pugi::xml_document document;
        BuildMapDocument(m_map, document);
        PrintMapDocument(document, writer);
    }
    if (!writer.Commit())
    {
        Logger::Error(writer.ErrorText());
        wxMessageBox("The filename is not a valid one, or there are some problems accessing the hard disk.",
                     "Error writing the file", wxOK | wxICON_INFORMATION);
    }
}
