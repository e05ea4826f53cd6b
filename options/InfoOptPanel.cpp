/*
 * Builds the info page: a version label, a player label filled later by setPlayerName(), and four
 * buttons in one column, each indented 20 pixels. Manual and help open a translated address in the
 * browser, logging a warning if that fails. Reset asks once, resets the hotkeys through the hotkey
 * page when one is given, then resets every other preference and shows a summary. The mail
 * button's click is not bound here, so as a command event it passes on to the parent windows'
 * handlers.
 */
#include "options/InfoOptPanel.h"

#include <wx/log.h>
#include <wx/sizer.h>

#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "options/OptionServices.h"
#include "options/OptionUtil.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

InfoOptPanel::InfoOptPanel(wxWindow* parent, HotkeyResetter* hotkeyPage)
    : OptionPanel(parent, wxID_ANY, wxString()), hotkeyPage_(hotkeyPage)
{
    setTitle(tr("INFO_PANEL_TITLE"));
    wxBoxSizer* column = contentSizer();
    versionLabel_ = new LvLabel(this, tr("INFO_LABEL_VERSION") + APP_VERSION);
    column->Add(versionLabel_, 0, wxEXPAND | wxLEFT, 20);
    playerLabel_ = new LvLabel(this, wxString());
    column->Add(playerLabel_, 0, wxEXPAND | wxLEFT, 20);
    column->Add(7, 7);
    const struct {
        int id;
        const char* key;
    } buttons[] = {{MANUAL_ID, "MANUAL"}, {HELP_ID, "ONLINE_HELP"}, {MAIL_ID, "HELP_PER_MAIL"},
                   {RESET_ID, "PREFERENCES_TO_DEFAULT"}};
    // 4 matches both the buttons table and buttons_.
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            column->Add(7, 7);
        buttons_[i] = new LvButton(this, buttons[i].id, wxDefaultPosition, wxDefaultSize, tr(buttons[i].key));
        buttons_[i]->setWrapLabel(true);
        column->Add(buttons_[i], 0, wxEXPAND | wxLEFT, 20);
        addNavigable(buttons_[i]);
    }
    Bind(wxEVT_BUTTON, &InfoOptPanel::onButton, this, MANUAL_ID);
    Bind(wxEVT_BUTTON, &InfoOptPanel::onButton, this, HELP_ID);
    Bind(wxEVT_BUTTON, &InfoOptPanel::onButton, this, RESET_ID);
}

LvButton* InfoOptPanel::button(int id) const
{
    // Finds a button by window id, or returns null for an id that is not one of the four.
    for (LvButton* b : buttons_)
        if (b && b->GetId() == id)
            return b;
    return nullptr;
}

// For example, "Player : " is trimmed to "Player :", loses its colon, is trimmed to "Player", and
// gives "Player: name".
wxString InfoOptPanel::playerLine(const wxString& label, const wxString& name)
{
    wxString lead = label;
    lead.Trim(true);
    if (lead.EndsWith(":"))
        lead.RemoveLast();
    lead.Trim(true);
    return lead + ": " + name;
}

void InfoOptPanel::setPlayerName(const wxString& name)
{
    // An unchanged name skips the relabel and layout.
    if (name == playerName_)
        return;
    playerName_ = name;
    playerLabel_->SetLabel(playerLine(tr("INFO_LABEL_PLAYER"), name));
    Layout();
}

void InfoOptPanel::onButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case MANUAL_ID:
    case HELP_ID: {
        const wxString url = tr(event.GetId() == MANUAL_ID ? "MANUAL_LINK" : "FAQ_URL");
        if (!OptionServices::openWebAddress(url))
            wxLogWarning("The address \"%s\" could not be opened.", url);
        break;
    }
    case RESET_ID:
        resetSettings();
        break;
    default:
        event.Skip();
        break;
    }
}

void InfoOptPanel::resetSettings()
{
    MessageDlg* question = MessageDlg::createYesNoOnMainFrame(tr("PREFERENCES_TO_DEFAULT") + "?");
    const int answer = question->showModal();
    question->Destroy();
    if (answer != MessageDlg::ID_YES)
        return;
    // The hotkey page's reset may ask about speaker conflicts and writes in one batch. Without
    // that page, the store is reset directly.
    if (hotkeyPage_)
        hotkeyPage_->resetHotkeysToDefaults();
    else if (hotkeyStore)
        OptionServices::resetHotkeysToDefaults(*hotkeyStore);
    if (prefsStore)
        prefsStore->resetAllToDefaults();
    MessageDlg* summary = MessageDlg::createOkOnMainFrame(tr("RESET_SETTINGS"));
    for (const char* key :
         {"SPEAKER", "TIMESTAMP_FORMAT_LABEL", "TIMESTAMP_OFFSET_LABEL", "AUTOSAVE_DIR", "STATIC_PAGE_WIDTH_LABEL"})
        summary->addText(tr(key), 0, true);
    summary->fitLayout();
    summary->showModal();
    summary->Destroy();
}
