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
    : wxCommand(true, "CONVERT_TIME_STAMP"), oldTemplate(oldT), newTemplate(newT)
{
}

void ConvertTimeStampCommand::addView(LvRichTextCtrl* view)
{
    if (view)
        views.push_back(view);
}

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
    setTemplate(newTemplate, offsetWasOn);
    if (!executed) {
        // With the offset off each rewritten stamp keeps exactly the time of the stamp it replaces.
        edits.clear();
        for (LvRichTextCtrl* view : views)
            edits.push_back(view->convertTimestamps(oldTemplate, 0));
    } else {
        for (size_t i = 0; i < views.size(); ++i)
            views[i]->reapplyStampEdits(edits[i]);
    }
    executed = true;
    finish(offsetWasOn);
    return true;
}

bool ConvertTimeStampCommand::Undo()
{
    bool offsetWasOn = false;
    setTemplate(oldTemplate, offsetWasOn);
    for (size_t i = views.size(); i-- > 0;)
        if (i < edits.size())
            views[i]->revertStampEdits(edits[i]);
    finish(offsetWasOn);
    return true;
}

RefreshTimestampOffsetCommand::RefreshTimestampOffsetCommand(bool oOn, long oMs, bool oNeg, bool nOn, long nMs,
                                                             bool nNeg, TimestampOffsetView* optionsPage)
    : wxCommand(true, "REFRESH_OFFSET"), page(optionsPage), oldOn(oOn), oldNegative(oNeg), newOn(nOn),
      newNegative(nNeg), oldMs(oMs), newMs(nMs)
{
}

void RefreshTimestampOffsetCommand::addView(LvRichTextCtrl* view)
{
    if (view)
        views.push_back(view);
}

void RefreshTimestampOffsetCommand::storeOffset(bool on, long ms, bool negative)
{
    if (page) {
        page->setOffset(on, ms, negative);
        return;
    }
    prefsStore->setBool(OFFSET_NEG, negative);
    prefsStore->setBool(OFFSET, on);
    prefsStore->setLong(OFFSET_TIME, ms);
}

bool RefreshTimestampOffsetCommand::Do()
{
    storeOffset(newOn, newMs, newNegative);
    if (!executed) {
        edits.clear();
        for (LvRichTextCtrl* view : views)
            edits.push_back(view->refreshOffset(oldOn, oldMs, oldNegative, 0));
    } else {
        for (size_t i = 0; i < views.size(); ++i)
            views[i]->reapplyStampEdits(edits[i]);
    }
    executed = true;
    afterRewrite();
    return true;
}

bool RefreshTimestampOffsetCommand::Undo()
{
    storeOffset(oldOn, oldMs, oldNegative);
    for (size_t i = views.size(); i-- > 0;)
        if (i < edits.size())
            views[i]->revertStampEdits(edits[i]);
    afterRewrite();
    return true;
}
