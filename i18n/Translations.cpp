#include "i18n/Translations.h"

#include "core/SharedConstants.h"

namespace {
struct Overlay {
    const wxString& code;
    StringMap (*build)();  // null while the language has no table of its own
};

// The further languages, tested in this order. Their tables are merged over English.
const Overlay kOverlays[] = {
    {LANGUAGE_CODE_DE, fillGermanTexts}, {LANGUAGE_CODE_ES, fillSpanishTexts}, {LANGUAGE_CODE_IT, fillItalianTexts},
    {LANGUAGE_CODE_PT, fillPortugueseTexts}, {LANGUAGE_CODE_FA, fillPersianTexts}, {LANGUAGE_CODE_FR, fillFrenchTexts},
    {LANGUAGE_CODE_NL, fillDutchTexts}, {LANGUAGE_CODE_PL, fillPolishTexts}, {LANGUAGE_CODE_BO, fillTibetanTexts},
    {LANGUAGE_CODE_RU, fillRussianTexts},
};
}  // namespace

void mergeTranslations(const wxString& languageCode, Preferences& store)
{
    store.putAll(fillEnglishTexts());
    for (const Overlay& o : kOverlays) {
        if (o.build && languageCode == o.code) {
            store.putAll(o.build());
            store.putAll(fillProgramTexts(languageCode));
        }
    }
}
