/*
 * Parses numbers by hand: ReadDigits accumulates digits in 64 bits and Clamp narrows the result
 * once any sign is applied, so overlong input ends at an int32 limit instead of failing.
 */
#include "map/NumberText.h"

#include <limits>

namespace
{
// ASCII digits only, since ReadDigits subtracts '0' to get each digit's value.
bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Accumulates digits from position i; saturates once the magnitude passes
// what an int32 can hold so a long run never overflows.
int64_t ReadDigits(const wxString& text, size_t& i)
{
    // One above INT32_MAX, the magnitude of INT32_MIN, so "-2147483648" still comes out exact
    // after negation.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.length() && IsDigit(text[i]); ++i)
    {
        magnitude = magnitude * 10 + (text[i].GetValue() - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    return magnitude;
}

int32_t Clamp(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

bool ReadLeadingInteger(const wxString& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.length() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const size_t digitsStart = i;
    const int64_t magnitude = ReadDigits(text, i);
    // Compares positions, not the magnitude: "0" is a number, while "-" alone is not.
    if (i == digitsStart)
        return false;
    value = Clamp(negative ? -magnitude : magnitude);
    return true;
}

int32_t PlaybackNumberFromAction(const wxString& action)
{
    const int underscore = action.Find('_', true);
    const wxString tail = underscore == wxNOT_FOUND ? action : action.Mid(static_cast<size_t>(underscore) + 1);
    size_t i = 0;
    // No sign or space is skipped here, so "FADER_-3" gives 0, as does a name ending in an
    // underscore.
    return Clamp(ReadDigits(tail, i));
}
