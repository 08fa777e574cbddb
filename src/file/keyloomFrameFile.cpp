// The main window's "Load", "Save as" and "Save" commands: the file dialogs,
// the current path in status field 0, the replace question and the boxes. What the file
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
// The dialogs start where the last one left off: the folder of the last
// chosen file becomes the working directory.
wxString StartFolder()
{
    char buffer[1024];
    if (!getcwd(buffer, sizeof buffer))
        return wxEmptyString;
    return wxString(buffer, wxConvLibc);
}

// GetPath() is what the user picked, whatever the route: a typed absolute or
// relative path, a click, Recent, a search result. GetDirectory() is only the
// folder the chooser shows. A dialog answered by the test hook is never
// realised and leaves GetPath() empty; only there folder and name are joined.
wxString ChosenPath(const wxFileDialog& dialog)
{
    wxString path = dialog.GetPath();
    if (path.empty())
        path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    // Absolute before the working directory moves, so the path stays the same file.
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

// wxFD_CHANGE_DIR is carried out by the dialog's window when the user
// confirms there; a dialog confirmed by any other route (a modal hook) skips
// it. Doing it here too makes the next dialog start in the chosen file's
// folder either way.
void EnterFolderOf(const wxString& path)
{
    wxLogNull noToolkitBoxes; // a folder gone meanwhile only means the old start folder
    wxSetWorkingDirectory(wxFileName(path).GetPath());
}

// The file the map goes to: the path with the map extension, added where missing.
wxString TargetOf(const wxString& path)
{
    return path.EndsWith(MAP_FILE_EXTENSION) ? path : path + MAP_FILE_EXTENSION;
}
} // namespace

int32_t keyloomFrame::LoadMapFile(const wxString& path)
{
    wxLogNull noToolkitBoxes;
    // One step, and the saved point; a file that does not load changes nothing.
    const MapLoadResult result = m_editor.Load(path);
    if (!result.parsed)
    {
        wxMessageBox("The file is not a valid bvmidi file, or there are some problems accessing it.",
                     "Error loading the file", wxOK | wxICON_INFORMATION);
        return 0;
    }
    m_overwriteConfirmed = true;
    ForgetMidiPairing();
    return result.inFile;
}

void keyloomFrame::OpenMapFile(const wxString& path)
{
    // "Save" must find the same file after a dialog has moved the working
    // directory, so a relative path (a command-line argument) is fixed now.
    wxFileName absolute(path);
    absolute.MakeAbsolute();
    const int32_t found = LoadMapFile(absolute.GetFullPath());
    // The path "Save" writes to: the loaded file, or after a failed load
    // still the previous one.
    RefreshList();
    ShowEditState();
    if (found > MidiMap::SIZE)
    {
        Logger::Warn(wxString::Format("%s holds %d entries; the first %d were loaded", path, found, MidiMap::SIZE));
        wxMessageBox(wxString::Format("The file holds %d entries, but a map has room for %d.\n"
                                      "The first %d were loaded; saving will write only those.",
                                      found, MidiMap::SIZE, MidiMap::SIZE),
                     "Loading the file", wxOK | wxICON_WARNING);
    }
}

void keyloomFrame::OnLoad(wxCommandEvent& event)
{
    wxFileDialog dialog(this, "Choose a file", StartFolder(), wxEmptyString, MAP_FILE_WILDCARD,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW);
    if (dialog.ShowModal() == wxID_OK)
    {
        const wxString path = ChosenPath(dialog);
        EnterFolderOf(path);
        OpenMapFile(path);
    }
    event.Skip();
}

void keyloomFrame::OnSaveAs(wxCommandEvent& event)
{
    SaveAs();
    event.Skip();
}

void keyloomFrame::OnSave(wxCommandEvent& event)
{
    if (!m_editor.FilePath().empty())
        SaveToCurrentPath();
    else
        SaveAs();
    event.Skip();
}

void keyloomFrame::SaveAs()
{
    // The chooser asks before a file it shows is replaced; SaveMapTo asks for
    // the one it cannot know about, the name with the extension added.
    wxFileDialog dialog(this, "Save file as ...", StartFolder(), wxEmptyString, MAP_FILE_WILDCARD,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
    if (dialog.ShowModal() == wxID_OK)
    {
        const wxString path = ChosenPath(dialog);
        EnterFolderOf(path);
        SaveMapTo(path);
    }
}

void keyloomFrame::SaveToCurrentPath()
{
    SaveMapTo(m_editor.FilePath());
}

bool keyloomFrame::SaveMapTo(const wxString& confirmed)
{
    // The user confirmed `confirmed`: in the chooser, by loading it, or by an
    // earlier save. A file under another name was never shown to them.
    const wxString target = TargetOf(confirmed);
    if (target != confirmed && wxFileName::Exists(target))
    {
        const int answer =
            wxMessageBox(wxString::Format("The file %s already exists.\nDo you want to replace it?", target),
                         "Save file as ...", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES)
            return false;
    }
    if (!WriteMapFile(target))
        return false;
    // Only a save that went ahead moves the path "Save" writes to.
    SetFilePath(target);
    m_overwriteConfirmed = true;
    m_editor.MarkSaved();
    ShowEditState();
    return true;
}

bool keyloomFrame::WriteMapFile(const wxString& path)
{
    wxLogNull noToolkitBoxes;
    CustomXmlWriter writer(path);
    {
        pugi::xml_document document;
        BuildMapDocument(m_editor.Map(), document);
        PrintMapDocument(document, writer);
    }
    if (!writer.Commit())
    {
        Logger::Error(writer.ErrorText());
        wxMessageBox("The filename is not a valid one, or there are some problems accessing the hard disk.",
                     "Error writing the file", wxOK | wxICON_INFORMATION);
        return false;
    }
    Logger::Info(path + ": " + writer.RouteText());
    return true;
}
