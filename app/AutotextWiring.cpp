/*
 * Joins the editors, the autotext registry, the statistics computer and the media window through
 * hook slots and callbacks, so none of them includes another. Autotext hotkeys are read from the
 * hotkey store and their texts from the preference store, both by numbered preference key.
 */
#include "app/AutotextWiring.h"

#include <wx/weakref.h>
#include <wx/window.h>

#include "autotext/AutoTextRegistry.h"
#include "autotext/MnemonicExpansion.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "player/MediaDlg.h"
#include "stats/LvStatComputer.h"
#include "transcript/LvRichTextCtrl.h"

void installAutotextHooks()
{
    // Replaces whatever replaceMnemonic held before. The expansion writes through insertText with
    // no font or colour of its own.
    editorHooks().replaceMnemonic = [](LvRichTextCtrl& editor) {
        expandMnemonic(editor, AutoTextRegistry::instance(), [&editor](const wxString& text) {
            editor.insertText(text, wxNullFont, wxNullColour, false);
        });
    };
}

bool writeAutotextForHotkey(const wxKeyEvent& event)
{
    if (!hotkeyStore || !prefsStore)
        return false;
    // Numbers are tried from 0 upward, so when two autotext keys share one hotkey the lower number
    // wins.
    for (int n = 0; n < 10; ++n) {
        if (!hotkeyMatches(hotkeyStore->getString(Preferences::numberedKey(AUTOTEXTKEY_, n)), event))
            continue;
        auto* editor = dynamic_cast<LvRichTextCtrl*>(wxWindow::FindFocus());
        if (!editor)
            continue;
        editor->BeginBatchUndo("Add autotext");
        editor->insertText(prefsStore->getString(Preferences::numberedKey(AUTOTEXT_, n)), wxNullFont, wxNullColour,
                           false);
        editor->clearAltCode();
        editor->EndBatchUndo();
        return true;
    }
    return false;
}

void installStatisticsHooks(MediaDlg* media)
{
    editorHooks().keyTyped = [] { LvStatComputer::instance().onKey(); };
    LvStatComputer::MediaSource source;
    if (media) {
        // The callbacks hold a weak reference, so after the media window is destroyed they report
        // no media, position 0, length 0 and no priming. With a null media window the source is
        // handed on default-constructed.
        wxWeakRef<MediaDlg> window(media);
        source.hasMedia = [window] { return window && window->hasMedia(); };
        source.positionMs = [window] { return window ? window->getPosition() : 0; };
        source.lengthMs = [window] { return window ? window->getLength() : 0; };
        source.isPriming = [window] { return window && window->isPriming(); };
        source.setPriming = [window](bool on) {
            if (window)
                window->setPriming(on);
        };
    }
    LvStatComputer::instance().setMediaSource(std::move(source));
}
