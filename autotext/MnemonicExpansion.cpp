#include "autotext/MnemonicExpansion.h"

#include <algorithm>

#include <wx/richtext/richtextctrl.h>

#include "autotext/AutoTextRegistry.h"
#include "core/Stores.h"

namespace {

void submitCaretAction(wxRichTextCtrl& ctrl, const wxString& name)
{
    auto* action = new wxRichTextAction(nullptr, name, wxRICHTEXT_CHANGE_STYLE, &ctrl.GetBuffer(),
                                        ctrl.GetFocusObject(), &ctrl);
    const long caret = ctrl.GetCaretPosition();
    action->SetPosition(caret);
    // The step changes nothing but the caret: its range names the character at the caret, so that only
    // that paragraph is laid out again (the default range starts at the beginning of the text, and the
    // whole text would be laid out again from there).
    const long at = std::max(0L, caret);
    action->SetRange(wxRichTextRange(at, at));
    ctrl.GetBuffer().SubmitAction(action);
}

wxString translated(const char* key)
{
    return translationStore ? translationStore->getString(key) : wxString();
}

}  // namespace

bool isMnemonicSeparator(wxUniChar c)
{
    const wxUint32 v = c.GetValue();
    if (v == ' ' || (v >= '\t' && v <= '\r'))
        return true;
    return v > ' ' && v < 127 && !((v >= '0' && v <= '9') || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z'));
}

bool mnemonicWordAtCaret(wxRichTextCtrl& ctrl, long& start, long& end, bool& afterSeparator)
{
    const long caret = ctrl.GetCaretPosition();
    if (caret < 0)
        return false;
    const long from = std::max(0L, caret - kMaxMnemonicLength);
    const wxString before = ctrl.GetRange(from, caret + 1);  // up to the character before the insertion point
    if (before.empty())
        return false;
    afterSeparator = isMnemonicSeparator(before.Last());
    long i = long(before.length()) - (afterSeparator ? 1 : 0);
    end = from + i;
    while (i > 0 && !isMnemonicSeparator(before[size_t(i - 1)]))
        --i;
    start = from + i;
    return end > start;
}

bool expandMnemonic(wxRichTextCtrl& ctrl, const AutoTextRegistry& registry,
                    const std::function<void(const wxString& text)>& write)
{
    long start = 0, end = 0;
    bool afterSeparator = false;
    if (!mnemonicWordAtCaret(ctrl, start, end, afterSeparator))
        return false;
    const wxString word = ctrl.GetRange(start, end);
    if (!registry.hasMnemonic(word))
        return false;
    const wxString text = registry.textFor(word);

    // Frozen, the editor lays the changed paragraph out once, at the end, instead of after each step
    // (the caret steps of the undo batch would each lay it out and repaint).
    ctrl.Freeze();
    ctrl.BeginBatchUndo(translated("ACTION_REPLACE_MNEMONIC"));
    submitCaretAction(ctrl, translated("ACTION_SET_CARET"));
    ctrl.Delete(wxRichTextRange(start, end));  // the public range ends after its last character
    ctrl.SetCaretPosition(start - 1);
    if (!text.empty())
        write(text);
    if (afterSeparator)
        ctrl.MoveRight(1);
    submitCaretAction(ctrl, translated("ACTION_SET_CARET"));
    ctrl.EndBatchUndo();
    ctrl.Thaw();
    return true;
}
