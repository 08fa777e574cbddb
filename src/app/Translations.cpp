#include "app/Translations.h"

#include <wx/filename.h>

void SetUpTranslations(const wxString& executableFolder)
{
    wxFileName prefix = wxFileName::DirName(executableFolder);
    prefix.RemoveLastDir();
    prefix.AppendDir("share");
    prefix.AppendDir("locale");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(prefix.GetPath());

    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    // An English user, or a language with no catalogue, keeps the source
    // texts; the toolkit's catalogue is loaded either way for its dialogs.
    translations->AddStdCatalog();
    translations->AddCatalog("keyloom");
}
