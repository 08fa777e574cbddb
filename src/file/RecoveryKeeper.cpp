/*
 * Keeps the recovery store in step with the editor by acting on each change the editor reports.
 * Unsaved work that a change replaced is put aside first, with a note for the user; then the
 * current map's recovery copy is written or removed. The callback holds this object's address, so
 * the subscription must not outlive it.
 */
#include "file/RecoveryKeeper.h"

#include <wx/translation.h>

#include <utility>

#include "app/Logger.h"
#include "file/RecoveryStore.h"
#include "map/MapChange.h"
#include "map/MapEditor.h"

RecoveryKeeper::RecoveryKeeper(MapEditor& editor, RecoveryStore& store)
    : m_editor(editor), m_store(store),
      m_subscription(m_editor.Subscribe([this](const MapChange& change) { OnChange(change); }))
{
}

RecoveryKeeper::~RecoveryKeeper() = default;

wxString RecoveryKeeper::TakeReplacedNote()
{
    // Hands the note out once: the next call returns an empty string until another map is
    // replaced. A note not yet taken is overwritten by a newer one.
    return std::exchange(m_replacedNote, wxString());
}

void RecoveryKeeper::OnChange(const MapChange& change)
{
    if (change.replacedUnsaved)
    {
        // The undo history goes with the window: without this the map New or
        // a load replaced would be gone after Exit.
        const MidiMap& replaced = *change.replacedUnsaved;
        if (m_store.KeepReplaced(replaced, change.replacedPath, change.replacedKnown))
        {
            Logger::Info(wxString::Format("The replaced map's unsaved changes (%d entries) were kept in %s",
                                          static_cast<int>(replaced.Count()), m_store.Folder()));
            m_replacedNote =
                wxString::Format(_("The replaced map's unsaved changes were kept in %s"), m_store.Folder());
        }
        else
        {
            Logger::Error("The replaced map's unsaved changes could not be kept: " + m_store.ErrorText());
            m_replacedNote =
                wxString::Format(_("The replaced map's unsaved changes could not be kept: %s"), m_store.ErrorText());
        }
    }
    // This test comes after the block above, so replaced work is kept even when the document flag
    // is not set.
    if (!change.document)
        return;
    // When the editor wants no copy, the stored one is removed, so that it does not linger as if
    // there were work to recover.
    if (m_editor.WantsRecoveryCopy())
        m_store.Keep(m_editor.Map(), m_editor.FilePath(), m_editor.Known());
    else
        m_store.Remove();
}
