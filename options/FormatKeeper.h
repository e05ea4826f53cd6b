#pragma once
// What the format settings do for the whole main window, whether or not the format page has been built
// yet: the fixed-page-width hotkey works wherever the focus is, and a new basic font or colour becomes
// the basic style of the editors at once while every one of them is empty. The format page itself only
// shows and stores the settings. GUI thread only.
#include <vector>

#include "core/GlobalEventCatcher.h"
#include "core/Preferences.h"

class LvRichTextCtrl;

class FormatKeeper : public PreferenceObserver, public GlobalEventCatcher {
public:
    FormatKeeper();
    ~FormatKeeper() override;
    FormatKeeper(const FormatKeeper&) = delete;
    FormatKeeper& operator=(const FormatKeeper&) = delete;

    void addEditor(LvRichTextCtrl* editor);
    void preferenceChanged(const wxString& key, int kind) override;
    bool onGlobalEvent(wxEvent& event) override;

private:
    void applyBasicStyle();

    std::vector<LvRichTextCtrl*> editors_;
};
