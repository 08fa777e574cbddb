// The ".bvmidi" map file as a pugixml document: the writer from a MidiMap and
// the reader back into one. GUI-free (wxString from wxBase, pugixml); the
// frame adds the dialogs, the message boxes and the status bar, and
// CustomXmlWriter puts the printed bytes on the disk.
#pragma once

#include <cstdint>

#include <pugixml.hpp>
#include <wx/string.h>
#include <wx/translation.h>

#include "map/MidiMap.h"

inline constexpr const char* MAP_FILE_EXTENSION = ".bvmidi";
inline constexpr const char* MAP_FILE_WILDCARD =
    wxTRANSLATE("Brevant Midi (*.bvmidi)|*.bvmidi|Xml File (*.xml)|*.xml|All files (*.*)|*.*");

// --- Writing ---------------------------------------------------------------

// Fills an empty document with the declaration, MIDIMAP and its five blocks.
void BuildMapDocument(const MidiMap& map, pugi::xml_document& document);

void WriteInfo(pugi::xml_node parent);
void WriteHardware(pugi::xml_node parent);
void WriteButtons(pugi::xml_node parent, const MidiMap& map);
void WriteFaders(pugi::xml_node parent, const MidiMap& map);
void WriteEncoders(pugi::xml_node parent, const MidiMap& map);
// Each appends nothing when the slot is free or holds another kind.
void WriteButton(pugi::xml_node block, const MidiMap& map, int32_t index);
void WriteFader(pugi::xml_node block, const MidiMap& map, int32_t index);
void WriteEncoder(pugi::xml_node block, const MidiMap& map, int32_t index);

// Prints with the settings that fix the file's byte form (tab indent, one
// node per line, UTF-8, no byte-order mark).
void PrintMapDocument(const pugi::xml_document& document, pugi::xml_writer& writer);

// --- Reading ---------------------------------------------------------------

// Parses a file the way a map is loaded; false for every result but success
// (missing or unreadable file, malformed XML, no element at all), with the
// reason in plain words in `reason` when given ("is a folder", "not
// well-formed XML at line 3").
bool ParseMapFile(const wxString& path, pugi::xml_document& document, wxString* reason = nullptr);

// Stores the entries of a parsed document in the map's free slots, in
// document order, dropping those that find no free slot. Does not sort.
// Returns how many entries the document holds, the dropped ones included, so
// the caller can tell the user what did not fit.
int32_t ReadMapDocument(const pugi::xml_document& document, MidiMap& map);

// Each returns how many elements of its kind the block holds.
int32_t ReadButtons(pugi::xml_node block, MidiMap& map);
int32_t ReadFaders(pugi::xml_node block, MidiMap& map);
int32_t ReadEncoders(pugi::xml_node block, MidiMap& map);
void ReadButton(pugi::xml_node element, MidiMap& map);
void ReadFader(pugi::xml_node element, MidiMap& map);
void ReadEncoder(pugi::xml_node element, MidiMap& map);

int32_t ReadIntAttribute(pugi::xml_node element, const char* name, int32_t defaultValue);
bool ReadBoolAttribute(pugi::xml_node element, const char* name, bool defaultValue);
// Missing attribute or text that is not UTF-8: the empty string.
wxString ReadStringAttribute(pugi::xml_node element, const char* name);
