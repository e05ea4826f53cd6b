#pragma once
// Undoable speaker changes: a new name and a new font. The transcript panel answers the speaker's
// events by editing the transcript (the name written into the speaker's paragraphs, the speaker's text
// re-styled); those edits are collected while the command is first done and are undone and redone
// with it, so that one undo step takes back the speaker change and the text together.
// Creators submit the commands to the shared command processor.
#include <memory>
#include <string>

#include <wx/cmdproc.h>
#include <wx/colour.h>
#include <wx/font.h>

#include "transcript/SpeakerRegistry.h"

class LvRichTextCtrl;

// The transcript's edits made in reaction to one speaker change.
class SpeakerEditRecorder {
public:
    // Runs the change with the editor's undo steps collected here instead of the shared history.
    void record(LvRichTextCtrl* editor, const std::function<void()>& change);
    void undo();
    void redo();

private:
    std::unique_ptr<wxCommandProcessor> edits_;
};

class SpeakerCommandBase : public wxCommand, public SpeakerObserver {
public:
    SpeakerCommandBase(Speaker* speaker, const wxString& name);
    ~SpeakerCommandBase() override;
    void speakerChanged(int event, Speaker* changed) override;

protected:
    // Runs the speaker change: the first time with the transcript's reaction recorded, later with the
    // transcript's undo suppressed (its edits are redone from the record).
    void perform(const std::function<void()>& change, bool forward);

    Speaker* speaker;
    bool executed = false;
    SpeakerEditRecorder recorder;
};

class RenameSpeakerCommand : public SpeakerCommandBase {
public:
    RenameSpeakerCommand(Speaker* speaker, const std::string& oldName, const std::string& newName);
    bool Do() override;
    bool Undo() override;

private:
    std::string oldName_;
    std::string newName_;
};

class SpeakerFontCommand : public SpeakerCommandBase {
public:
    SpeakerFontCommand(Speaker* speaker, const wxFont& newFont, const wxColour& newFontColour, bool newApplyToParagraph);
    bool Do() override;
    bool Undo() override;

private:
    void apply(const wxFont& font, const wxColour& colour, bool applyToParagraph);

    wxFont oldFont_;
    wxColour oldFontColour_;
    bool oldApplyToParagraph_;
    wxFont newFont_;
    wxColour newFontColour_;
    bool newApplyToParagraph_;
};
