#pragma once
// Autotext expansion in a rich-text editor: when the word that ends at the caret is a mnemonic, it is
// replaced by the entry's text in one undo step. The editor calls this (through the hook the main
// window installs) after a typed space or ASCII punctuation character and on Enter, before the new
// paragraph is made.
#include <functional>

#include <wx/string.h>

class AutoTextRegistry;
class wxRichTextCtrl;

// Word separators: ASCII white space and ASCII punctuation (printable, neither letter, digit nor space).
bool isMnemonicSeparator(wxUniChar c);

// The word [start, end) that ends at the insertion point, or just before the separator typed last.
// Returns false when there is no word. Reads at most kMaxMnemonicLength characters.
constexpr int kMaxMnemonicLength = 256;
bool mnemonicWordAtCaret(wxRichTextCtrl& ctrl, long& start, long& end, bool& afterSeparator);

// Expands the word at the caret if it is a mnemonic of the registry. The text is written with `write`
// (the editor's writer, which takes the style at the caret, acts on its placeholders and drops an
// annotation after "<--"). The undo batch holds a caret action before and after the change, so that
// Undo puts the caret back where it was and Redo after the text. Returns true when it expanded.
bool expandMnemonic(wxRichTextCtrl& ctrl, const AutoTextRegistry& registry,
                    const std::function<void(const wxString& text)>& write);
