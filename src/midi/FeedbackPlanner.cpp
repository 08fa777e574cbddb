#include "midi/FeedbackPlanner.h"

#include <algorithm>

#include "map/MapConflicts.h"

LightFamily LightFamilyOf(const wxString& deviceName)
{
    wxString name = deviceName.Lower();
    // "APC MINI #2": the number tells two of a kind apart, not the family.
    if (const int hash = name.Find(" #"); hash != wxNOT_FOUND)
        name = name.Left(hash);
    name.Trim().Trim(false);
    // The APC mini mk2 has a palette of its own, in which these velocities are other colours.
    if (name.StartsWith("apc mini") && !name.Contains("mk2"))
        return LightFamily::ApcMini;
    // The first Launchpads (the original, S and Mini); the later ones (MK2, Pro, X, Mini MK3) have palettes.
    if (wxString rest; name.StartsWith("launchpad", &rest))
    {
        rest.Trim().Trim(false);
        if (rest.empty() || rest == "s" || rest == "mini")
            return LightFamily::Launchpad;
    }
    return LightFamily::FullValue;
}

uint8_t LightValue(LightFamily family, ControlLook look)
{
    if (look == ControlLook::Dark)
        return 0x00;
    switch (family)
    {
    case LightFamily::ApcMini:
        return look == ControlLook::Mapped ? 1 : look == ControlLook::Selected ? 5 : 3;
    case LightFamily::Launchpad:
        // Green brightness in bits 4-5, red in bits 0-1, both "copy" and
        // "clear" bits (0x0C) set so the pad shows it at once: green 0x3C,
        // amber 0x3F, red 0x0F.
        return look == ControlLook::Mapped ? 0x3C : look == ControlLook::Selected ? 0x3F : 0x0F;
    case LightFamily::FullValue:
        break;
    }
    return 0x7F;
}

std::vector<PlannedLight> PlanLights(const MidiMap& map, int32_t selected)
{
    std::vector<PlannedLight> plan;
    plan.reserve(static_cast<size_t>(map.Count()));
    const std::vector<EntryConflicts> conflicts = FindAllConflicts(map);
    std::array<int16_t, 2 * 16 * 128> planned; // where each control is in the plan; -1: not yet
    planned.fill(-1);
    for (int32_t i = 0; i < map.Count(); ++i)
    {
        const MidiMapEntry& entry = map[i];
        if (!entry.inUse || entry.kind != BUTTON || !InMidiRange(entry.channel, entry.note))
            continue;
        // Notes for press/release and note value; control changes otherwise.
        const bool note = entry.mode == PressRelease || entry.mode == NoteValue;
        const auto status = static_cast<uint8_t>((note ? 0x90 : 0xB0) | entry.channel);
        const auto number = static_cast<uint8_t>(entry.note);
        ControlLook look = ControlLook::Mapped;
        if (i == selected)
            look = ControlLook::Selected;
        else if (static_cast<size_t>(i) < conflicts.size() && conflicts[static_cast<size_t>(i)].Any())
            look = ControlLook::Conflict;
        // A control of two entries is planned once: selected wins, then conflict.
        const size_t key = ((note ? 0 : 1) * 16 + static_cast<size_t>(entry.channel)) * 128 + number;
        if (planned[key] < 0)
        {
            planned[key] = static_cast<int16_t>(plan.size());
            plan.push_back({status, number, look});
        }
        else if (PlannedLight& same = plan[static_cast<size_t>(planned[key])];
                 look == ControlLook::Selected || same.look == ControlLook::Mapped)
            same.look = look;
    }
    return plan;
}

size_t FeedbackPlanner::Key(uint8_t status, uint8_t number)
{
    const size_t type = (status & 0xF0) == 0xB0 ? 1 : 0;
    return (type * 16 + (status & 0x0F)) * 128 + (number & 0x7F);
}

FeedbackMessage FeedbackPlanner::MessageOf(size_t key, uint8_t value)
{
    const bool cc = key >= 16 * 128;
    const size_t channel = (key / 128) % 16;
    return {static_cast<uint8_t>((cc ? 0xB0 : 0x90) | channel), static_cast<uint8_t>(key % 128), value};
}

void FeedbackPlanner::SetPlan(const std::vector<PlannedLight>& plan, LightFamily family)
{
    for (Control& control : m_controls)
    {
        // What was lit and is no longer planned goes dark; what never was stays untouched.
        control.wanted = control.shown > 0 || control.shown == UNKNOWN ? 0 : -1;
        control.blinking = false;
    }
    m_blinking = 0;
    for (const PlannedLight& light : plan)
    {
        Control& control = m_controls[Key(light.status, light.number)];
        control.wanted = LightValue(family, light.look);
        control.blinking = light.look == ControlLook::Selected;
        m_blinking += control.blinking ? 1 : 0;
    }
}

void FeedbackPlanner::SetMap(const MidiMap& map, int32_t selected, bool on)
{
    SetPlan(on ? PlanLights(map, selected) : std::vector<PlannedLight>{}, LightFamily::FullValue);
}

void FeedbackPlanner::Refill(int64_t nowMs)
{
    if (m_tokensAtMs != INT64_MIN && nowMs > m_tokensAtMs)
        m_tokens = std::min<double>(BURST, m_tokens + static_cast<double>(nowMs - m_tokensAtMs) * PER_SECOND / 1000.0);
    if (m_tokensAtMs == INT64_MIN || nowMs > m_tokensAtMs)
        m_tokensAtMs = nowMs;
}

std::vector<FeedbackMessage> FeedbackPlanner::Take(int64_t nowMs)
{
    std::vector<FeedbackMessage> messages;
    Refill(nowMs);
    while (!m_sent.empty() && nowMs - m_sent.front().ms > ECHO_MS)
        m_sent.pop_front();
    const bool blinkOn = (nowMs / BLINK_MS) % 2 == 0;
    for (size_t key = 0; key < CONTROLS && m_tokens >= 1.0; ++key)
    {
        Control& control = m_controls[key];
        if (control.wanted < 0)
            continue;
        const int16_t value = control.blinking && !blinkOn ? 0 : control.wanted;
        if (value == control.shown || nowMs - control.sentMs < PER_CONTROL_MS)
            continue;
        messages.push_back(MessageOf(key, static_cast<uint8_t>(value)));
        m_sent.push_back({messages.back(), nowMs});
        control.shown = value;
        control.sentMs = nowMs;
        m_tokens -= 1.0;
        // A control turned dark that is planned no more is done with.
        if (value == 0 && !control.blinking && control.wanted == 0)
            control.wanted = -1;
    }
    return messages;
}

void FeedbackPlanner::Unsent(const FeedbackMessage& message)
{
    Control& control = m_controls[Key(message.status, message.number)];
    // It never went out, so it never comes back.
    for (auto sent = m_sent.rbegin(); sent != m_sent.rend(); ++sent)
        if (sent->message == message)
        {
            m_sent.erase(std::next(sent).base());
            break;
        }
    if (control.wanted < 0)
        control.wanted = 0; // still to go dark
    control.shown = UNKNOWN;
}

bool FeedbackPlanner::Pending() const
{
    return std::any_of(m_controls.begin(), m_controls.end(), [this](const Control& c) { return Wants(c); });
}

int64_t FeedbackPlanner::DueInMs(int64_t nowMs) const
{
    int64_t due = -1;
    const auto earlier = [&due](int64_t in) { due = due < 0 ? in : std::min(due, in); };
    for (const Control& control : m_controls)
        if (control.wanted >= 0 && control.wanted != control.shown && !(control.blinking && control.shown == 0))
            earlier(std::max<int64_t>(0, control.sentMs + PER_CONTROL_MS - nowMs));
    if (m_blinking > 0)
        earlier(BLINK_MS - nowMs % BLINK_MS);
    if (due >= 0 && m_tokens < 1.0)
        due = std::max<int64_t>(due, static_cast<int64_t>((1.0 - m_tokens) * 1000.0 / PER_SECOND) + 1);
    return due;
}

bool FeedbackPlanner::TakeEcho(uint8_t status, uint8_t number, uint8_t value, int64_t nowMs)
{
    while (!m_sent.empty() && nowMs - m_sent.front().ms > ECHO_MS)
        m_sent.pop_front();
    const uint8_t type = status & 0xF0;
    if (type != 0x90 && type != 0x80 && type != 0xB0)
        return false;
    // A note-off is how some devices send back a dark note.
    const FeedbackMessage came = type == 0x80 ? FeedbackMessage{static_cast<uint8_t>(0x90 | (status & 0x0F)), number, 0}
                                              : FeedbackMessage{status, number, value};
    const size_t ahead = std::min(ECHO_LOOKAHEAD, m_sent.size());
    for (size_t i = 0; i < ahead; ++i)
        if (m_sent[i].message == came)
        {
            // Those before it did not come back, and will not after it.
            m_sent.erase(m_sent.begin(), m_sent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return true;
        }
    return false;
}

std::vector<FeedbackMessage> FeedbackPlanner::DarkenNow()
{
    std::vector<FeedbackMessage> messages;
    for (size_t key = 0; key < CONTROLS; ++key)
        if (m_controls[key].shown > 0 || m_controls[key].shown == UNKNOWN)
            messages.push_back(MessageOf(key, 0));
    Forget();
    return messages;
}

void FeedbackPlanner::Forget()
{
    m_controls.fill(Control{});
    m_sent.clear();
    m_tokens = BURST;
    m_tokensAtMs = INT64_MIN;
    m_blinking = 0;
}
