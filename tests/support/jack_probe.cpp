// Waits until a JACK server takes a client: opens one on the named server
// (never starting a server) and closes it again, trying every 50 ms for at
// most SECONDS. The test session and the MIDI scripts wait for their server
// with it rather than with one of JACK's example tools, which not every
// release ships.
//   keyloom_jack_probe SERVER [SECONDS]   exit status 0 once the server answered
#include <jack/jack.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

namespace
{
void Quiet(const char*) {}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: keyloom_jack_probe SERVER [SECONDS]\n");
        return 2;
    }
    const char* server = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.0;
    // The library reports every refused try; only the outcome matters here.
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
    const std::string name = "keyloom-probe-" + std::to_string(getpid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        jack_status_t status{};
        jack_client_t* client = jack_client_open(
            name.c_str(), jack_options_t(JackNoStartServer | JackServerName | JackUseExactName), &status, server);
        if (client)
        {
            jack_client_close(client);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "JACK server %s took no client\n", server);
    return 1;
}
