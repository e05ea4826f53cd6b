#pragma once
// Undoable changes of the time-stamp template and of the time offset. Each changes the setting and
// rewrites the stamps of the editors it was given; one undo takes back both. The rewrites record their
// replacements, so undo restores the text exactly as it was and redo writes exactly what Do wrote.
#include <vector>

#include <wx/cmdproc.h>

#include "transcript/LvRichTextCtrl.h"

// What shows the offset to the user (the time-stamp options page): it shows the values and stores
// them as OFFSET_NEG, OFFSET and OFFSET_TIME.
class TimestampOffsetView {
public:
    virtual ~TimestampOffsetView() = default;
    virtual void setOffset(bool on, long ms, bool negative) = 0;
};

class ConvertTimeStampCommand : public wxCommand {
public:
    ConvertTimeStampCommand(const wxString& oldTemplate, const wxString& newTemplate);
    void addView(LvRichTextCtrl* view);
    bool Do() override;
    bool Undo() override;

private:
    void setTemplate(const wxString& templ, bool& offsetWasOn);
    void finish(bool offsetWasOn);

    std::vector<LvRichTextCtrl*> views_;
    std::vector<StampEdits> edits_;
    wxString oldTemplate_;
    wxString newTemplate_;
    bool executed_ = false;
};

class RefreshTimestampOffsetCommand : public wxCommand {
public:
    // page: null stores the offset in the preference store directly.
    RefreshTimestampOffsetCommand(bool oldOn, long oldMs, bool oldNegative, bool newOn, long newMs, bool newNegative,
                                  TimestampOffsetView* page);
    void addView(LvRichTextCtrl* view);
    bool Do() override;
    bool Undo() override;

private:
    void storeOffset(bool on, long ms, bool negative);

    std::vector<LvRichTextCtrl*> views_;
    std::vector<StampEdits> edits_;
    TimestampOffsetView* page_;
    bool oldOn_, oldNegative_, newOn_, newNegative_;
    long oldMs_, newMs_;
    bool executed_ = false;
};
