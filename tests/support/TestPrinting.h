// Test failures show wxString values as texts, not as lists of codes: the
// one printer of every test layer.
#pragma once

#include <ostream>

#include <wx/string.h>

inline void PrintTo(const wxString& text, std::ostream* os)
{
    *os << '"' << text.utf8_string() << '"';
}
