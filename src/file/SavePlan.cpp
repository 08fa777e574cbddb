/*
 * Decides where a save goes and what must be asked first, and holds the steps shared by writing
 * and loading a map. PlanSave only looks at the disk and returns its questions as data, so asking
 * them and then writing is up to the caller. WriteMapDocument does the writing and serves recovery
 * copies too.
 */
#include "file/SavePlan.h"

#include "file/CustomXmlWriter.h"
#include "file/MapDocument.h"
#include <wx/translation.h>

wxString SaveTargetOf(const wxString& path)
{
    // The comparison minds upper and lower case, so a name with the extension in other letters
    // gets it added once more.
    return path.EndsWith(MAP_FILE_EXTENSION) ? path : path + MAP_FILE_EXTENSION;
}

SaveRoute RouteOfSave(const wxString& currentPath)
{
    return currentPath.empty() ? SaveRoute::AskForName : SaveRoute::ToCurrentFile;
}

SavePlan PlanSave(const wxString& confirmed, const FileKnowledge& known, int32_t entries)
{
    SavePlan plan;
    plan.target = SaveTargetOf(confirmed);
    const FileStamp existing = StampOf(plan.target);
    // A folder cannot be replaced by a file, so the plan ends here without questions.
    if (existing.isFolder)
    {
        plan.targetIsFolder = true;
        return plan;
    }
    // The chooser asks before a file it shows is replaced; the name with the
    // extension added is one it cannot know about.
    if (plan.target != confirmed && existing.exists)
        plan.questions.push_back(
            {_("Save file as ..."),
             wxString::Format(_("The file %s already exists.\nDo you want to replace it?"), plan.target)});
    // The questions add up: one save can ask about the added extension, the lost entries and a
    // change on disk.
    if (known.shortenedFrom > 0 && plan.target == known.shortenedPath)
        plan.questions.push_back(
            {_("Save file"),
             wxString::Format(_("The file %s holds %d entries; the map holds only %d of them.\n"
                                "Saving replaces the file with these %d entries. Do you want to replace it?"),
                              plan.target, static_cast<int>(known.shortenedFrom), static_cast<int>(entries),
                              static_cast<int>(entries))});
    // A file deleted since the load asks nothing here, as there is nothing left to overwrite.
    if (known.stamp.exists && plan.target == known.stampPath && existing.exists && existing != known.stamp)
        plan.questions.push_back({_("Save file"), wxString::Format(_("The file %s was changed on disk since it was "
                                                                     "loaded or saved.\nDo you want to replace it?"),
                                                                   plan.target)});
    return plan;
}

bool WriteMapDocument(const MidiMap& map, CustomXmlWriter& writer,
                      const std::function<void(pugi::xml_document&)>& extend)
{
    {
        // The inner block frees the document before the commit, once its text has gone to the
        // writer.
        pugi::xml_document document;
        BuildMapDocument(map, document);
        if (extend)
            extend(document);
        PrintMapDocument(document, writer);
    }
    return writer.Commit();
}

std::optional<LoadWarning> TooManyEntries(const wxString& path, int32_t inFile)
{
    // A file with exactly SIZE entries fits and gives no warning.
    if (inFile <= MidiMap::SIZE)
        return std::nullopt;
    const int found = static_cast<int>(inFile);
    const int room = static_cast<int>(MidiMap::SIZE);
    return LoadWarning{wxString::Format("%s holds %d entries; the first %d were loaded", path, found, room),
                       _("Loading the file"),
                       wxString::Format(_("The file holds %d entries, but a map has room for %d.\n"
                                          "The first %d were loaded; saving will write only those."),
                                        found, room, room)};
}
