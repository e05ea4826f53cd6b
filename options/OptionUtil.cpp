/*
 * Forwards translation to DialogStores and sends option commands through a command processor, so
 * they join the undo history.
 */
#include "options/OptionUtil.h"

#include <wx/cmdproc.h>

#include "transcript/LvRichTextCtrl.h"
#include "widgets/dialogs/DialogStores.h"

namespace OptionUtil {

wxString tr(const wxString& key)
{
    return DialogStores::tr(key);
}

void submitCommand(wxCommand* command, LvRichTextCtrl* editor)
{
    if (!editor)
        editor = transcriptCtrl;
    // A null editor falls back to the transcript, and no editor at all to sharedCommandProcessor.
    wxCommandProcessor* processor = editor ? editor->GetCommandProcessor() : sharedCommandProcessor;
    if (processor) {
        processor->Submit(command, true);
        return;
    }
    command->Do();
    delete command;
}

}  // namespace OptionUtil
