// The map list's repaint and the action field's widest-name measurement on
// the real toolkit, each against a floor measured in the same run, for
// comparing runs on one machine:
//   BM_ListRepaint       the list of 500 learned entries drawn again as a
//                        learned row draws it (every row on screen, the
//                        labels), with the editor's renderers; `floor_ratio`
//                        is its time over BM_ListRepaintFloor's;
//   BM_ListRepaintFloor  the same grid with the toolkit's own renderers;
//   BM_WidestActionName  finding the widest of the catalogue's action names
//                        in the action field's font, as the start does;
//                        `floor_ratio` is its time over BM_OneLabelSize's;
//   BM_OneLabelSize      the field's best size for one name, which the start
//                        asks for once after the measurement anyway.
// Needs a display (DISPLAY).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/stattext.h>

#include <array>
#include <chrono>
#include <map>
#include <vector>

#include "map/ActionCatalogue.h"
#include "map/EntryText.h"
#include "ui/MapListRenderer.h"
#include "ui/WidestText.h"

namespace
{
std::map<std::string, double> g_seconds; // each benchmark's mean time per iteration, for the ratios

struct Catalogue
{
    wxArrayString buttons;
    wxArrayString faders;
    std::vector<wxString> all;
    Catalogue()
    {
        FillActionCatalogue(buttons, faders);
        all.assign(buttons.begin(), buttons.end());
        all.insert(all.end(), faders.begin(), faders.end());
    }
};

const Catalogue& TheCatalogue()
{
    static const Catalogue catalogue;
    return catalogue;
}

// Times the paints of one window: pushed in front of its own handlers, it
// lets them draw and adds up how long they took.
class PaintTimer : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT)
            return wxEvtHandler::ProcessEvent(event);
        const auto start = std::chrono::steady_clock::now();
        const bool handled = wxEvtHandler::ProcessEvent(event);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++paints;
        return handled;
    }

    double seconds = 0;
    int paints = 0;
};

// A frame of the editor's size holding the list as the editor lays it out,
// with 500 entries, drawn once.
class ListWindow
{
public:
    explicit ListWindow(bool editorRenderers)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "List bench", wxDefaultPosition, wxSize(812, 600));
        m_grid = new wxGrid(m_frame, wxID_ANY);
        m_grid->CreateGrid(500, 4, wxGrid::wxGridSelectCells);
        m_grid->EnableEditing(false);
        m_grid->SetColLabelSize(30);
        m_grid->SetRowLabelSize(80);
        m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        const char* labels[] = {"Type", "Note", "Action to execute", " "};
        for (int column = 0; column < 4; ++column)
            m_grid->SetColLabelValue(column, labels[column]);
        if (editorRenderers)
        {
            m_grid->GetTable()->SetAttrProvider(new MapListAttrProvider);
            m_grid->SetDefaultRenderer(new MapListRenderer);
        }
        const std::vector<wxString>& actions = TheCatalogue().all;
        for (int row = 0; row < 500; ++row)
        {
            m_grid->SetCellValue(row, 0, KindText(row % 3));
            m_grid->SetCellValue(row, 1, KeyText(row / 128, row % 128));
            m_grid->SetCellValue(row, 2, actions[static_cast<size_t>(row) % actions.size()]);
            m_grid->SetCellValue(row, 3, ModeText(row % 4));
        }
        m_grid->AutoSizeColumns(false);
        for (size_t i = 0; i < m_timers.size(); ++i)
            Part(i)->PushEventHandler(&m_timers[i]);
        m_frame->Show();
        m_frame->Raise();
        // Drawn once: the first drawing is the start's, not a repaint.
        Repaint();
    }
    ~ListWindow()
    {
        for (size_t i = 0; i < m_timers.size(); ++i)
            Part(i)->PopEventHandler();
        m_frame->Destroy();
        wxTheApp->Yield();
    }

    // What a learned row costs the window: every part of the list drawn
    // again. The seconds its paints took; negative when the toolkit drew
    // nothing within a few seconds.
    double Repaint()
    {
        const int before = m_timers[0].paints;
        double seconds = 0;
        for (const PaintTimer& timer : m_timers)
            seconds -= timer.seconds;
        m_grid->ForceRefresh();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_timers[0].paints == before && std::chrono::steady_clock::now() < deadline)
            wxTheApp->Yield(true);
        if (m_timers[0].paints == before)
            return -1;
        for (const PaintTimer& timer : m_timers)
            seconds += timer.seconds;
        return seconds;
    }

private:
    wxWindow* Part(size_t i) const
    {
        wxWindow* parts[] = {m_grid->GetGridWindow(), m_grid->GetGridRowLabelWindow(), m_grid->GetGridColLabelWindow()};
        return parts[i];
    }

    wxFrame* m_frame;
    wxGrid* m_grid;
    std::array<PaintTimer, 3> m_timers;
};

void RecordMean(benchmark::State& state, const char* name, double seconds, const char* floorName)
{
    const double mean = state.iterations() ? seconds / static_cast<double>(state.iterations()) : 0.0;
    g_seconds[name] = mean;
    if (floorName)
    {
        const auto floor = g_seconds.find(floorName);
        if (floor != g_seconds.end() && floor->second > 0)
            state.counters["floor_ratio"] = mean / floor->second;
    }
}

template <class Body>
void Timed(benchmark::State& state, const char* name, const char* floorName, Body body)
{
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    RecordMean(state, name, seconds, floorName);
}

// The list's paints only: the wait for the toolkit's next frame is no part
// of what a repaint costs.
void TimedRepaints(benchmark::State& state, bool editorRenderers, const char* name, const char* floorName)
{
    ListWindow list(editorRenderers);
    double total = 0;
    for (auto _ : state)
    {
        const double seconds = list.Repaint();
        if (seconds < 0)
        {
            state.SkipWithError("the list was not drawn again");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    RecordMean(state, name, total, floorName);
}

void BM_ListRepaintFloor(benchmark::State& state)
{
    TimedRepaints(state, false, "BM_ListRepaintFloor", nullptr);
}
BENCHMARK(BM_ListRepaintFloor)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_ListRepaint(benchmark::State& state)
{
    TimedRepaints(state, true, "BM_ListRepaint", "BM_ListRepaintFloor");
}
BENCHMARK(BM_ListRepaint)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The action field as the editor makes it, on a shown frame.
class ActionField
{
public:
    ActionField()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Field bench");
        m_field = new wxStaticText(m_frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        m_frame->Show();
        wxTheApp->Yield();
    }
    ~ActionField() { m_frame->Destroy(); wxTheApp->Yield(); }
    wxStaticText& Field() { return *m_field; }

private:
    wxFrame* m_frame;
    wxStaticText* m_field;
};

void BM_OneLabelSize(benchmark::State& state)
{
    ActionField field;
    const wxString& name = TheCatalogue().all.front();
    Timed(state, "BM_OneLabelSize", nullptr,
          [&]
          {
              field.Field().SetLabel(name);
              field.Field().InvalidateBestSize();
              benchmark::DoNotOptimize(field.Field().GetBestSize());
              field.Field().SetLabel(wxString());
          });
}
BENCHMARK(BM_OneLabelSize)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WidestActionName(benchmark::State& state)
{
    ActionField field;
    const std::vector<wxString>& names = TheCatalogue().all;
    state.counters["names"] = static_cast<double>(names.size());
    Timed(state, "BM_WidestActionName", "BM_OneLabelSize", [&] { benchmark::DoNotOptimize(WidestText(field.Field(), names)); });
}
BENCHMARK(BM_WidestActionName)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "no display for the toolkit (set DISPLAY)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
