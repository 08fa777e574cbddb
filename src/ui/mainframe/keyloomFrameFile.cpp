// The main window's "Load", "Save as" and "Save" commands: the file dialogs,
// the current path in status field 0, the replace question and the boxes. What the file
// holds is MapDocument's business, how it reaches the disk CustomXmlWriter's.

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/Logger.h"
#include "file/CustomXmlWriter.h"
#include "file/FilePaths.h"
#include "file/MapDocument.h"
#include "file/MapLoading.h"
#include "file/SavePlan.h"
#include "platform/Files.h"
#include "ui/mainframe/keyloomFrame.h"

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
    Platform::ChangeFolder(PathBytes(folder));
}

// The box's second line: which file, and why in plain words. The reason is
// the log's English text; the fixed ones are in the catalogue.
wxString FileAndReason(const wxString& path, const wxString& reason)
{
    return "\n" + wxString::Format(_("%s: %s"), path, wxGetTranslation(reason));
}

} // namespace

int32_t keyloomFrame::LoadMapFile(const wxString& path)
{
    wxLogNull noToolkitBoxes;
    // One step, and the saved point; a file that does not load changes
    // nothing. A map with unsaved changes it replaces is kept for recovery
    // by the layer's subscriber.
    const MapLoadResult result = LoadMapFileInto(path, m_editor);
    if (!result.parsed)
    {
        Logger::Error("Error loading " + path + ": " + result.problem);
        wxMessageBox(_("The file is not a valid bvmidi file, or there are some problems accessing it.") +
                         FileAndReason(path, result.problem),
                     _("Error loading the file"), wxOK | wxICON_INFORMATION);
        return 0;
    }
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
    ShowChanges(true);
    if (const std::optional<LoadWarning> warning = TooManyEntries(path, found))
    {
        Logger::Warn(warning->logText);
        wxMessageBox(warning->text, warning->caption, wxOK | wxICON_WARNING);
    }
}

void keyloomFrame::OnLoad(wxCommandEvent& event)
{
    wxFileDialog dialog(this, _("Choose a file"), StartFolder(), wxEmptyString, wxGetTranslation(MAP_FILE_WILDCARD),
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
    if (RouteOfSave(m_editor.FilePath()) == SaveRoute::ToCurrentFile)
        SaveToCurrentPath();
    else
        SaveAs();
    event.Skip();
}

void keyloomFrame::SaveAs()
{
    // The chooser asks before a file it shows is replaced; SaveMapTo asks for
    // the one it cannot know about, the name with the extension added.
    wxFileDialog dialog(this, _("Save file as ..."), StartFolder(), wxEmptyString, wxGetTranslation(MAP_FILE_WILDCARD),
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
    const SavePlan plan = PlanSave(confirmed, m_editor.Known(), CurrentMap().Count());
    if (plan.targetIsFolder)
    {
        wxMessageBox(_("The filename is not a valid one, or there are some problems accessing the hard disk.") +
                         FileAndReason(plan.target, wxTRANSLATE("is a folder")),
                     _("Error writing the file"), wxOK | wxICON_INFORMATION);
        return false;
    }
    for (const SaveQuestion& question : plan.questions)
        if (wxMessageBox(question.text, question.caption, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
            return false;
    if (!WriteMapFile(plan.target))
        return false;
    // Only a save that went ahead moves the path "Save" writes to.
    SetFilePath(plan.target);
    m_editor.MarkSaved(StampOf(plan.target));
    ShowChanges();
    return true;
}

bool keyloomFrame::WriteMapFile(const wxString& path)
{
    wxLogNull noToolkitBoxes;
    CustomXmlWriter writer(path);
    if (!WriteMapDocument(m_editor.Map(), writer))
    {
        Logger::Error(writer.ErrorText());
        wxMessageBox(_("The filename is not a valid one, or there are some problems accessing the hard disk.") +
                         FileAndReason(path, PlainReason(writer.ErrorCode())),
                     _("Error writing the file"), wxOK | wxICON_INFORMATION);
        return false;
    }
    Logger::Info(path + ": " + writer.RouteText());
    return true;
}
