// The simulate-key dialog: the user types a channel and a note and picks a
// gesture; the main window learns an entry from them as if the controller
// had sent it.
#pragma once

#include <cstdint>

#include "ui/DialogSimulateKeyBase.h"

class DialogSimulateKey : public DialogSimulateKeyBase
{
public:
    explicit DialogSimulateKey(wxWindow* parent);

    // Takes the two fields and the radio choice into the members below. A
    // field without a leading number keeps its member's value (0).
    void ReadValues();

    int32_t m_channel = 0;
    int32_t m_note = 0;
    int32_t m_messageType = 0;
};
