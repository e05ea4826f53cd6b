#pragma once
// The automatic time-stamp page: one button that estimates the time of every paragraph of the
// transcript (from its stamps, words and pauses and the recording's length) and writes the missing
// paragraph stamps, as the paragraph switches of the time-stamp page select, in one undo step. The
// button is enabled while at least one of those switches is on, as the store holds them. GUI thread only.
#include <functional>

#include "core/Preferences.h"
#include "options/OptionPanel.h"

class LvButton;
class LvRichTextCtrl;
class MediaDlg;

class AutoTimeStampOptPanel : public OptionPanel, public PreferenceObserver {
public:
    static constexpr int kCalculateId = 115;
    // Writes the missing paragraph stamps from the estimator's current table (the transcript panel's
    // own operation, handed over by the main window).
    using Autowriter = std::function<void()>;

    AutoTimeStampOptPanel(wxWindow* parent, MediaDlg* media);
    ~AutoTimeStampOptPanel() override;

    void setTextPanel(LvRichTextCtrl* transcript, Autowriter autowrite);
    void setButtonEnabled(bool enable);
    LvButton* calculateButton() const { return calculateButton_; }
    void preferenceChanged(const wxString& key, int kind) override;

private:
    void onCalculate(wxCommandEvent& event);
    void followSwitches();

    LvButton* calculateButton_ = nullptr;
    MediaDlg* mediaDlg_ = nullptr;
    LvRichTextCtrl* textPanel_ = nullptr;
    Autowriter autowrite_;
};
