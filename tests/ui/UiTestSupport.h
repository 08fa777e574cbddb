// What the editor-window tests add to the shared fixture: an entry put
// straight into the map, and the entry editor as it is before anything is
// selected.
#pragma once

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

class EditorWindowTest : public FrameTest
{
protected:
    // Puts an entry straight into the map, as a loaded file would.
    void PutEntry(int32_t channel, int32_t note, int32_t mode, int32_t kind, const wxString& action)
    {
        MidiMap map = m_frame->CurrentMap();
        const int32_t slot = map.FirstFreeSlot();
        ASSERT_GE(slot, 0);
        MidiMapEntry& e = map[slot];
        e.channel = channel;
        e.note = note;
        e.mode = mode;
        e.kind = kind;
        e.action = action;
        e.inUse = true;
        map.SortMap();
        // As a load would: the list is refreshed by the caller.
        m_frame->AdoptMap(map);
    }

    // The editor as it is before anything is selected.
    void ExpectEditorAtStart() const
    {
        EXPECT_EQ(m_frame->m_channelValue->GetLabel(), "");
        EXPECT_EQ(m_frame->m_noteValue->GetLabel(), "");
        EXPECT_EQ(m_frame->m_noteNameValue->GetLabel(), "Note_name");
        EXPECT_EQ(m_frame->m_actionValue->GetLabel(), "");
        EXPECT_TRUE(m_frame->m_modePanel->IsShown());
        EXPECT_FALSE(m_frame->m_modeBlankPanel->IsShown());
        // Nothing to act on: no cursor, and Delete, SetAction and the mode box wait.
        EXPECT_FALSE(m_frame->m_modeRadio->IsEnabled());
        EXPECT_EQ(m_frame->m_modeRadio->GetSelection(), 0);
        EXPECT_FALSE(m_frame->m_setActionButton->IsEnabled());
        EXPECT_FALSE(m_frame->m_deleteButton->IsEnabled());
        EXPECT_EQ(m_frame->m_mapGrid->GetCellHighlightPenWidth(), 0);
    }
};
