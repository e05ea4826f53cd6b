/*
 * Keeps the format settings in force for the main window. A global key-down handler toggles the
 * fixed page width when the stored hotkey is pressed. A preference observer on the basic font and
 * colour restyles the registered editors. Editors are only ever added, and the style reaches them
 * only while all of them are empty.
 */
#include "options/FormatKeeper.h"

#include <wx/richtext/richtextbuffer.h>

#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/LvRichTextCtrl.h"

FormatKeeper::FormatKeeper()
{
    connectGlobal(this, wxEVT_KEY_DOWN, false);
    if (prefsStore)
        for (const wxString& key : {TEXTPANEL_BASIC_FONT, TEXTPANEL_BASIC_COLOUR})
            prefsStore->addObserver(this, key, false);
}

FormatKeeper::~FormatKeeper()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
    GlobalEventCatcher::disconnectAll(this);
}

void FormatKeeper::addEditor(LvRichTextCtrl* editor)
{
    editors_.push_back(editor);
}

void FormatKeeper::preferenceChanged(const wxString& key, int kind)
{
    // Only notifications of kind 1 for the two watched keys restyle the editors; every other kind
    // is ignored.
    if (kind == 1 && (key == TEXTPANEL_BASIC_FONT || key == TEXTPANEL_BASIC_COLOUR))
        applyBasicStyle();
}

void FormatKeeper::applyBasicStyle()
{
    if (!prefsStore)
        return;
    // One editor holding text is enough to skip them all, so the registered editors never end up
    // with different basic styles.
    for (LvRichTextCtrl* editor : editors_)
        if (!editor->isEmpty())
            return;
    wxRichTextAttr style;
    style.SetFont(CommonUtil::fontFromString(prefsStore->getString(TEXTPANEL_BASIC_FONT)));
    style.SetTextColour(CommonUtil::colourFromString(prefsStore->getString(TEXTPANEL_BASIC_COLOUR)));
    for (LvRichTextCtrl* editor : editors_)
        editor->SetBasicStyle(style);
}

bool FormatKeeper::onGlobalEvent(wxEvent& event)
{
    // Any other event, or a missing store, returns true; only a key matching the stored hotkey
    // toggles the fixed page width, and that case alone returns false.
    if (event.GetEventType() != wxEVT_KEY_DOWN || !hotkeyStore || !prefsStore)
        return true;
    if (!hotkeyMatches(hotkeyStore->getString(STATIC_PAGE_WITH_KEY), static_cast<wxKeyEvent&>(event)))
        return true;
    prefsStore->setBool(STATIC_PAGE_WIDTH, !prefsStore->getBool(STATIC_PAGE_WIDTH));
    return false;
}
