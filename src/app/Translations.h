// The user's language for every text the window shows: the program's own
// catalogue and the toolkit's, found where the build or the package put them.
// The log, the map file, --version and the export's lines never go through it;
// the command line's help does (main.cpp).
#pragma once

#include <wx/string.h>
#include <wx/translation.h>

// A translated text whose English source holds more than ASCII ("…"): the
// literal is UTF-8 whatever the locale, as wxString::FromUTF8 reads it.
// xgettext knows it as a keyword (po/CMakeLists.txt).
inline wxString TrUtf8(const char* text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

// Picks the language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG) and loads "keyloom" and the toolkit's "wxstd" catalogues, looking in
// `executableFolder`/../share/locale (the build tree and the installed
// program alike) before the system's folders.
void SetUpTranslations(const wxString& executableFolder);
