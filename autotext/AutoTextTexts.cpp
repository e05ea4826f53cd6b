/*
 * Looks a message up in the translation store and, when that gives nothing or there is no store,
 * in a small table of English texts matched by exact key.
 */
#include "autotext/AutoTextTexts.h"

#include <cstring>

#include "core/Stores.h"

namespace {
struct Fallback {
    const char* key;
    const char* english;
};
// Messages of the import and export that have no entry in the translation tables.
constexpr Fallback kFallbacks[] = {
    {"AUTOTEXT_IMPORT_REPLACE", "Replace all text elements by those of this file?"},
    {"AUTOTEXT_IMPORT_FAILED", "The text elements could not be imported: the file is not a valid text element file."},
    {"AUTOTEXT_IMPORT_TOO_LARGE", "The text elements could not be imported: the file is too large."},
    {"AUTOTEXT_EXPORT_FAILED", "The text elements could not be saved. Please check the folder and its permissions."},
};
}  // namespace

wxString autotextText(const char* key)
{
    const wxString translated = translationStore ? translationStore->getString(key) : wxString();
    if (!translated.empty())
        return translated;
    for (const Fallback& f : kFallbacks) {
        if (std::strcmp(f.key, key) == 0)
            return wxString::FromUTF8(f.english);
    }
    // A key found in neither place yields the empty string.
    return translated;
}
