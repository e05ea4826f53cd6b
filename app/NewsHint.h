#pragma once
// The "what is new" box after a change of major or minor version: whether it is due, what it shows,
// and the recording of the version once it was shown. The box itself is built by showNewsHint.
#include "core/Preferences.h"

#include <wx/string.h>

#include <vector>

class wxWindow;

// True when the running version (LAST_VERSION) is newer in major or minor than the version the box was
// last shown for (NEWS_HINT_VERSION; absent on the first start). Patch, pre-release and build are ignored.
bool isNewsHintDue(const Preferences& prefs);

// Records that the box was shown for the running version.
void markNewsHintShown(Preferences& prefs);

struct NewsHintRow {
    enum Kind { Headline, Title, Text, Link };
    Kind kind;
    wxString text;    // shown text (a link's label)
    wxString target;  // a link's address: always one of the program's own https addresses
};

// The rows of the box, top to bottom, for the chosen language code.
std::vector<NewsHintRow> newsHintRows(const Preferences& translations, const wxString& languageCode);

// The program's own addresses the box links to.
extern const wxString NEWS_RELEASE_NOTES_URL;
extern const wxString NEWS_PRODUCT_URL_DE;
extern const wxString NEWS_PRODUCT_URL_EN;

// Shows the box over the parent when it is due, and records the version afterwards (GUI thread).
void showNewsHint(wxWindow* parent, Preferences& prefs, const Preferences& translations,
                  const wxString& languageCode);
