/*
 * Decides from two stored version strings whether the what-is-new box is due, lists its rows from
 * translated strings, and builds and shows it as a modal message box. showNewsHint asks
 * isNewsHintDue first, then turns each row from newsHintRows into a styled label or a hyperlink.
 * It calls markNewsHintShown only after the modal box has returned.
 */
#include "app/NewsHint.h"

#include "core/AppFonts.h"
#include "core/PreferenceKeys.h"
#include "core/Version.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"

#include <wx/hyperlink.h>

const wxString NEWS_RELEASE_NOTES_URL = wxS("https://www.velloro.org/de/versionshinweise");
const wxString NEWS_PRODUCT_URL_DE = wxS("https://www.mondaro.org/de");
const wxString NEWS_PRODUCT_URL_EN = wxS("https://www.mondaro.org/en");

bool isNewsHintDue(const Preferences& prefs)
{
    const Version shown = Version::parse(prefs.getString(NEWS_HINT_VERSION).ToStdString());
    const Version current = Version::parse(prefs.getString(LAST_VERSION).ToStdString());
    // Only major and minor count: shown 7.0 with running 7.1 is due, 7.1.0 with 7.1.3 is not, and
    // running 8.0 over shown 7.5 is due whatever the minor.
    return current.major > shown.major || (current.major == shown.major && current.minor > shown.minor);
}

void markNewsHintShown(Preferences& prefs)
{
    prefs.setString(NEWS_HINT_VERSION, prefs.getString(LAST_VERSION));
}

std::vector<NewsHintRow> newsHintRows(const Preferences& translations, const wxString& languageCode)
{
    const bool german = languageCode == "de";
    std::vector<NewsHintRow> rows;
    rows.push_back({NewsHintRow::Headline, translations.getString("NEWS_HINT_HEADLINE"), {}});
    // Twelve keys alternate: odd numbers (1, 3, … 11) become titles and even ones their texts,
    // giving six title and text pairs.
    for (int i = 1; i <= 12; ++i)
        rows.push_back({i % 2 ? NewsHintRow::Title : NewsHintRow::Text,
                        translations.getString(wxString::Format("NEWS_HINT_70_%d", i)), {}});
    // Only the German code gets the release-notes link. Every language ends with the product link,
    // whose label is its own address.
    if (german)
        rows.push_back(
                {NewsHintRow::Link, translations.getString("NEWS_HINT_FULL_RELEASE_NOTES"), NEWS_RELEASE_NOTES_URL});
    rows.push_back({NewsHintRow::Headline, translations.getString("NEWS_HINT_70_13"), {}});
    rows.push_back({NewsHintRow::Text, translations.getString("NEWS_HINT_70_14"), {}});
    const wxString product = german ? NEWS_PRODUCT_URL_DE : NEWS_PRODUCT_URL_EN;
    rows.push_back({NewsHintRow::Link, product, product});
    return rows;
}

void showNewsHint(wxWindow* parent, Preferences& prefs, const Preferences& translations,
                  const wxString& languageCode)
{
    if (!isNewsHintDue(prefs))
        return;
    MessageDlg* box = MessageDlg::createOk(parent, wxEmptyString);
    box->SetMinSize(wxSize(350, -1));
    box->SetBackgroundColour(*wxWHITE);
    const int border = box->getBorder();
    const wxColour textColour(98, 98, 98);
    const wxFont& headline = AppFonts::titleFont;  // 14 pt Swiss
    const wxFont& title = AppFonts::largeFont;     // 12 pt Swiss
    for (const NewsHintRow& row : newsHintRows(translations, languageCode)) {
        LvLabel* label = nullptr;
        // Only headline, title and text rows yield a label to recolour; a link row leaves label
        // null and keeps the font and background set in its own case.
        switch (row.kind) {
        case NewsHintRow::Headline:
            label = box->addTextWithFont(row.text, headline, border, false);
            break;
        case NewsHintRow::Title:
            label = box->addTextWithFont(row.text, title, border, false);
            break;
        case NewsHintRow::Text:
            label = box->addText(row.text, 0, false);
            break;
        case NewsHintRow::Link: {
            auto* link = new wxHyperlinkCtrl(box, wxID_ANY, row.text, row.target, wxDefaultPosition,
                                             wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU | wxNO_BORDER);
            link->SetFont(AppFonts::hintFont);
            link->SetBackgroundColour(box->GetBackgroundColour());
            box->addControl(link, border);
            break;
        }
        }
        if (label)
            label->SetForegroundColour(textColour);
    }
    box->centreOn(nullptr);
    box->fitLayout();
    box->showModal();
    // Recorded only after the user closed the box, however it was closed; Destroy then frees the
    // dialog made by createOk.
    markNewsHintShown(prefs);
    box->Destroy();
}
