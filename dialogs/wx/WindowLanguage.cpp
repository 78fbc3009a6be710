#include "dialogs/wx/WindowLanguage.h"

#include "dialogs/Language.h"

#include <wx/translation.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace glyph {

void ApplyWindowLanguage(int row)
{
    const std::string_view locale = GetLanguageEntry(row).m_locale;
    const std::string language(locale.substr(0, locale.find('.')));
    // GTK draws its own texts (the stock buttons of the sheets and dialogs, the file
    // choosers, the message boxes) from its catalogue through gettext, which prefers
    // LANGUAGE to the locale: a desktop in another language would have them speak it.
    // Set before the locale, whose change makes gettext forget what it looked up.
    setenv("LANGUAGE", language.c_str(), 1);
    ApplyLanguageLocale(row);
    auto* translations = new wxTranslations; // wx owns the translations it uses
    translations->SetLanguage(wxString::FromUTF8(language));
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
}

} // namespace glyph
