/*
 * Makes speaker renames and font changes undoable together with the text edits the panel makes in
 * reaction to them. On the first run, SpeakerEditRecorder temporarily swaps a private command
 * processor into the editor, so the panel's edits land there instead of in the shared history.
 * Later undo and redo replay those recorded edits and re-run the speaker change with the editor's
 * own undo suppressed. Old values are captured when a command is constructed.
 */
#include "transcript/SpeakerCommands.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/LvRichTextCtrl.h"

void SpeakerEditRecorder::record(LvRichTextCtrl* editor, const std::function<void()>& change)
{
    // Without an editor, nothing is recorded; edits_ stays empty, so undo and redo later do
    // nothing.
    if (!editor) {
        change();
        return;
    }
    // Each record starts a fresh processor, dropping any earlier record.
    edits_ = std::make_unique<wxCommandProcessor>();
    wxCommandProcessor* shared = editor->swapCommandProcessor(edits_.get());
    change();
    editor->swapCommandProcessor(shared);
}

void SpeakerEditRecorder::undo()
{
    if (!edits_)
        return;
    // The loop stops when an Undo fails, so a step that stays undoable cannot spin forever.
    while (edits_->CanUndo())
        if (!edits_->Undo())
            break;
}

void SpeakerEditRecorder::redo()
{
    if (!edits_)
        return;
    while (edits_->CanRedo())
        if (!edits_->Redo())
            break;
}

SpeakerCommandBase::SpeakerCommandBase(Speaker* changed, const wxString& name)
    : wxCommand(true, name), speaker(changed)
{
}

SpeakerCommandBase::~SpeakerCommandBase() = default;

void SpeakerCommandBase::speakerChanged(int event, Speaker* changed)
{
    // The commands are not registered as observers: speaker records live as long as the process, so
    // undo and redo still act on a speaker that has left the list. A holder that registers a command
    // makes it drop its speaker when the speaker leaves.
    if (event == 1 && changed == speaker)
        speaker = nullptr;
}

void SpeakerCommandBase::perform(const std::function<void()>& change, bool forward)
{
    LvRichTextCtrl* panel = transcriptCtrl;
    if (!executed) {
        recorder.record(panel, change);
        executed = true;
        return;
    }
    // The order reverses the first run, where the speaker changed first and the text reacted after
    // it. Undo takes back the text edits before restoring the old value; redo sets the new value
    // and then replays the edits.
    if (!forward)
        recorder.undo();
    // Without this, the panel's reaction to the repeated change would pile new steps onto the
    // history on top of the replayed record.
    if (panel)
        panel->BeginSuppressUndo();
    change();
    if (panel)
        panel->EndSuppressUndo();
    if (forward)
        recorder.redo();
}

RenameSpeakerCommand::RenameSpeakerCommand(Speaker* changed, const std::string& oldN, const std::string& newN)
    : SpeakerCommandBase(changed, "RENAME_SPEAKER"), oldName_(oldN), newName_(newN)
{
}

bool RenameSpeakerCommand::Do()
{
    // Returning true lets the processor keep the command as done even though nothing changed.
    if (!speaker)
        return true;
    perform([this] { speaker->setName(newName_); }, true);
    return true;
}

bool RenameSpeakerCommand::Undo()
{
    if (!speaker)
        return true;
    perform([this] { speaker->setName(oldName_); }, false);
    return true;
}

SpeakerFontCommand::SpeakerFontCommand(Speaker* changed, const wxFont& font, const wxColour& colour, bool applyToParagraph)
    : SpeakerCommandBase(changed, "CHANGE_SPEAKER_FONT"),
      oldFont_(changed ? changed->font() : wxFont()),
      oldFontColour_(changed ? changed->fontColour() : wxColour()),
      oldApplyToParagraph_(prefsStore->getBool(APPLY_FONT_TO_PARA)),
      newFont_(font),
      newFontColour_(colour),
      newApplyToParagraph_(applyToParagraph)
{
}

void SpeakerFontCommand::apply(const wxFont& font, const wxColour& colour, bool applyToParagraph)
{
    // The flag first, so that the panel's reaction to the font change already uses it.
    if (prefsStore->getBool(APPLY_FONT_TO_PARA) != applyToParagraph)
        prefsStore->setBool(APPLY_FONT_TO_PARA, applyToParagraph);
    // setFont sends event 6, which the panel answers by restyling the text.
    speaker->setFont(font, colour);
}

bool SpeakerFontCommand::Do()
{
    if (!speaker)
        return true;
    perform([this] { apply(newFont_, newFontColour_, newApplyToParagraph_); }, true);
    return true;
}

bool SpeakerFontCommand::Undo()
{
    if (!speaker)
        return true;
    perform([this] { apply(oldFont_, oldFontColour_, oldApplyToParagraph_); }, false);
    return true;
}
