#pragma once
// The time-stamp page: the paragraph-start and paragraph-end stamp switches, the time offset added to
// or subtracted from every stamp, and the stamp template with a button for the standard one. A new
// template or offset can rewrite the stamps already written: the user is asked, and Yes runs one
// undoable command over both editors. An offset that would make a written stamp negative is refused
// and not stored. GUI thread only.
#include <vector>

#include "core/Preferences.h"
#include "options/OptionPanel.h"
#include "transcript/TimestampCommands.h"

class AutoTimeStampOptPanel;
class DropDownCtrl;
class FocusGroup;
class LvButton;
class LvCheckBox;
class LvLabel;
class LvNumberCtrl;
class LvRichTextCtrl;
class LvSpinner;
class LvTextCtrl;

class TimeStampOptPanel : public OptionPanel, public PreferenceObserver, public TimestampOffsetView {
public:
    enum Ids {
        TEMPLATE_ID = 111,
        STANDARD_ID = 112,
        PARA_START_ID = 113,
        PARA_END_ID = 114,
        OFFSET_ID = 168,
        DIRECTION_ID = 169,
        SPINNER_ID = 170
    };
    static constexpr const char* kStandardTemplate = "#HH:MM:SS-m#";

    TimeStampOptPanel(wxWindow* parent, AutoTimeStampOptPanel* autoPage);
    ~TimeStampOptPanel() override;

    void addTextCtrl(LvRichTextCtrl* ctrl);
    // Shows the offset and stores it (OFFSET_NEG, OFFSET, OFFSET_TIME); posts no event.
    void setOffset(bool on, long ms, bool subtract) override;
    void preferenceChanged(const wxString& key, int kind) override;

    // What the four offset fields show for a time: hours (whole, not wrapped), minutes, seconds, tenths.
    struct OffsetParts {
        long hours, minutes, seconds, tenths;
    };
    static OffsetParts splitOffset(long ms);
    static long joinOffset(long hours, long minutes, long seconds, long tenths);
    // The earliest stamp after taking the old offset off and putting the new one on.
    static long shiftedStamp(long smallest, bool oldOn, long oldMs, bool oldSubtract, bool newOn, long newMs,
                             bool newSubtract);

    LvTextCtrl* templateField() const { return templateField_; }
    LvCheckBox* paraStartCheck() const { return paraStartCheck_; }
    LvCheckBox* paraEndCheck() const { return paraEndCheck_; }
    LvCheckBox* offsetCheck() const { return offsetCheck_; }
    DropDownCtrl* directionChoice() const { return directionChoice_; }
    LvNumberCtrl* hoursField() const { return hoursField_; }
    LvNumberCtrl* minutesField() const { return minutesField_; }
    LvNumberCtrl* secondsField() const { return secondsField_; }
    LvNumberCtrl* tenthsField() const { return tenthsField_; }

private:
    void onSettingChanged(wxCommandEvent& event);
    void onTemplateChanged();
    void onOffsetChanged(wxCommandEvent& event);
    void onSpinnerClick(wxCommandEvent& event);
    void onOffsetFieldFocus(wxEvent& event);
    void setStandardTemplate();
    void enableOffsetControls(bool on);
    void colourSeparators(bool on);
    void showOffsetTime(long ms);
    bool anyTimestamps() const;

    AutoTimeStampOptPanel* autoTimestampPage_ = nullptr;
    std::vector<LvRichTextCtrl*> textCtrls_;
    LvTextCtrl* templateField_ = nullptr;
    LvButton* standardButton_ = nullptr;
    LvCheckBox* paraStartCheck_ = nullptr;
    LvCheckBox* paraEndCheck_ = nullptr;
    LvCheckBox* offsetCheck_ = nullptr;
    DropDownCtrl* directionChoice_ = nullptr;
    LvNumberCtrl* tenthsField_ = nullptr;
    LvNumberCtrl* secondsField_ = nullptr;
    LvNumberCtrl* minutesField_ = nullptr;
    LvNumberCtrl* hoursField_ = nullptr;
    LvLabel* separatorLabels_[3] = {};
    wxPanel* separatorPanels_[3] = {};
    LvSpinner* offsetSpinner_ = nullptr;
    FocusGroup* focusGroup_ = nullptr;
    wxString addText_;
    wxString subtractText_;
};
