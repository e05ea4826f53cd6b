/*
 * Runs the time stamps page: switches for stamps at paragraph start and end, an optional offset
 * typed as hours, minutes, seconds and tenths with an add or subtract choice, and the stamp
 * template. Each control writes its preference when it changes, and preferenceChanged copies
 * stored values back into the controls, so the page and the store follow each other both ways. If
 * the template or offset changes while any text control given through addTextCtrl holds stamps,
 * the user is asked whether to rewrite them, and a command carrying the old and new settings is
 * submitted over all those controls. An offset change that would push the earliest stamp below
 * zero is refused, and the offset stored before it comes back.
 */
#include "options/TimeStampOptPanel.h"

#include <algorithm>

#include <wx/log.h>
#include <wx/sizer.h>

#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/AutoTimeStampOptPanel.h"
#include "options/OptionUtil.h"
#include "transcript/LvRichTextCtrl.h"
#include "widgets/KeyNavable.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvSpinner.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/WidgetEvents.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

// Negative input counts as zero, hours have no upper bound here and the last two digits of the
// milliseconds are dropped: 3723456 ms splits into 1 h, 2 min, 3 s and 4 tenths.
TimeStampOptPanel::OffsetParts TimeStampOptPanel::splitOffset(long ms)
{
    if (ms < 0)
        ms = 0;
    return {ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60, (ms % 1000) / 100};
}

// Inverse of splitOffset apart from the dropped hundredths: 1 h, 2 min, 3 s, 4 tenths join to
// 3723400 ms.
long TimeStampOptPanel::joinOffset(long hours, long minutes, long seconds, long tenths)
{
    return hours * 3600000L + minutes * 60000L + seconds * 1000L + tenths * 100L;
}

// Takes the old signed offset out of a stamp and puts the new one in. With smallest 5000, an old
// +2000 in force and a new subtracted 8000, the result is 5000 - 2000 - 8000 = -5000, which
// onOffsetChanged refuses.
long TimeStampOptPanel::shiftedStamp(long smallest, bool oldOn, long oldMs, bool oldSubtract, bool newOn, long newMs,
                                     bool newSubtract)
{
    const long oldPart = oldOn ? (oldSubtract ? -oldMs : oldMs) : 0;
    const long newPart = newOn ? (newSubtract ? -newMs : newMs) : 0;
    return smallest - oldPart + newPart;
}

TimeStampOptPanel::TimeStampOptPanel(wxWindow* parent, AutoTimeStampOptPanel* autoPage)
    : OptionPanel(parent, wxID_ANY, wxString()), autoTimestampPage_(autoPage)
{
    setTitle(tr("TIMESTAMP_PANEL_TITLE"));
    setHint(tr("OPTION_INFO_TIMESTAMPS"));
    const Preferences* prefs = prefsStore;

    // Without a preference store the template starts empty and every switch starts off.
    templateField_ = new LvTextCtrl(this, TEMPLATE_ID, prefs ? prefs->getString(TIMESTAMP_FORMAT) : wxString(), -1, 24,
                                    *wxWHITE);
    standardButton_ = new LvButton(this, STANDARD_ID, wxDefaultPosition, wxSize(108, -1), tr("TO_STANDARD"));

    paraStartCheck_ = new LvCheckBox(this, PARA_START_ID, tr("TIMESTAMP_PARA_START_LABEL"), 0, 0);
    paraStartCheck_->setValue(prefs && prefs->getBool(TIMESTAMP_ON_PARASTART));
    paraEndCheck_ = new LvCheckBox(this, PARA_END_ID, tr("TIMESTAMP_PARA_END_LABEL"), 0, 0);
    paraEndCheck_->setValue(prefs && prefs->getBool(TIMESTAMP_ON_PARAEND));
    offsetCheck_ = new LvCheckBox(this, OFFSET_ID, tr("TIMESTAMP_OFFSET_LABEL"), 0, 0);

    addText_ = tr("ADD");
    // These two strings are both the choices and the values compared later, so the direction is
    // read back from the text the choice shows.
    subtractText_ = tr("SUBSTRACT");
    wxArrayString choices;
    choices.Add(addText_);
    choices.Add(subtractText_);
    const bool negative = prefs && prefs->getBool(OFFSET_NEG);
    directionChoice_ = new DropDownCtrl(this, DIRECTION_ID, negative ? subtractText_ : addText_, choices,
                                        wxDefaultPosition, wxSize(108, 24));

    offsetCheck_->setValue(prefs && prefs->getBool(OFFSET));
    const long ms = prefs ? prefs->getLong(OFFSET_TIME) : 0;

    // The four number fields share OFFSET_ID with the offset check box and the focus group, so one
    // binding per event type sends them all to onOffsetChanged.
    tenthsField_ = new LvNumberCtrl(this, OFFSET_ID, 0, 18, 24);
    // Ranges: tenths 0 to 9, seconds and minutes 0 to 59, hours 0 to 99.
    tenthsField_->setRange(0, 9);
    tenthsField_->setFormat("%d");
    secondsField_ = new LvNumberCtrl(this, OFFSET_ID, 0, 18, 24);
    secondsField_->setRange(0, 59);
    minutesField_ = new LvNumberCtrl(this, OFFSET_ID, 0, 18, 24);
    minutesField_->setRange(0, 59);
    hoursField_ = new LvNumberCtrl(this, OFFSET_ID, 0, 18, 24);
    hoursField_->setRange(0, 99);
    for (LvNumberCtrl* f : {tenthsField_, secondsField_, minutesField_})
        f->setInnerBorder(0);
    // Needs all four fields to exist.
    showOffsetTime(ms);

    // Its leave event, bound below under OFFSET_ID, is what commits typed offset values.
    focusGroup_ = new FocusGroup(this, OFFSET_ID);
    for (LvNumberCtrl* f : {tenthsField_, secondsField_, minutesField_, hoursField_})
        focusGroup_->addWindow(f);

    // The spinner starts on the tenths field; onOffsetFieldFocus and onSpinnerClick move it to
    // another field.
    offsetSpinner_ = new LvSpinner(this, SPINNER_ID, tenthsField_);

    // Layout.
    wxBoxSizer* column = contentSizer();
    column->Add(paraStartCheck_, 0, wxEXPAND);
    column->Add(7, 7);
    column->Add(paraEndCheck_, 0, wxEXPAND);
    column->Add(7, 7);
    column->Add(offsetCheck_, 0, wxEXPAND);
    column->Add(7, 7);

    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    // Colons sit after hours and minutes, a dash before tenths: 01:02:03-4.
    const char* separators[3] = {":", ":", "-"};
    LvNumberCtrl* fields[4] = {hoursField_, minutesField_, secondsField_, tenthsField_};
    for (int i = 0; i < 4; ++i) {
        fields[i]->SetMinSize(wxSize(18, 24));
        // Only the hours field may stretch; the others keep their minimum width.
        timeRow->Add(fields[i], i == 0 ? 1 : 0, wxFIXED_MINSIZE);
        if (i < 3) {
            separatorPanels_[i] = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxTAB_TRAVERSAL | wxNO_BORDER);
            separatorLabels_[i] = new LvLabel(separatorPanels_[i], separators[i]);
            auto* s = new wxBoxSizer(wxHORIZONTAL);
            s->Add(separatorLabels_[i], 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 1);
            separatorPanels_[i]->SetSizer(s);
            timeRow->Add(separatorPanels_[i], 0, wxEXPAND);
        }
    }
    timeRow->Add(offsetSpinner_, 0, wxFIXED_MINSIZE);
    auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
    offsetRow->Add(timeRow, 1, wxEXPAND | wxFIXED_MINSIZE);
    offsetRow->Add(4, 4);
    directionChoice_->SetMinSize(wxSize(108, 24));
    offsetRow->Add(directionChoice_, 0, wxFIXED_MINSIZE);
    column->Add(offsetRow, 0, wxEXPAND | wxLEFT, 20);
    column->Add(14, 14);
    column->Add(new LvLabel(this, tr("TIMESTAMP_FORMAT_LABEL")), 0, wxEXPAND | wxLEFT, 20);
    column->Add(7, 7);
    auto* templateRow = new wxBoxSizer(wxHORIZONTAL);
    templateRow->Add(templateField_, 1, wxEXPAND);
    templateRow->Add(4, 4);
    templateRow->Add(standardButton_, 0);
    column->Add(templateRow, 0, wxEXPAND | wxLEFT, 20);

    // Events.
    Bind(wxEVT_TEXT_ENTER, &TimeStampOptPanel::onSettingChanged, this, TEMPLATE_ID);
    Bind(wxEVT_BUTTON, &TimeStampOptPanel::onSettingChanged, this, STANDARD_ID);
    Bind(wxEVT_CHECKBOX, &TimeStampOptPanel::onSettingChanged, this, PARA_START_ID);
    Bind(wxEVT_CHECKBOX, &TimeStampOptPanel::onSettingChanged, this, PARA_END_ID);
    Bind(wxEVT_CHECKBOX, &TimeStampOptPanel::onOffsetChanged, this, OFFSET_ID);
    Bind(EVT_FOCUS_GROUP_LEAVE, &TimeStampOptPanel::onOffsetChanged, this, OFFSET_ID);
    // The direction choice reports a new selection as a text event.
    Bind(wxEVT_TEXT, &TimeStampOptPanel::onOffsetChanged, this, DIRECTION_ID);
    offsetSpinner_->Bind(wxEVT_BUTTON, &TimeStampOptPanel::onSpinnerClick, this, LvSpinner::UP_ID);
    offsetSpinner_->Bind(wxEVT_BUTTON, &TimeStampOptPanel::onSpinnerClick, this, LvSpinner::DOWN_ID);
    // Each field's child focus events tell onOffsetFieldFocus where the spinner should act.
    for (LvNumberCtrl* f : fields)
        f->Bind(wxEVT_CHILD_FOCUS, &TimeStampOptPanel::onOffsetFieldFocus, this);

    // The offset controls start enabled or greyed according to the stored switch.
    enableOffsetControls(offsetCheck_->getValue());
    if (prefsStore) {
        // Observes each of the six keys this page writes.
        for (const wxString& key : {TIMESTAMP_FORMAT, TIMESTAMP_ON_PARASTART, TIMESTAMP_ON_PARAEND, OFFSET, OFFSET_NEG,
                                    OFFSET_TIME})
            prefsStore->addObserver(this, key, false);
    }
    addChildNavigable(paraStartCheck_);
    addChildNavigable(paraEndCheck_);
    addChildNavigable(offsetCheck_);
    for (LvNumberCtrl* f : fields)
        addNavigable(f);
    addNavigable(directionChoice_->getTextCtrl());
    addNavigable(templateField_);
    addNavigable(standardButton_);
    Fit();
}

TimeStampOptPanel::~TimeStampOptPanel()
{
    // Leaves the store before the panel goes, so no notice reaches a destroyed page.
    if (prefsStore)
        prefsStore->removeObserver(this);
    // The focus group is owned here and deleted by hand.
    delete focusGroup_;
}

void TimeStampOptPanel::addTextCtrl(LvRichTextCtrl* ctrl)
{
    // Registered controls are searched for stamps and handed to every rewrite command.
    textCtrls_.push_back(ctrl);
}

bool TimeStampOptPanel::anyTimestamps() const
{
    // False when no control is registered.
    return std::any_of(textCtrls_.begin(), textCtrls_.end(), [](LvRichTextCtrl* c) { return c->hasTimestamps(); });
}

void TimeStampOptPanel::showOffsetTime(long ms)
{
    const OffsetParts parts = splitOffset(ms);
    tenthsField_->setValue(static_cast<int>(parts.tenths));
    secondsField_->setValue(static_cast<int>(parts.seconds));
    minutesField_->setValue(static_cast<int>(parts.minutes));
    // Hours are capped before the cast so that a huge stored offset still fits an int.
    hoursField_->setValue(static_cast<int>(std::min<long>(parts.hours, 1000000)));
}

void TimeStampOptPanel::onSettingChanged(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case TEMPLATE_ID:
        onTemplateChanged();
        break;
    case STANDARD_ID:
        setStandardTemplate();
        break;
    case PARA_START_ID:
    case PARA_END_ID: {
        if (prefsStore) {
            // Stores the switch that sent the event.
            if (event.GetId() == PARA_START_ID)
                prefsStore->setBool(TIMESTAMP_ON_PARASTART, paraStartCheck_->getValue());
            else
                prefsStore->setBool(TIMESTAMP_ON_PARAEND, paraEndCheck_->getValue());
        }
        if (autoTimestampPage_)
            autoTimestampPage_->setButtonEnabled(paraStartCheck_->getValue() || paraEndCheck_->getValue());
        break;
    }
    default:
        // Other ids pass on.
        event.Skip();
        break;
    }
}

void TimeStampOptPanel::onTemplateChanged()
{
    if (!prefsStore)
        return;
    wxLogDebug("TIMESTAMP FORMAT CHANGED");
    const wxString newTemplate = templateField_->getTextField()->GetValue();
    const wxString oldTemplate = prefsStore->getString(TIMESTAMP_FORMAT);
    if (newTemplate == oldTemplate)
        return;
    // An empty template, or one with no time field, puts the stored text back and shows a message,
    // changing nothing in the store.
    if (newTemplate.empty() || !CommonUtil::hasTimeField(newTemplate)) {
        templateField_->getTextField()->SetValue(oldTemplate);
        MessageDlg* box = MessageDlg::createOkOnMainFrame(tr("TIMESTAMP_FORMAT_MUST_BE_MEANINGFUL"));
        box->showModal();
        box->Destroy();
        return;
    }
    // The new template is stored before the question, so it holds whichever answer is given; Yes
    // also converts the stamps already written.
    if (anyTimestamps()) {
        MessageDlg* box = MessageDlg::createYesNoOnMainFrame(tr("UPDATE_TIMESTAMPS"));
        prefsStore->setString(TIMESTAMP_FORMAT, newTemplate);
        if (box->showModal() == MessageDlg::ID_YES) {
            // The command stores the template itself; it finds the old stamps under the old template.
            auto* command = new ConvertTimeStampCommand(oldTemplate, newTemplate);
            for (LvRichTextCtrl* ctrl : textCtrls_)
                command->addView(ctrl);
            // Commands are submitted only when anyTimestamps() is true, which needs at least one
            // control, so front() exists here.
            OptionUtil::submitCommand(command, textCtrls_.front());
        }
        box->Destroy();
        return;
    }
    // With no stamps to convert the template is only stored.
    prefsStore->setString(TIMESTAMP_FORMAT, newTemplate);
}

void TimeStampOptPanel::setStandardTemplate()
{
    templateField_->setValue(kStandardTemplate);
    wxCommandEvent notice(wxEVT_TEXT_ENTER, TEMPLATE_ID);
    notice.SetEventObject(templateField_);
    // Queued rather than handled at once, so the standard template passes through
    // onTemplateChanged with its checks and questions once this handler has returned.
    GetEventHandler()->AddPendingEvent(notice);
}

void TimeStampOptPanel::enableOffsetControls(bool on)
{
    tenthsField_->Enable(on);
    directionChoice_->Enable(on);
    secondsField_->Enable(on);
    minutesField_->Enable(on);
    hoursField_->Enable(on);
    offsetSpinner_->Enable(on);
    colourSeparators(on);
}

void TimeStampOptPanel::colourSeparators(bool on)
{
    for (int i = 0; i < 3; ++i) {
        // When disabled, panel and label get the same grey, so the separators fade into the
        // background.
        separatorPanels_[i]->SetBackgroundColour(on ? wxColour(255, 255, 255) : wxColour(200, 200, 200));
        separatorLabels_[i]->SetForegroundColour(on ? wxColour(29, 29, 29) : wxColour(200, 200, 200));
        separatorPanels_[i]->Refresh();
    }
    GuiUtil::relayoutParents(this, 2);
}

void TimeStampOptPanel::onOffsetChanged(wxCommandEvent&)
{
    if (!prefsStore)
        return;
    // The controls follow the check box at once, even if the change is refused below; setOffset
    // then resets them.
    enableOffsetControls(offsetCheck_->getValue());
    const bool oldSubtract = prefsStore->getBool(OFFSET_NEG);
    const bool oldOn = prefsStore->getBool(OFFSET);
    const long oldMs = prefsStore->getLong(OFFSET_TIME);
    const bool newSubtract = directionChoice_->getValue() == subtractText_;
    const bool newOn = offsetCheck_->getValue();
    const long newMs = joinOffset(hoursField_->getValue(), minutesField_->getValue(), secondsField_->getValue(),
                                  tenthsField_->getValue());
    // Switching on or off counts only with a non-zero time: turning off an offset of 0 ms changes
    // nothing. A different time or direction counts even while the switch is off.
    const bool changed = (oldOn != newOn && newMs != 0) || oldMs != newMs || oldSubtract != newSubtract;
    const bool rewrite = changed && anyTimestamps();
    if (rewrite) {
        // Earliest stamp across all controls, skipping negative answers; stays -1 if none is
        // found.
        long smallest = -1;
        for (LvRichTextCtrl* ctrl : textCtrls_) {
            const long s = ctrl->smallestTimestamp();
            if (s >= 0 && (smallest < 0 || s < smallest))
                smallest = s;
        }
        if (shiftedStamp(smallest, oldOn, oldMs, oldSubtract, newOn, newMs, newSubtract) < 0) {
            // Refused: the offset in force stays, and the controls show it again.
            MessageDlg::showMessageOnMainFrame(tr("CAN_NOT_UPDATE_OFFSET"), wxString());
            // Writes the old settings back to the store and the controls.
            setOffset(oldOn, oldMs, oldSubtract);
            return;
        }
    }
    // Stored before the question, one key after another; preferenceChanged handles each key as its
    // notice arrives.
    prefsStore->setBool(OFFSET_NEG, newSubtract);
    prefsStore->setBool(OFFSET, newOn);
    prefsStore->setLong(OFFSET_TIME, newMs);
    // Without a change or without stamps nothing is rewritten and no question is asked.
    if (!rewrite)
        return;
    MessageDlg* box = MessageDlg::createYesNoOnMainFrame(tr("UPDATE_OFFSET"));
    if (box->showModal() == MessageDlg::ID_YES) {
        auto* command = new RefreshTimestampOffsetCommand(oldOn, oldMs, oldSubtract, newOn, newMs, newSubtract, this);
        for (LvRichTextCtrl* ctrl : textCtrls_)
            command->addView(ctrl);
        OptionUtil::submitCommand(command, textCtrls_.front());
    }
    box->Destroy();
}

void TimeStampOptPanel::setOffset(bool on, long ms, bool subtract)
{
    offsetCheck_->setValue(on);
    // Enabled state follows the check box after it is set.
    enableOffsetControls(offsetCheck_->getValue());
    directionChoice_->setValue(subtract ? subtractText_ : addText_);
    if (prefsStore) {
        // The store is written from what the controls now show.
        prefsStore->setBool(OFFSET_NEG, directionChoice_->getValue() == subtractText_);
        prefsStore->setBool(OFFSET, offsetCheck_->getValue());
        prefsStore->setLong(OFFSET_TIME, ms);
    }
    showOffsetTime(ms);
}

void TimeStampOptPanel::onOffsetFieldFocus(wxEvent& event)
{
    // Skipped first so that normal focus handling goes on.
    event.Skip();
    wxWindow* focus = wxWindow::FindFocus();
    for (LvNumberCtrl* f : {hoursField_, minutesField_, secondsField_, tenthsField_}) {
        if (GuiUtil::isAncestorOf(f, focus)) {
            // The spinner follows the focused field: focus in minutes makes the arrows change
            // minutes.
            if (offsetSpinner_->getNumberCtrl() != f)
                offsetSpinner_->setNumberCtrl(f);
            return;
        }
    }
}

void TimeStampOptPanel::onSpinnerClick(wxCommandEvent& event)
{
    event.Skip();
    wxWindow* focus = wxWindow::FindFocus();
    // When a field already has focus the spinner stays on it.
    for (LvNumberCtrl* f : {hoursField_, minutesField_, secondsField_, tenthsField_})
        if (GuiUtil::isAncestorOf(f, focus))
            return;
    // Otherwise the click goes to the tenths field, which gets focus and the spinner.
    tenthsField_->focusText(false);
    offsetSpinner_->setNumberCtrl(tenthsField_);
}

void TimeStampOptPanel::preferenceChanged(const wxString& key, int)
{
    // Both check boxes are synced on every notice, whatever the key.
    syncCheckBox(TIMESTAMP_ON_PARASTART, paraStartCheck_);
    syncCheckBox(TIMESTAMP_ON_PARAEND, paraEndCheck_);
    if (!prefsStore)
        return;
    if (key == TIMESTAMP_FORMAT && templateField_) {
        const wxString stored = prefsStore->getString(TIMESTAMP_FORMAT);
        // Written only when it differs, so the field is not reset to the same text.
        if (templateField_->getValue() != stored)
            templateField_->setValue(stored);
    }
    // The offset as stored, each part as its key changes (the page writes the three one after another).
    else if (key == OFFSET && offsetCheck_->getValue() != prefsStore->getBool(OFFSET)) {
        offsetCheck_->setValue(prefsStore->getBool(OFFSET));
        enableOffsetControls(offsetCheck_->getValue());
    }
    else if (key == OFFSET_NEG) {
        const wxString shown = prefsStore->getBool(OFFSET_NEG) ? subtractText_ : addText_;
        if (directionChoice_->getValue() != shown)
            directionChoice_->setValue(shown);
    }
    else if (key == OFFSET_TIME) {
        const long stored = prefsStore->getLong(OFFSET_TIME);
        // Compares joined totals, so the fields are rewritten only when the stored total differs
        // from what they show.
        if (joinOffset(hoursField_->getValue(), minutesField_->getValue(), secondsField_->getValue(),
                       tenthsField_->getValue()) != stored)
            showOffsetTime(stored);
    }
}
