// The main window's "Print…" and "Export overview…" commands: the print
// dialog, the save dialog and the boxes. What the sheet holds is MapSheet's
// business, how it is drawn SheetDrawing's.

#include <memory>

#include <wx/cmndata.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

#include "ui/mainframe/keyloomFrame.h"
#include "sheet/window/SheetExport.h"
#include "sheet/window/SheetPrintout.h"

namespace
{
constexpr const char* EXPORT_WILDCARD = wxTRANSLATE("PDF (*.pdf)|*.pdf|CSV for spreadsheets (*.csv)|*.csv");
constexpr const char* EXPORT_EXTENSIONS[] = {".pdf", ".csv"};

wxString CurrentFolder()
{
    char buffer[1024];
    return getcwd(buffer, sizeof buffer) ? wxString(buffer, wxConvLibc) : wxString();
}
} // namespace

SheetSource keyloomFrame::CurrentSheetSource() const
{
    const wxString& path = m_editor.FilePath();
    SheetSource source;
    source.fileName = path.empty() ? wxString() : wxFileName(path).GetFullName();
    source.unsaved = m_editor.IsModified();
    if (!path.empty() && m_editor.ShortenedPath() == path)
        source.fileEntries = m_editor.ShortenedFrom();
    return source;
}

void keyloomFrame::OnPrint(wxCommandEvent& event)
{
    PrintSheet();
    event.Skip();
}

void keyloomFrame::OnExportOverview(wxCommandEvent& event)
{
    const wxString name =
        m_editor.FilePath().empty() ? wxString(_("overview")) : wxFileName(m_editor.FilePath()).GetName();
    wxFileDialog dialog(this, _("Export overview"), CurrentFolder(), name + ".pdf", wxGetTranslation(EXPORT_WILDCARD),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
    {
        wxString path = dialog.GetPath();
        if (path.empty()) // answered by a test hook: never realised
            path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
        // A name typed without an extension takes the chosen type's. The
        // chooser asked about the name it showed, not about this one.
        if (OverviewFormatOf(path) == OverviewFormat::Unknown)
        {
            const int type = dialog.GetFilterIndex();
            path += EXPORT_EXTENSIONS[type == 1 ? 1 : 0];
            if (wxFileName::Exists(path) &&
                wxMessageBox(wxString::Format(_("The file %s already exists.\nDo you want to replace it?"), path),
                             _("Export overview"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) != wxYES)
            {
                event.Skip();
                return;
            }
        }
        ExportOverviewTo(path);
    }
    event.Skip();
}

void keyloomFrame::ExportOverviewTo(const wxString& path)
{
    wxString error;
    {
        wxLogNull noToolkitBoxes;
        if (ExportOverview(m_editor.Map(), CurrentSheetSource(), path, error))
        {
            ShowNote(wxString::Format(_("Overview written to %s"), path));
            return;
        }
    }
    wxMessageBox(error, _("Error exporting the overview"), wxOK | wxICON_ERROR, this);
}

void keyloomFrame::PrintSheet()
{
    if (!m_printData)
        m_printData = std::make_unique<wxPrintDialogData>();
    SheetPrintout printout(BuildMapSheet(m_editor.Map(), CurrentSheetSource(), SheetDate()));
    wxPrinter printer(m_printData.get());
    bool printed = false;
    {
        // The toolkit logs its own error as a box shown later; one box is enough.
        wxLogNull noToolkitBoxes;
        printed = printer.Print(this, &printout, true);
    }
    if (!printed && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxMessageBox(_("The sheet could not be printed."), _("Error printing"), wxOK | wxICON_ERROR, this);
    else
        *m_printData = printer.GetPrintDialogData();
}
