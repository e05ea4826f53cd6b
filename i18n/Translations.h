#pragma once
// Translation tables and the filling of the translation store: English is always the base, the chosen
// language's table is merged over it, so a key the chosen language lacks keeps its English text.
#include "core/Preferences.h"
#include "core/StringMap.h"

#include <wx/string.h>

// The English texts: the reference set of translation keys (the program's own messages included).
StringMap fillEnglishTexts();

// The program's own messages, which the language tables do not carry, in the language of the code
// ("en" English); empty for a code without them.
StringMap fillProgramTexts(const wxString& languageCode);

// The further languages. Each table holds only the keys its language translates; the others keep English.
StringMap fillGermanTexts();
StringMap fillSpanishTexts();
StringMap fillItalianTexts();
StringMap fillPortugueseTexts();
StringMap fillPersianTexts();
StringMap fillFrenchTexts();
StringMap fillDutchTexts();
StringMap fillPolishTexts();
StringMap fillTibetanTexts();
StringMap fillRussianTexts();

// Merges English, then the table of the given language code (exact, case-sensitive match) and the
// program's own messages in that language into the store. "en", "NONE", an empty text or an unknown
// code leave the English texts alone.
void mergeTranslations(const wxString& languageCode, Preferences& store);
