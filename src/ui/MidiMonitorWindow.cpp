#include "ui/MidiMonitorWindow.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

namespace
{
// A virtual report list: it asks for the text of the cells it draws.
class MonitorList : public wxListCtrl
{
public:
    MonitorList(wxWindow* parent, const MidiMonitor& model)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES),
          m_model(model)
    {
        const int widths[] = {80, 120, 70, 100, 60, 260};
        for (int column = 0; column < MidiMonitor::COLUMN_COUNT; ++column)
            AppendColumn(MidiMonitor::ColumnTitle(column), wxLIST_FORMAT_LEFT, FromDIP(widths[column]));
    }

protected:
    wxString OnGetItemText(long item, long column) const override
    {
        if (item < 0 || static_cast<size_t>(item) >= m_model.Count())
            return wxEmptyString;
        return m_model.CellText(static_cast<size_t>(item), static_cast<int>(column));
    }

private:
    const MidiMonitor& m_model;
};
} // namespace

MidiMonitorWindow::MidiMonitorWindow(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "MIDI monitor", wxDefaultPosition, wxSize(760, 420),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT)
{
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new MonitorList(panel, m_model);
    sizer->Add(m_list, 1, wxALL | wxEXPAND, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pauseButton = new wxToggleButton(panel, wxID_ANY, "Pause");
    m_clearButton = new wxButton(panel, wxID_ANY, "Clear");
    m_copyButton = new wxButton(panel, wxID_ANY, "Copy");
    buttons->Add(m_pauseButton, 0, wxALL, 5);
    buttons->Add(m_clearButton, 0, wxALL, 5);
    buttons->Add(m_copyButton, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    panel->SetSizer(sizer);

    // While paused the list stands still; learning goes on in the main window.
    m_pauseButton->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) { m_model.SetPaused(m_pauseButton->GetValue()); });
    m_clearButton->Bind(wxEVT_BUTTON,
                        [this](wxCommandEvent&)
                        {
                            m_model.Clear();
                            ShowModel();
                        });
    m_copyButton->Bind(wxEVT_BUTTON,
                       [this](wxCommandEvent&)
                       {
                           wxClipboardLocker locker;
                           if (!!locker)
                               wxTheClipboard->SetData(new wxTextDataObject(m_model.CopyText()));
                       });
}

void MidiMonitorWindow::AddBatch(std::span<const MonitorRow> rows)
{
    if (rows.empty())
        return;
    m_model.AddBatch(rows);
    ShowModel();
}

void MidiMonitorWindow::ShowModel()
{
    if (m_model.Revision() == m_shownRevision)
        return;
    m_shownRevision = m_model.Revision();
    const long count = static_cast<long>(m_model.Count());
    m_list->SetItemCount(count);
    m_list->Refresh();
    if (count > 0)
        m_list->EnsureVisible(count - 1);
}
