// Texts and numbers of the list, the entry editor and the typed fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <limits>

#include "map/EntryText.h"
#include "map/MidiMapEntry.h"
#include "map/NumberText.h"

namespace
{
// The ends of the int32_t range, used where note arithmetic or digit reading could overflow. The
// suffix keeps the names apart from the INT32_MIN and INT32_MAX macros of <cstdint>.
constexpr int32_t INT32_MIN_VALUE = std::numeric_limits<int32_t>::min();
constexpr int32_t INT32_MAX_VALUE = std::numeric_limits<int32_t>::max();

// Octave and pitch come from a division by 12 that rounds down, also below zero, with the octave
// count starting at -1. Note -1 lies in the group -12 to -1, so it is "-2/B"; a division that
// truncates toward zero would put it in the wrong octave. 1000 is 83 * 12 + 4, hence "82/E".
TEST(NoteName, NamesOctaveAndPitchOfEveryNote)
{
    const struct
    {
        int32_t note;
        const char* name;
    } cases[] = {
        {60, "4/C"},
        {0, "-1/C"},
        {61, "4/C#"},
        {127, "9/G"},
        {11, "-1/B"},
        {12, "0/C"},
        {69, "4/A"},
        {70, "4/A#"},
        {128, "9/G#"},
        {1000, "82/E"},
        {-1, "-2/B"},
        {-12, "-2/C"},
        {-13, "-3/B"},
        {INT32_MAX_VALUE, "178956969/G"},
        {INT32_MIN_VALUE, "-178956972/E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteName(c.note), c.name) << c.note;
}

TEST(NoteName, EveryNoteOfTheMidiRangeHasOneOfTheTwelveSharpNames)
{
    const char* pitches[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // Notes from 0 up need no special rounding, so the plain / and % of C++ give the expected name
    // here.
    for (int32_t note = 0; note <= 127; ++note)
        EXPECT_EQ(NoteName(note), wxString::Format("%d/%s", note / 12 - 1, pitches[note % 12]));
}

// Turns a colour into a tuple, so that one comparison covers all four channels.
const auto rgba = [](RowColour c) { return std::make_tuple(c.red, c.green, c.blue, c.alpha); };

// A kind outside the three known ones has an empty text. In a key just the note is padded, to two
// characters: 5 becomes "05", 127 stays, and -5 already fills both with its sign.
TEST(ListTexts, KindKeyAndColour)
{
    EXPECT_EQ(KindText(BUTTON), "BUTTON");
    EXPECT_EQ(KindText(FADER), "FADER");
    EXPECT_EQ(KindText(ENCODER), "ENCODER");
    EXPECT_EQ(KindText(3), "");

    EXPECT_EQ(KeyText(0, 5), "0/05");
    EXPECT_EQ(KeyText(15, 127), "15/127");
    EXPECT_EQ(KeyText(3, 7), "3/07");
    EXPECT_EQ(KeyText(-1, -5), "-1/-5");

    using T = std::tuple<unsigned char, unsigned char, unsigned char, unsigned char>;
    EXPECT_EQ(rgba(KindColour(BUTTON)), T(255, 255, 255, 255));
    EXPECT_EQ(rgba(KindColour(FADER)), T(224, 224, 255, 255));
    EXPECT_EQ(rgba(KindColour(ENCODER)), T(255, 192, 192, 255));
}

// The list's colours under themes as measured from GTK (Adwaita, its dark
// variant, HighContrast and its inverse): every row kind keeps its tint
// apart from the others, its text reads at 4.5:1, and a selection colour the
// theme pairs with too little contrast (Adwaita's white on #3584e4 is 3.8:1)
// is darkened, not replaced.
TEST(ListColours, TintsStayApartAndTextStaysReadableOnEveryTheme)
{
    const struct
    {
        const char* theme;
        RowColour base, text, selection, selectionText;
    } themes[] = {
        {"Adwaita", {255, 255, 255, 255}, {0, 0, 0, 255}, {53, 132, 228, 255}, {255, 255, 255, 255}},
        {"Adwaita:dark", {45, 45, 45, 255}, {255, 255, 255, 255}, {21, 83, 158, 255}, {255, 255, 255, 255}},
        {"HighContrast", {255, 255, 255, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"HighContrastInverse", {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"mid grey, a theme's worst case", {119, 119, 119, 255}, {136, 136, 136, 255}, {128, 128, 128, 255},
         {140, 140, 140, 255}},
    };
    for (const auto& t : themes)
    {
        SCOPED_TRACE(t.theme);
        const RowColour button = KindColourOn(BUTTON, t.base);
        const RowColour fader = KindColourOn(FADER, t.base);
        const RowColour encoder = KindColourOn(ENCODER, t.base);
        // The text colour may be swapped for a readable one, while the tint stays. Grey 119 is the
        // hard case: white on it reaches about 4.48:1 and misses 4.5:1, black reaches about
        // 4.69:1.
        for (const RowColour& row : {button, fader, encoder})
            EXPECT_GE(ContrastRatio(row, ReadableText(row, t.text)), READABLE_CONTRAST);
        // Told apart by eye: every pair differs by at least 20 in one channel.
        const auto apart = [](RowColour a, RowColour b)
        { return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)}) >= 20; };
        // The largest difference of one channel counts, and alpha is ignored. With the tints on
        // white, button and fader differ by 31 (255 to 224), and the encoder differs from either
        // by 63.
        EXPECT_TRUE(apart(button, fader));
        EXPECT_TRUE(apart(button, encoder));
        EXPECT_TRUE(apart(fader, encoder));

        // Here the background gives way and the text colour stays the theme's, the reverse of the
        // rows above.
        const RowColour selected = ReadableBackground(t.selection, t.selectionText);
        EXPECT_GE(ContrastRatio(selected, t.selectionText), READABLE_CONTRAST);
        // A pair that is readable already must come back untouched, so a theme's own selection
        // colour is changed just when it has to be.
        if (ContrastRatio(t.selection, t.selectionText) >= READABLE_CONTRAST)
        {
            EXPECT_EQ(rgba(selected), rgba(t.selection));
        }
    }
    // On a white base the tints are exactly the fixed ones of KindColour.
    EXPECT_EQ(rgba(KindColourOn(FADER, {255, 255, 255, 255})), rgba(KindColour(FADER)));
    EXPECT_EQ(rgba(KindColourOn(ENCODER, {255, 255, 255, 255})), rgba(KindColour(ENCODER)));
    // Adwaita's selection keeps its blue: darker, not grey or black.
    const RowColour adwaita = ReadableBackground({53, 132, 228, 255}, {255, 255, 255, 255});
    // The original has blue 175 above red (228 to 53). Darkening narrows that gap, while a grey or
    // black would close it entirely.
    EXPECT_GT(adwaita.blue, adwaita.red + 80);
    // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21, from the relative luminances of
    // white and black.
    EXPECT_NEAR(ContrastRatio({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-9);
    // Below 4.5, which is why ReadableBackground has to act on this pair at all.
    EXPECT_NEAR(ContrastRatio({53, 132, 228, 255}, {255, 255, 255, 255}), 3.77, 0.01);
}

// Reading stops at the first character that is not a digit, and one sign may stand directly before
// the digits. Without a digit the call returns false and leaves the value alone. A number out of
// range still counts as read and is held at the nearest limit: "2147483648" gives 2147483647.
TEST(ReadLeadingInteger, TakesTheLongestDigitRunAfterSpaceAndSign)
{
    const struct
    {
        const char* text;
        bool read;
        int32_t value; // with 99 as the value before the call
    } cases[] = {
        {"", false, 99},
        {"3a", true, 3},
        {"a3", false, 99},
        {"-1", true, -1},
        {"12x", true, 12},
        {"0", true, 0},
        {"127", true, 127},
        {"  \t15", true, 15},
        {"+7", true, 7},
        {"-", false, 99},
        {"+", false, 99},
        {" - 5", false, 99},
        {"--5", false, 99},
        {"007", true, 7},
        {"1 2", true, 1},
        {"2147483647", true, INT32_MAX_VALUE},
        {"2147483648", true, INT32_MAX_VALUE},
        {"-2147483648", true, INT32_MIN_VALUE},
        {"-99999999999999999999999", true, INT32_MIN_VALUE},
        {"99999999999999999999999", true, INT32_MAX_VALUE},
    };
    for (const auto& c : cases)
    {
        // Set anew for each row, so that a failed read shows as an untouched 99.
        int32_t value = 99;
        EXPECT_EQ(ReadLeadingInteger(c.text, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

// Stricter than ReadLeadingInteger: after the last underscore neither a sign nor a space is
// accepted, so "A_B_-3" and "A_ 3" give 0. 0 also stands for no digits at all. Without an
// underscore the whole text is read, as in "42", and too large a number is held at the int32_t
// maximum.
TEST(PlaybackNumberFromAction, ReadsTheDigitsAfterTheLastUnderscore)
{
    const struct
    {
        const char* action;
        int32_t number;
    } cases[] = {
        {"FADER_PLAYBACK_12", 12},
        {"FADER_PLAYBACK_1", 1},
        {"FADER_PLAYBACK_30", 30},
        {"FADER_MASTER", 0},
        {"FADER_PLAYBACK_", 0},
        {"FADER_PLAYBACK_7x", 7},
        {"42", 42},
        {"", 0},
        {"A_B_-3", 0},
        {"A_ 3", 0},
        {"X_99999999999", INT32_MAX_VALUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaybackNumberFromAction(c.action), c.number) << c.action;
}
} // namespace

// Three entries of one control read differently in the list.
TEST(EntryText, ModeWordForEveryKindAndMode)
{
    // Just a button's word depends on its mode; a fader or encoder reads the same whatever mode it
    // carries. A mode that is not a button's, or an unknown kind, gives an empty word.
    const struct
    {
        int32_t kind;
        int32_t mode;
        const char* word;
    } cases[] = {
        {BUTTON, PressRelease, "press/release"}, {BUTTON, NoteValue, "note value"},
        {BUTTON, ChangeNote, "change note"},     {BUTTON, ChangeMode, "change mode"},
        {BUTTON, FaderValue, ""},                {BUTTON, -1, ""},
        {FADER, FaderValue, "fader"},            {FADER, PressRelease, "fader"},
        {ENCODER, EncoderValue, "encoder"},      {ENCODER, NoteValue, "encoder"},
        {3, PressRelease, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModeWord(c.kind, c.mode), c.word) << c.kind << "/" << c.mode;
}
