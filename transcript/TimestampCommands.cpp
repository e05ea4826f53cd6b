/*
 * Two undoable commands that change a stamp setting and rewrite the stamps of each editor added
 * beforehand. The first Do computes one set of edits per editor, in the order the editors were
 * added. A redo replays those edits, and Undo reverts them with the editors in reverse order. Both
 * commands finish by restoring text focus and repainting the main window, through hooks that may
 * be unset.
 */
#include "transcript/TimestampCommands.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"

namespace {

void afterRewrite()
{
    if (editorHooks().restoreTextFocus)
        editorHooks().restoreTextFocus();
    if (editorHooks().repaintMainWindow)
        editorHooks().repaintMainWindow();
}

}  // namespace

ConvertTimeStampCommand::ConvertTimeStampCommand(const wxString& oldT, const wxString& newT)
    : wxCommand(true, "CONVERT_TIME_STAMP"), oldTemplate_(oldT), newTemplate_(newT)
{
}

// Null views are skipped. The order of the adds fixes which edits belong to which editor.
void ConvertTimeStampCommand::addView(LvRichTextCtrl* view)
{
    if (view)
        views_.push_back(view);
}

// Remembers the current OFFSET so finish can put it back, then switches the offset off and stores
// the template.
void ConvertTimeStampCommand::setTemplate(const wxString& templ, bool& offsetWasOn)
{
    offsetWasOn = prefsStore->getBool(OFFSET);
    prefsStore->setBool(OFFSET, false);
    prefsStore->setString(TIMESTAMP_FORMAT, templ);
}

void ConvertTimeStampCommand::finish(bool offsetWasOn)
{
    prefsStore->setBool(OFFSET, offsetWasOn);
    afterRewrite();
}

bool ConvertTimeStampCommand::Do()
{
    bool offsetWasOn = false;
    setTemplate(newTemplate_, offsetWasOn);
    if (!executed_) {
        // With the offset off each rewritten stamp keeps exactly the time of the stamp it replaces.
        edits_.clear();
        for (LvRichTextCtrl* view : views_)
            edits_.push_back(view->convertTimestamps(oldTemplate_, 0));
    } else {
        // Redo replays the recorded edits instead of converting again, so it writes exactly what
        // the first Do wrote.
        for (size_t i = 0; i < views_.size(); ++i)
            views_[i]->reapplyStampEdits(edits_[i]);
    }
    executed_ = true;
    finish(offsetWasOn);
    return true;
}

bool ConvertTimeStampCommand::Undo()
{
    bool offsetWasOn = false;
    setTemplate(oldTemplate_, offsetWasOn);
    // Editors are reverted last-first. An editor without recorded edits, as before any Do, is
    // skipped.
    for (size_t i = views_.size(); i-- > 0;)
        if (i < edits_.size())
            views_[i]->revertStampEdits(edits_[i]);
    finish(offsetWasOn);
    return true;
}

RefreshTimestampOffsetCommand::RefreshTimestampOffsetCommand(bool oOn, long oMs, bool oNeg, bool nOn, long nMs,
                                                             bool nNeg, TimestampOffsetView* optionsPage)
    : wxCommand(true, "REFRESH_OFFSET"), page_(optionsPage), oldOn_(oOn), oldNegative_(oNeg), newOn_(nOn),
      newNegative_(nNeg), oldMs_(oMs), newMs_(nMs)
{
}

void RefreshTimestampOffsetCommand::addView(LvRichTextCtrl* view)
{
    if (view)
        views_.push_back(view);
}

// With an options page, the page stores the values; without one, the three keys are written
// directly.
void RefreshTimestampOffsetCommand::storeOffset(bool on, long ms, bool negative)
{
    if (page_) {
        page_->setOffset(on, ms, negative);
        return;
    }
    prefsStore->setBool(OFFSET_NEG, negative);
    prefsStore->setBool(OFFSET, on);
    prefsStore->setLong(OFFSET_TIME, ms);
}

bool RefreshTimestampOffsetCommand::Do()
{
    storeOffset(newOn_, newMs_, newNegative_);
    if (!executed_) {
        edits_.clear();
        for (LvRichTextCtrl* view : views_)
            edits_.push_back(view->refreshOffset(oldOn_, oldMs_, oldNegative_, 0));
    } else {
        for (size_t i = 0; i < views_.size(); ++i)
            views_[i]->reapplyStampEdits(edits_[i]);
    }
    executed_ = true;
    afterRewrite();
    return true;
}

bool RefreshTimestampOffsetCommand::Undo()
{
    storeOffset(oldOn_, oldMs_, oldNegative_);
    for (size_t i = views_.size(); i-- > 0;)
        if (i < edits_.size())
            views_[i]->revertStampEdits(edits_[i]);
    afterRewrite();
    return true;
}
