/*
 * Builds the XML of a map and reads such XML back into map slots. Saving goes from
 * BuildMapDocument through one writer per block to PrintMapDocument; loading goes from
 * ParseMapFile, which fills the document, to ReadMapDocument, which picks a reader by block name.
 * WriteBlock and ReadBlock hold the loops the three kinds share. Each entry read takes the next
 * free slot, so document order decides which entries get in when room runs out. The readers add to
 * the map, so a caller who wants only the file's entries must empty it first.
 */
#include "file/MapDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <wx/translation.h>

#include "file/FilePaths.h"
#include "platform/Files.h"

namespace
{
// as_bool in pugixml judges by the first character, so these spellings read back as true and false
// through ReadBoolAttribute.
const char* TRUE_TEXT = "True";
const char* FALSE_TEXT = "False";

const char* BoolText(bool value)
{
    return value ? TRUE_TEXT : FALSE_TEXT;
}

// Surrogates and values beyond U+10FFFF have no UTF-8 form, yet the toolkit's
// converters pass them through as bytes no strict reader accepts.
bool HasUtf8Form(const wxString& text)
{
    for (const wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
    }
    return true;
}

// Action texts are UTF-8 on both sides, which is what the declaration says;
// a text without a UTF-8 form is written empty rather than mangled.
void SetTextAttribute(pugi::xml_node element, const char* name, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The pointer is tested as well as the characters, because a failed conversion may leave no
    // buffer to hand to set_value.
    const bool representable = utf8.data() && HasUtf8Form(text);
    element.append_attribute(name).set_value(representable ? utf8.data() : "");
}

// The console triggers these on the press as well as on the release.
bool ActsOnPress(const wxString& action)
{
    // These are prefix tests, so an action with anything after one of these names matches too.
    return action.StartsWith("BUTTON_EXECUTOR") || action.StartsWith("BUTTON_FLASH") || action.StartsWith("BUTTON_DBO");
}

// Appends the block even when no entry goes into it. The loop ends at the first free slot, so the
// used entries must lie without gaps from index 0: with slots 0, 1 and 3 in use, slot 3 is not
// written.
template <typename WriteOne>
void WriteBlock(pugi::xml_node parent, const char* blockName, const MidiMap& map, WriteOne writeOne)
{
    pugi::xml_node block = parent.append_child(blockName);
    for (int32_t i = 0; i < MidiMap::SIZE && map[i].inUse; ++i)
        writeOne(block, map, i);
}

// The entry is read before a slot is looked for, so an element that finds no
// free slot costs nothing but the reading.
MidiMapEntry* FreeSlot(MidiMap& map)
{
    const int32_t index = map.FirstFreeSlot();
    return index < 0 ? nullptr : &map[index];
}

// Counts each matching element, whether or not readOne found room for it: three elements and two
// free slots store two entries and return 3. Comments, text and elements of other names are passed
// over.
template <typename ReadOne>
int32_t ReadBlock(pugi::xml_node block, const char* elementName, MidiMap& map, ReadOne readOne)
{
    int32_t found = 0;
    for (pugi::xml_node child = block.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && std::strcmp(child.name(), elementName) == 0)
        {
            readOne(child, map);
            ++found;
        }
    return found;
}
} // namespace

void BuildMapDocument(const MidiMap& map, pugi::xml_document& document)
{
    // The declaration is appended first because XML allows nothing before it. Everything here is
    // appended, so a document that already had content would end up with a second root.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    declaration.append_attribute("standalone").set_value("yes");

    pugi::xml_node root = document.append_child("MIDIMAP");
    WriteInfo(root);
    WriteHardware(root);
    WriteButtons(root, map);
    WriteFaders(root, map);
    WriteEncoders(root, map);
}

// The attributes are written empty, and ReadMapDocument passes over this block and HARDWARE, so
// nothing in them survives a load and a save.
void WriteInfo(pugi::xml_node parent)
{
    pugi::xml_node info = parent.append_child("INFO");
    info.append_attribute("filename").set_value("");
    info.append_attribute("filedata").set_value("");
}

void WriteHardware(pugi::xml_node parent)
{
    pugi::xml_node hardware = parent.append_child("HARDWARE");
    hardware.append_attribute("device_id").set_value("");
    hardware.append_attribute("manufacturer").set_value("");
    hardware.append_attribute("product").set_value("");
}

void WriteButtons(pugi::xml_node parent, const MidiMap& map)
{
    // Each of the three blocks walks the whole map, and the per-entry writer skips the other
    // kinds. Slots holding a button, a fader and a button give two elements here and one under
    // FADERS.
    WriteBlock(parent, "BUTTONS", map, WriteButton);
}

void WriteFaders(pugi::xml_node parent, const MidiMap& map)
{
    WriteBlock(parent, "FADERS", map, WriteFader);
}

void WriteEncoders(pugi::xml_node parent, const MidiMap& map)
{
    WriteBlock(parent, "ENCODERS", map, WriteEncoder);
}

void WriteButton(pugi::xml_node block, const MidiMap& map, int32_t index)
{
    const MidiMapEntry& entry = map[index];
    if (!entry.inUse || entry.kind != BUTTON)
        return;
    pugi::xml_node button = block.append_child("BUTTON");
    SetTextAttribute(button, "action", entry.action);
    button.append_attribute("note").set_value(entry.note);
    // The channel is stored under the name octave, in all three kinds, and the readers take it
    // from there.
    button.append_attribute("octave").set_value(entry.channel);
    button.append_attribute("on_release").set_value(TRUE_TEXT);
    // on_press and on_release are not read back by ReadButton; on_press is worked out afresh from
    // the action at each save.
    button.append_attribute("on_press").set_value(BoolText(ActsOnPress(entry.action)));
    // At most one flag is written. Any other mode writes none, and ReadButton takes an element
    // without a true flag as PressRelease.
    switch (entry.mode)
    {
    case NoteValue:
        button.append_attribute("mode_value").set_value(TRUE_TEXT);
        break;
    case ChangeNote:
        button.append_attribute("change_note").set_value(TRUE_TEXT);
        break;
    case ChangeMode:
        button.append_attribute("change_mode").set_value(TRUE_TEXT);
        break;
    default:
        break;
    }
}

// The action text itself is not written: ReadFader rebuilds it from master or the playback number,
// so a fader's action must follow from those to survive a round trip.
void WriteFader(pugi::xml_node block, const MidiMap& map, int32_t index)
{
    const MidiMapEntry& entry = map[index];
    if (!entry.inUse || entry.kind != FADER)
        return;
    pugi::xml_node fader = block.append_child("FADER");
    fader.append_attribute("note").set_value(entry.note);
    fader.append_attribute("octave").set_value(entry.channel);
    if (entry.action == MASTER_FADER_ACTION)
    {
        fader.append_attribute("master").set_value(TRUE_TEXT);
        fader.append_attribute("playback_number").set_value(0);
    }
    else
    {
        fader.append_attribute("playback_number").set_value(entry.playbackNumber);
    }
}

void WriteEncoder(pugi::xml_node block, const MidiMap& map, int32_t index)
{
    const MidiMapEntry& entry = map[index];
    if (!entry.inUse || entry.kind != ENCODER)
        return;
    pugi::xml_node encoder = block.append_child("ENCODER");
    SetTextAttribute(encoder, "action", entry.action);
    encoder.append_attribute("note").set_value(entry.note);
    encoder.append_attribute("octave").set_value(entry.channel);
    encoder.append_attribute("up_only").set_value(BoolText(entry.upOnly));
    // Always the opposite of up_only. ReadEncoder looks at up_only alone, so this one has no
    // effect on a load here.
    encoder.append_attribute("down_only").set_value(BoolText(!entry.upOnly));
}

void PrintMapDocument(const pugi::xml_document& document, pugi::xml_writer& writer)
{
    // Unlike save, print adds no declaration of its own, so the one in the file is the node
    // BuildMapDocument appended.
    document.print(writer, "\t", pugi::format_indent, pugi::encoding_utf8, 0);
}

bool ParseMapFile(const wxString& path, pugi::xml_document& document, wxString* reason)
{
    // Read by the name's own bytes, so any name the file system holds opens.
    const auto fail = [reason](const wxString& why)
    {
        if (reason)
            *reason = why;
        return false;
    };
    Platform::FileHandle fd = Platform::NO_FILE;
    if (const int error = Platform::OpenToRead(PathBytes(path), fd))
        return fail(PlainReason(error));
    Platform::FileInfo info;
    // The open handle is asked, not the path, so the check and the read concern the same file even
    // if the name is given to another one meanwhile. Each return after the open closes the handle
    // first.
    if (Platform::InfoOf(fd, info) != 0 || !info.regular)
    {
        const bool folder = info.folder;
        Platform::Close(fd);
        return fail(folder ? wxString(wxTRANSLATE("is a folder")) : wxString(wxTRANSLATE("not a regular file")));
    }
    // A map of 500 entries is a few dozen kB; anything this large is no map.
    constexpr int64_t LARGEST = 64 * 1024 * 1024;
    // The limit is 67108864 bytes, and a file of exactly that size still passes.
    if (info.size > LARGEST)
    {
        Platform::Close(fd);
        return fail(wxTRANSLATE("too large to be a map file"));
    }
    std::string bytes;
    // The limit is given again because the file can grow after its size was taken; EFBIG then gets
    // the same words as the check above.
    const int error = Platform::ReadAll(fd, bytes, static_cast<size_t>(LARGEST));
    Platform::Close(fd);
    if (error == EFBIG)
        return fail(wxTRANSLATE("too large to be a map file"));
    if (error)
        return fail(PlainReason(error));
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    // load_buffer parses its own copy of the bytes, so the document stays valid after the local
    // string is gone.
    if (result.status == pugi::status_ok)
        return true;
    // An empty file, or one with nothing but comments, ends here.
    if (result.status == pugi::status_no_document_element)
        return fail(wxTRANSLATE("not a map file: no root element"));
    // An error at the very end (an element never closed) is on the last line.
    const size_t offset =
        bytes.empty() ? 0 : std::min(bytes.size() - 1, static_cast<size_t>(std::max<ptrdiff_t>(result.offset, 0)));
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(offset), '\n');
    return fail(wxString::Format("not well-formed XML at line %d", static_cast<int>(line)));
}

int32_t ReadMapDocument(const pugi::xml_document& document, MidiMap& map)
{
    int32_t found = 0;
    // Whatever the root is called: files from other tools name it differently.
    const pugi::xml_node root = document.document_element();
    // Blocks may come in any order and more than once, and their counts add up; elements of other
    // names are skipped. Without a root element the loop does not run and the result is 0.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (std::strcmp(name, "BUTTONS") == 0)
            found += ReadButtons(child, map);
        else if (std::strcmp(name, "FADERS") == 0)
            found += ReadFaders(child, map);
        else if (std::strcmp(name, "ENCODERS") == 0)
            found += ReadEncoders(child, map);
    }
    return found;
}

int32_t ReadButtons(pugi::xml_node block, MidiMap& map)
{
    return ReadBlock(block, "BUTTON", map, ReadButton);
}

int32_t ReadFaders(pugi::xml_node block, MidiMap& map)
{
    return ReadBlock(block, "FADER", map, ReadFader);
}

int32_t ReadEncoders(pugi::xml_node block, MidiMap& map)
{
    return ReadBlock(block, "ENCODER", map, ReadEncoder);
}

void ReadButton(pugi::xml_node element, MidiMap& map)
{
    const int32_t channel = ReadIntAttribute(element, "octave", 0);
    const int32_t note = ReadIntAttribute(element, "note", 0);
    const wxString action = ReadStringAttribute(element, "action");
    // Later flags win, so a file that sets several reads as the last one.
    int32_t mode = ReadBoolAttribute(element, "mode_value", false) ? NoteValue : PressRelease;
    if (ReadBoolAttribute(element, "change_note", false))
        mode = ChangeNote;
    if (ReadBoolAttribute(element, "change_mode", false))
        mode = ChangeMode;

    MidiMapEntry* slot = FreeSlot(map);
    // A full map drops the entry silently; ReadBlock still counts it, which is how the caller
    // learns of it.
    if (!slot)
        return;
    slot->channel = channel;
    slot->note = note;
    slot->kind = BUTTON;
    slot->action = action;
    slot->mode = mode;
    slot->inUse = true;
}

void ReadFader(pugi::xml_node element, MidiMap& map)
{
    const int32_t channel = ReadIntAttribute(element, "octave", 0);
    const int32_t note = ReadIntAttribute(element, "note", 0);
    const bool master = ReadBoolAttribute(element, "master", false);
    // A master fader gets 0 whatever the file says, matching what WriteFader writes for it.
    const int32_t playbackNumber = master ? 0 : ReadIntAttribute(element, "playback_number", 0);

    MidiMapEntry* slot = FreeSlot(map);
    if (!slot)
        return;
    slot->channel = channel;
    slot->note = note;
    slot->kind = FADER;
    slot->mode = FaderValue;
    slot->playbackNumber = playbackNumber;
    // Playback number 7 becomes FADER_PLAYBACK_7. The master text must be the constant WriteFader
    // compares with, or the next save would lose the master flag.
    slot->action = master ? wxString(MASTER_FADER_ACTION) : wxString::Format("FADER_PLAYBACK_%d", playbackNumber);
    slot->inUse = true;
}

void ReadEncoder(pugi::xml_node element, MidiMap& map)
{
    const int32_t channel = ReadIntAttribute(element, "octave", 0);
    const int32_t note = ReadIntAttribute(element, "note", 0);
    const wxString action = ReadStringAttribute(element, "action");
    // An element without up_only reads as false, which WriteEncoder then writes as down_only.
    const bool upOnly = ReadBoolAttribute(element, "up_only", false);

    MidiMapEntry* slot = FreeSlot(map);
    if (!slot)
        return;
    slot->channel = channel;
    slot->note = note;
    slot->kind = ENCODER;
    slot->mode = EncoderValue;
    slot->action = action;
    slot->upOnly = upOnly;
    slot->inUse = true;
}

int32_t ReadIntAttribute(pugi::xml_node element, const char* name, int32_t defaultValue)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    // The default stands in only for a missing attribute; one that is there but holds no number
    // gives pugixml's own result, 0.
    return attribute ? attribute.as_int() : defaultValue;
}

bool ReadBoolAttribute(pugi::xml_node element, const char* name, bool defaultValue)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? attribute.as_bool() : defaultValue;
}

wxString ReadStringAttribute(pugi::xml_node element, const char* name)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return wxString();
    // FromUTF8 gives an empty string for bytes it rejects; the second test catches the surrogates
    // and oversized values it may let through.
    const wxString text = wxString::FromUTF8(attribute.value());
    return HasUtf8Form(text) ? text : wxString();
}
