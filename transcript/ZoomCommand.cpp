/*
 * Carries out a stored zoom change on the panel: Do applies the new delta and Undo the old one.
 * Each is followed by a zero-size restyle of the runs and a hint naming the resulting step.
 */
#include "transcript/ZoomCommand.h"

#include "core/Stores.h"
#include "transcript/TextPanel.h"

ZoomCommand::ZoomCommand(TextPanel* panel, int oldDelta, int newDelta)
    : wxCommand(true, "ZOOM"), panel_(panel), oldDelta_(oldDelta), newDelta_(newDelta)
{
}

bool ZoomCommand::Do()
{
    apply(newDelta_);
    return true;
}

bool ZoomCommand::Undo()
{
    apply(oldDelta_);
    return true;
}

void ZoomCommand::apply(int delta)
{
    panel_->doZoom(delta, true);
    panel_->changeFontSize(0);
    panel_->MoveRight(0, 0);
    const int step = panel_->zoomStepOf(delta);
    wxString text = translationStore ? translationStore->getString("TEXT_ZOOM") : wxString();
    // Without a translation the hint falls back to "Zoom %d".
    if (text.empty())
        text = "Zoom %d";
    text.Replace("%d", wxString::Format("%d", step));
    panel_->showHint(text);
}
