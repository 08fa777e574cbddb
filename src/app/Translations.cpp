#include "app/Translations.h"

#include <clocale>

#include <libintl.h>

#include <wx/filename.h>

void SetUpTranslations(const wxString& executableFolder)
{
    // The toolkit sets only the character type from the environment; its own
    // dialogs (the file chooser) speak the language of LC_MESSAGES. Numbers
    // and the rest stay as they were.
    std::setlocale(LC_MESSAGES, "");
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
    // An English user, or a language with no catalogue, keeps the source
    // texts; the toolkit's catalogue is loaded either way for its dialogs.
    // The catalogue loaded last is asked first: the program's own, since the
    // toolkit's has some of the same texts ("Choose a file") in its wording.
    translations->AddStdCatalog();
    translations->AddCatalog("keyloom");
}
