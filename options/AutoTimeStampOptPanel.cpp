/*
 * Builds the automatic time-stamp page and runs its single button. On a press it passes the
 * transcript text and the recording length to the shared ParTimeManager, then calls the autowriter
 * that setTextPanel handed in. The button follows the two paragraph-stamp switches through the
 * observer that the constructor registers and the destructor removes.
 */
#include "options/AutoTimeStampOptPanel.h"

#include <wx/sizer.h>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/OptionUtil.h"
#include "player/MediaDlg.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/ParTimeManager.h"
#include "widgets/LvButton.h"

using OptionUtil::tr;

AutoTimeStampOptPanel::AutoTimeStampOptPanel(wxWindow* parent, MediaDlg* media)
    : OptionPanel(parent, wxID_ANY, wxString()), mediaDlg_(media)
{
    setTitle(tr("AUTOTIMESTAMP_PANEL_TITLE"));
    setHint(tr("OPTION_INFO_AUTOTIMESTAMPS"));
    calculateButton_ = new LvButton(this, kCalculateId, wxDefaultPosition, wxDefaultSize, tr("SET_CALCULATED_TIMESTAMPS"));
    calculateButton_->setWrapLabel(true);
    contentSizer()->Add(calculateButton_, 0, wxEXPAND | wxLEFT, 20);
    Bind(wxEVT_BUTTON, &AutoTimeStampOptPanel::onCalculate, this, kCalculateId);
    addNavigable(calculateButton_);
    Fit();
    // Observers are added only when a store exists; followSwitches then sets the button's first
    // state.
    if (prefsStore) {
        prefsStore->addObserver(this, TIMESTAMP_ON_PARASTART, false);
        prefsStore->addObserver(this, TIMESTAMP_ON_PARAEND, false);
    }
    followSwitches();
}

AutoTimeStampOptPanel::~AutoTimeStampOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void AutoTimeStampOptPanel::preferenceChanged(const wxString&, int)
{
    followSwitches();
}

void AutoTimeStampOptPanel::followSwitches()
{
    if (prefsStore)
        setButtonEnabled(prefsStore->getBool(TIMESTAMP_ON_PARASTART) || prefsStore->getBool(TIMESTAMP_ON_PARAEND));
}

void AutoTimeStampOptPanel::setTextPanel(LvRichTextCtrl* transcript, Autowriter autowrite)
{
    textPanel_ = transcript;
    autowrite_ = std::move(autowrite);
}

void AutoTimeStampOptPanel::setButtonEnabled(bool enable)
{
    calculateButton_->Enable(enable);
}

// Does nothing until setTextPanel has supplied a transcript. A missing media dialog, or a length
// of zero or less, is passed to analyse as -1.
void AutoTimeStampOptPanel::onCalculate(wxCommandEvent& event)
{
    if (event.GetId() != kCalculateId || !textPanel_)
        return;
    long length = mediaDlg_ ? mediaDlg_->getLength() : 0;
    if (length <= 0)
        length = -1;
    {
        auto estimator = ParTimeManager::instance();
        // analyse finishes before autowrite_ is called, so the autowriter writes from the table
        // this run has just built.
        estimator->analyse(textPanel_->GetValue().utf8_string(), static_cast<int>(length));
    }
    if (autowrite_)
        autowrite_();
}
