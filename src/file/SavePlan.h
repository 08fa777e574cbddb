// What a save decides before it writes, and what loading a file has to say:
// which file the map goes to, what the user is asked first, and when "Save"
// needs a name. GUI-free; the window asks the questions and shows the texts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <pugixml.hpp>
#include <wx/string.h>

#include "file/FilePaths.h"
#include "map/MidiMap.h"

class CustomXmlWriter;

// The file the map goes to: the path with the map extension, added where missing.
wxString SaveTargetOf(const wxString& path);

// "Save" writes to the current file; with none it asks for a name as "Save as" does.
enum class SaveRoute
{
    ToCurrentFile,
    AskForName,
};
SaveRoute RouteOfSave(const wxString& currentPath);

// A question asked before the file is replaced; a save goes ahead only when
// every one of them is answered yes.
struct SaveQuestion
{
    wxString caption;
    wxString text;
};

struct SavePlan
{
    wxString target;                     // the file written
    bool targetIsFolder = false;         // nothing to replace: the save fails
    std::vector<SaveQuestion> questions; // in the order they are asked
};

// The user confirmed `confirmed` (in the chooser, by loading it, or by an
// earlier save). Asks before replacing a file under another name they never
// saw (the extension added), a file the map holds only part of, and a file
// someone else saved since (a colleague on the shared show folder); a file
// that has gone is simply written. `known` is the editing layer's own
// knowledge of its file (MapEditor::Known()) and `entries` the map's count.
SavePlan PlanSave(const wxString& confirmed, const FileKnowledge& known, int32_t entries);

// Builds the map's document, lets `extend` add to it, prints it into the
// writer and commits: the one sequence "Save" and the recovery copy share.
bool WriteMapDocument(const MidiMap& map, CustomXmlWriter& writer,
                      const std::function<void(pugi::xml_document&)>& extend = {});

// A file with more entries than a map has room for: what the log and the box say.
struct LoadWarning
{
    wxString logText;
    wxString caption;
    wxString text;
};
std::optional<LoadWarning> TooManyEntries(const wxString& path, int32_t inFile);
