// The floors of the benchmarks that compare the editor with the toolkit
// alone, on the same display and machine:
//   keyloom_bare_frame         a frame of the editor's size with nothing in it
//                              and no timer;
//   keyloom_bare_frame --midi  the same frame listening on the MIDI service's
//                              first port through the editor's own input,
//                              whose callback does nothing (the idle-CPU
//                              floor: what any program that listens pays);
//   keyloom_bare_frame --grid  the same frame holding a four-column grid (the
//                              start-up floor), which reports its first
//                              drawing as the editor does (KEYLOOM_STARTUP_PROBE).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <memory>
#include <string>

#include "app/StartupProbe.h"
#if KEYLOOM_JACK_BACKEND
#include "midi/jack/JackMidiBackend.h"
#endif

class BareFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare frame", wxDefaultPosition, wxSize(812, 350));
        if (argc > 1 && argv[1] == "--grid")
        {
            auto* grid = new wxGrid(frame, wxID_ANY);
            grid->CreateGrid(0, 4);
            const char* labels[] = {"Channel", "Note", "Mode", "Action"};
            for (int column = 0; column < 4; ++column)
                grid->SetColLabelValue(column, labels[column]);
            if (const std::string probe = StartupProbePath(); !probe.empty())
            {
                auto pending = std::make_shared<bool>(true);
                grid->GetGridWindow()->Bind(wxEVT_PAINT,
                                            [frame, pending, probe](wxPaintEvent& event)
                                            {
                                                event.Skip();
                                                if (!*pending)
                                                    return;
                                                *pending = false;
                                                frame->CallAfter([probe] { WriteStartupProbe(probe); });
                                            });
            }
        }
#if KEYLOOM_JACK_BACKEND
        if (argc > 1 && argv[1] == "--midi")
        {
            m_midi = std::make_unique<JackMidiBackend>();
            m_midi->SetReceiver([](const unsigned char*, size_t, int32_t, void*) {}, nullptr);
            std::string error;
            if (m_midi->CreateClient() && !m_midi->Scan().names.empty())
                m_midi->Open(0, 0, error);
        }
#endif
        frame->Show();
        return true;
    }

private:
#if KEYLOOM_JACK_BACKEND
    std::unique_ptr<JackMidiBackend> m_midi;
#endif
};

wxIMPLEMENT_APP(BareFrameApp);
