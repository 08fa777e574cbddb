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
#include "app/window/keyloomFrame.h"
#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"
#include "file/MapDocument.h"

namespace
{
// The dialogs start where the last one left off: the folder of the last
// chosen file becomes the working directory.
wxString StartFolder()
{
    return WorkingFolder();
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
    return AbsolutePath(path);
}

// wxFD_CHANGE_DIR is carried out by the dialog's window when the user
// confirms there; a dialog confirmed by any other route (a modal hook) skips
// it. Doing it here too makes the next dialog start in the chosen file's
// folder either way.
void EnterFolderOf(const wxString& path)
{
    // By the name's bytes; a folder gone meanwhile only means the old start folder.
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND)
        return;
    const wxString folder = slash == 0 ? wxString("/") : path.Left(static_cast<size_t>(slash));
    if (chdir(PathBytes(folder).c_str()) != 0)
        return;
}

// The box's second line: which file, and why in plain words.
wxString FileAndReason(const wxString& path, const wxString& reason)
{
    return "\n" + path + ": " + reason;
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
    ReplacedMap replaced = UnsavedMapToKeep();
    const MapLoadResult result = m_editor.Load(path);
    if (!result.parsed)
    {
        Logger::Error("Error loading " + path + ": " + result.problem);
        wxMessageBox("The file is not a valid bvmidi file, or there are some problems accessing it." +
                         FileAndReason(path, result.problem),
                     "Error loading the file", wxOK | wxICON_INFORMATION);
        return 0;
    }
    KeepReplacedMap(replaced);
    m_fileStamp = StampOf(path);
    m_stampPath = path;
    Logger::Info("Loaded " + path);
    ForgetMidiPairing();
    return result.inFile;
}

void keyloomFrame::OpenMapFile(const wxString& path)
{
    // "Save" must find the same file after a dialog has moved the working
    // directory, so a relative path (a command-line argument) is fixed now.
    const int32_t found = LoadMapFile(AbsolutePath(path));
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
    const FileStamp existing = StampOf(target);
    if (existing.isFolder)
    {
        // Nothing to replace: a folder is never a map file.
        wxMessageBox("The filename is not a valid one, or there are some problems accessing the hard disk." +
                         FileAndReason(target, "is a folder"),
                     "Error writing the file", wxOK | wxICON_INFORMATION);
        return false;
    }
    if (target != confirmed && existing.exists)
    {
        const int answer =
            wxMessageBox(wxString::Format("The file %s already exists.\nDo you want to replace it?", target),
                         "Save file as ...", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES)
            return false;
    }
    if (!SaveMayReplace(target))
        return false;
    if (!WriteMapFile(target))
        return false;
    // Only a save that went ahead moves the path "Save" writes to.
    SetFilePath(target);
    m_fileStamp = StampOf(target);
    m_stampPath = target;
    m_editor.MarkSaved();
    ShowEditState();
    return true;
}

bool keyloomFrame::SaveMayReplace(const wxString& target)
{
    const int32_t inFile = m_editor.ShortenedFrom();
    if (inFile > 0 && target == m_editor.ShortenedPath())
    {
        const int32_t count = CurrentMap().Count();
        const int answer = wxMessageBox(
            wxString::Format("The file %s holds %d entries; the map holds only %d of them.\n"
                             "Saving replaces the file with these %d entries. Do you want to replace it?",
                             target, static_cast<int>(inFile), static_cast<int>(count), static_cast<int>(count)),
            "Save file", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
        if (answer != wxYES)
            return false;
    }
    // Someone else's save since ours (a colleague on the shared show
    // folder): asked about, as every editor does. A file that has gone is
    // simply written.
    if (m_fileStamp.exists && target == m_stampPath)
    {
        const FileStamp now = StampOf(target);
        if (now.exists && now != m_fileStamp)
        {
            const int answer = wxMessageBox(
                wxString::Format("The file %s was changed on disk since it was loaded or saved.\n"
                                 "Do you want to replace it?",
                                 target),
                "Save file", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
            if (answer != wxYES)
                return false;
        }
    }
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
        wxMessageBox("The filename is not a valid one, or there are some problems accessing the hard disk." +
                         FileAndReason(path, PlainReason(writer.ErrorCode())),
                     "Error writing the file", wxOK | wxICON_INFORMATION);
        return false;
    }
    Logger::Info(path + ": " + writer.RouteText());
    return true;
}
