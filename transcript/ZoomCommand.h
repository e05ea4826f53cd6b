#pragma once
// A change of the transcript's text zoom as an undoable command on the shared command processor, so
// that zooms take their place in the one undo history beside the text edits. Each time it is applied
// (do, undo, redo) the panel shows a short hint with the zoom step now in force.
#include <wx/cmdproc.h>

class TextPanel;

class ZoomCommand : public wxCommand {
public:
    ZoomCommand(TextPanel* panel, int oldDelta, int newDelta);
    bool Do() override;
    bool Undo() override;

private:
    void apply(int delta);

    TextPanel* panel_;
    int oldDelta_;
    int newDelta_;
};
