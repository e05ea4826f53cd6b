/*
 * Builds the format page and keeps it in step with the preference store in both directions. A
 * change in any control writes its key at once, and each kind-1 notification for the watched keys
 * rereads every control through updateControls(). Font edits from the format bar are merged into
 * the stored font one attribute at a time, so the store, not the bar, keeps each other attribute.
 * Editors registered through addTextPanel() are only checked to warn that a new font applies to
 * the next transcript.
 */
#include "options/FormatOptPanel.h"

#include <wx/sizer.h>

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/OptionUtil.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextCtrls.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

namespace {
const wxString kDinA4 = "DIN A4";
const wxString kUsLetter = "US Letter";
}  // namespace

wxString FormatOptPanel::pageFormatText(const wxString& text)
{
    // One table serves both directions: "A4" from the store shows as "DIN A4", and "DIN A4" picked
    // in the list is stored as "A4".
    static const std::map<wxString, wxString> table = {
        {"A4", kDinA4}, {kDinA4, "A4"}, {"USLetter", kUsLetter}, {kUsLetter, "USLetter"}};
    auto it = table.find(text);
    return it == table.end() ? wxString() : it->second;
}

FormatOptPanel::FormatOptPanel(wxWindow* parent) : OptionPanel(parent, wxID_ANY, tr("FORMAT_PANEL_TITLE"))
{
    setHint(tr("OPTION_INFO_FORMAT"));
    wxBoxSizer* column = contentSizer();

    auto* standard = new LvLabel(this, tr("STANDARD"));
    column->Add(standard, 0, wxEXPAND | wxLEFT, 20);
    column->Add(2, 2);

    // The format bar gets its own panel in the page's background colour, so the bar's sizer
    // becomes that panel's sizer and the bar lays out as one item indented by 20 pixels.
    auto* barPanel = new wxPanel(this, BAR_PANEL_ID, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                 "panel");
    barPanel->SetBackgroundColour(GetBackgroundColour());
    formatBar_ = TextCtrls::createForDialog(barPanel);
    barPanel->SetSizer(formatBar_->getSizer());
    column->Add(barPanel, 0, wxEXPAND | wxLEFT, 20);
    column->Add(2, 2);

    newlineBox_ = new LvCheckBox(this, NEWLINE_ID, tr("NEWLINE_PARA_END_LABEL"), 0, 0);
    column->Add(14, 14);
    column->Add(newlineBox_, 0, wxEXPAND);
    column->Add(2, 2);

    staticWidthBox_ = new LvCheckBox(this, STATIC_WIDTH_ID, tr("STATIC_PAGE_WIDTH_LABEL"), 0, 0);
    column->Add(7, 7);
    column->Add(staticWidthBox_, 0, wxEXPAND);
    column->Add(2, 2);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* formatLabel = new LvLabel(this, tr("PAGE_FORMAT"));
    wxArrayString choices;
    choices.Add(kDinA4);
    choices.Add(kUsLetter);
    pageFormatChoice_ = new DropDownCtrl(this, PAGE_FORMAT_ID, kDinA4, choices, wxDefaultPosition, wxSize(-1, 24));
    row->Add(formatLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 20);
    row->Add(4, 4);
    row->Add(pageFormatChoice_, 1, wxEXPAND);
    column->Add(14, 14);
    column->Add(row, 0, wxEXPAND);
    column->Add(2, 2);

    formatBar_->attach(this, [this](wxCommandEvent& e) { onFormatCommand(e); });
    Fit();

    Bind(wxEVT_CHECKBOX, &FormatOptPanel::onCommand, this, NEWLINE_ID);
    Bind(wxEVT_CHECKBOX, &FormatOptPanel::onCommand, this, STATIC_WIDTH_ID);
    Bind(wxEVT_TEXT, &FormatOptPanel::onCommand, this, PAGE_FORMAT_ID);

    // Without a store the page shows its defaults and writes nothing, because every handler
    // returns early.
    if (prefsStore) {
        prefsStore->addObserver(this, STATIC_PAGE_WIDTH, true);
        for (const wxString& key : {NEWLINE_ON_PARAEND, PAGE_FORMAT, TEXTPANEL_BASIC_FONT, TEXTPANEL_BASIC_COLOUR})
            prefsStore->addObserver(this, key, false);
    }
    addChildNavigable(formatBar_);
    addChildNavigable(newlineBox_);
    addChildNavigable(staticWidthBox_);
    addNavigable(pageFormatChoice_->getTextCtrl());
    updateControls();
}

FormatOptPanel::~FormatOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
    delete formatBar_;
}

void FormatOptPanel::addTextPanel(LvRichTextCtrl* editor)
{
    editors_.push_back(editor);
}

void FormatOptPanel::updateControls()
{
    if (!prefsStore)
        return;
    const wxString shown = pageFormatText(prefsStore->getString(PAGE_FORMAT));
    // An empty mapping (an unknown stored format) leaves the shown value alone, and an equal one
    // is not set again.
    if (!shown.empty() && shown != pageFormatChoice_->getValue())
        pageFormatChoice_->setValue(shown);
    formatBar_->setFont(CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT)));
    formatBar_->setColour(CommonUtil::colourFromString(prefsStore->getString(TEXTPANEL_BASIC_COLOUR)));
    syncCheckBox(STATIC_PAGE_WIDTH, staticWidthBox_);
    syncCheckBox(NEWLINE_ON_PARAEND, newlineBox_);
}

void FormatOptPanel::preferenceChanged(const wxString& key, int kind)
{
    // Each accepted notification rereads all controls, not only the one whose key changed.
    if (kind != 1)
        return;
    updateControls();
}

void FormatOptPanel::onFormatCommand(wxCommandEvent& event)
{
    if (!prefsStore)
        return;
    if (event.GetEventType() == EVT_DROPDOWN_CANCEL) {
        // Escape in a list: the stored font shows again, nothing is chosen.
        updateControls();
        return;
    }
    // shown is the bar's whole font and stored is the store's; only the attribute of the control
    // that fired is copied across. Example: a new size from SIZE_ID changes the point size in
    // stored while face, weight, style and underline stay as stored.
    const wxFont shown = formatBar_->getFont();
    wxFont stored = CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT));
    switch (event.GetId()) {
    case TextCtrls::FACE_ID:
        stored.SetFaceName(shown.GetFaceName());
        break;
    case TextCtrls::BOLD_ID:
        stored.SetWeight(shown.GetWeight());
        break;
    case TextCtrls::ITALIC_ID:
        stored.SetStyle(shown.GetStyle());
        break;
    case TextCtrls::UNDERLINE_ID:
        stored.SetUnderlined(shown.GetUnderlined());
        break;
    case TextCtrls::SIZE_ID:
        stored.SetPointSize(shown.GetPointSize());
        break;
    case TextCtrls::COLOUR_ID:
        // Colour has its own key; stored is unchanged in this case, so the write below stores the
        // same font again.
        prefsStore->setString(TEXTPANEL_BASIC_COLOUR, CommonUtil::colourToString(formatBar_->getColour()));
        break;
    default:
        break;
    }
    // At most one message, however many editors hold text; it comes before the font is stored, and
    // the font is stored either way.
    for (LvRichTextCtrl* editor : editors_) {
        if (!editor->isEmpty()) {
            MessageDlg::showMessage(this, tr("APPLY_FONT_ON_NEXT_TRANSCRIPT"), "APPLY_FONT_ON_NEXT_TRANSCRIPT_HINT");
            break;
        }
    }
    prefsStore->setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(stored));
}

void FormatOptPanel::onCommand(wxCommandEvent& event)
{
    if (!prefsStore)
        return;
    switch (event.GetId()) {
    case NEWLINE_ID:
        prefsStore->setBool(NEWLINE_ON_PARAEND, newlineBox_->getValue());
        break;
    case STATIC_WIDTH_ID:
        prefsStore->setBool(STATIC_PAGE_WIDTH, staticWidthBox_->getValue());
        break;
    case PAGE_FORMAT_ID:
        // The list text is mapped back to its stored form, e.g. "US Letter" becomes "USLetter".
        prefsStore->setString(PAGE_FORMAT, pageFormatText(pageFormatChoice_->getValue()));
        break;
    default:
        break;
    }
}
