/*
 * Sends calls on to a single chosen back end once CreateClient has settled on one; before that,
 * Open and Send fail while Close counts as done. The receiver and the change notice go to every
 * candidate instead, so both must be set before CreateClient, which may bring up several clients
 * before it keeps one. DropClient leaves the choice standing, so a later CreateClient goes
 * straight back to the same back end.
 */
#include "midi/MidiBackendChoice.h"

MidiBackendChoice::MidiBackendChoice(std::vector<std::unique_ptr<MidiBackend>> candidates)
    : m_candidates(std::move(candidates))
{
}

void MidiBackendChoice::SetReceiver(MidiBytesReceiver receiver, void* context)
{
    for (auto& candidate : m_candidates)
        candidate->SetReceiver(receiver, context);
}

void MidiBackendChoice::SetChangeNotice(MidiChangeNotice notice, void* context)
{
    for (auto& candidate : m_candidates)
        candidate->SetChangeNotice(notice, context);
}

bool MidiBackendChoice::CreateClient()
{
    if (m_chosen)
        return m_chosen->CreateClient();
    MidiBackend* firstMade = nullptr;
    for (auto& candidate : m_candidates)
    {
        if (!candidate->CreateClient())
            continue;
        // Only input ports count here. If A makes a client without inputs and B lists one, B is
        // chosen and A's client is dropped below.
        if (!candidate->Scan().names.empty())
        {
            m_chosen = candidate.get();
            break;
        }
        if (!firstMade)
            firstMade = candidate.get();
    }
    if (!m_chosen)
        m_chosen = firstMade;
    // The others let go of their clients: one service serves the editor.
    for (auto& candidate : m_candidates)
        if (candidate.get() != m_chosen && candidate->HasClient())
            candidate->DropClient();
    return m_chosen != nullptr;
}

bool MidiBackendChoice::RenewClient(bool quietNotes, std::string& closeError)
{
    // With nothing chosen there is no port to close, so `closeError` stays untouched. A client
    // made here whose service does not answer is still kept, although the result is false.
    if (!m_chosen)
        return CreateClient() && Scan().answered;
    return m_chosen->RenewClient(quietNotes, closeError);
}

void MidiBackendChoice::DropClient()
{
    if (m_chosen)
        m_chosen->DropClient();
}

bool MidiBackendChoice::Open(int32_t number, int32_t source, std::string& error)
{
    return m_chosen && m_chosen->Open(number, source, error);
}

bool MidiBackendChoice::Close(int32_t source, std::string& error)
{
    return !m_chosen || m_chosen->Close(source, error);
}

bool MidiBackendChoice::OpenOutput(int32_t number, int32_t sink, std::string& error)
{
    if (!m_chosen)
    {
        error = "no MIDI service";
        return false;
    }
    return m_chosen->OpenOutput(number, sink, error);
}

bool MidiBackendChoice::CloseOutput(int32_t sink, std::string& error)
{
    return !m_chosen || m_chosen->CloseOutput(sink, error);
}

bool MidiBackendChoice::Send(int32_t sink, const unsigned char* bytes, size_t size)
{
    return m_chosen && m_chosen->Send(sink, bytes, size);
}
