#pragma once
// Small helpers shared by the option pages.
#include <wx/string.h>

class wxCommand;
class LvRichTextCtrl;

namespace OptionUtil {

// The translated text of a key (empty without a translation store).
wxString tr(const wxString& key);
// Runs an undoable command through the editors' shared command processor (the transcript's when it
// exists), so that one undo takes it back; without any processor it is done once and dropped.
void submitCommand(wxCommand* command, LvRichTextCtrl* editor = nullptr);

}  // namespace OptionUtil
