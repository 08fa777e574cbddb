#include "app/Translations.h"

#include <clocale>
#include <cstdlib>

#include <libintl.h>

#include <wx/filename.h>

void SetUpTranslations(const wxString& executableFolder)
{
    // The toolkit sets only the character type from the environment; its own
    // dialogs (the file chooser) speak the language of LC_MESSAGES. Numbers
    // and the rest stay as they were.
    const char* set = std::setlocale(LC_MESSAGES, "");
    const wxString messages = set ? wxString(set) : wxString("C");
    // But the C library's own words (strerror, in the log's lines and in
    // those the MIDI libraries write) stay English: its catalogue is looked
    // for where there is none.
    bindtextdomain("libc", "/nonexistent");
    wxFileName prefix = wxFileName::DirName(executableFolder);
    prefix.RemoveLastDir();
    prefix.AppendDir("share");
    prefix.AppendDir("locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(prefix.GetPath());

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // The language is that of LC_MESSAGES, as for every program: "C" (say
    // LC_MESSAGES=C under a German LANG) keeps the English texts. LANGUAGE,
    // a list of languages, wins over it where set, as the toolkit reads it.
    const char* languages = std::getenv("LANGUAGE");
    if (messages == "C" || messages == "POSIX" || messages.StartsWith("C."))
        translations->SetLanguage(wxLANGUAGE_ENGLISH);
    else if (!languages || !*languages)
        translations->SetLanguage(messages.BeforeFirst('.').BeforeFirst('@'));
    // An English user, or a language with no catalogue, keeps the source
    // texts; the toolkit's catalogue is loaded either way for its dialogs.
    // The catalogue loaded last is asked first: the program's own, since the
    // toolkit's has some of the same texts ("Choose a file") in its wording.
    translations->AddStdCatalog();
    translations->AddCatalog("keyloom");
}
