/*
 * Builds the autosave page and keeps it in step with the preference store in both directions.
 * onCommand writes the box, the interval and folder changes to prefsStore. preferenceChanged
 * copies AUTOSAVE and AUTOSAVE_TIME back into the controls when they change elsewhere. Changing
 * the folder goes through chooseFolder, which asks for a folder and passes it to adoptFolder for
 * creation, the write check and the lock move. Each store use is guarded, so the page still builds
 * without a store.
 */
#include "options/AutosaveOptPanel.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/OptionServices.h"
#include "options/OptionUtil.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvSpinner.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/Sizers.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

AutosaveOptPanel::AutosaveOptPanel(wxWindow* parent) : OptionPanel(parent, wxID_ANY, wxString())
{
    setTitle(tr("AUTOSAVE_PANEL_TITLE"));
    setHint(tr("OPTION_INFO_AUTOSAVE"));
    autosaveCheck_ = new LvCheckBox(this, AUTOSAVE_ID, tr("AUTOSAVE_CB_LABEL"), 0, 0);
    // The field starts from the stored interval, or from 0 when there is no store.
    intervalField_ = new LvNumberCtrl(this, INTERVAL_ID, prefsStore ? prefsStore->getInt(AUTOSAVE_TIME) : 0, 26, 24);
    intervalField_->setRange(1, 30);
    intervalField_->setInnerBorder(0);
    intervalSpinner_ = new LvSpinner(this, INTERVAL_ID, intervalField_);
    intervalSpinner_->SetMinSize(wxSize(-1, 24));
    showFolderButton_ = new LvButton(this, SHOW_FOLDER_ID, wxDefaultPosition, wxDefaultSize, tr("AUTOSAVE_TOBUT_LABEL"));
    changeFolderButton_ =
        new LvButton(this, CHANGE_FOLDER_ID, wxDefaultPosition, wxDefaultSize, tr("AUTOSAVE_DIRBUT_LABEL"));
    showFolderButton_->setWrapLabel(true);
    changeFolderButton_->setWrapLabel(true);

    // The box, then the interval with its unit: the interval moves below the box when both do not fit
    // beside each other.
    auto* row = new WrapSizer();
    row->SetSpacing(4, 4);
    row->Add(autosaveCheck_, 0, wxALIGN_CENTER_VERTICAL);
    auto* interval = new wxBoxSizer(wxHORIZONTAL);
    intervalField_->SetMinSize(wxSize(26, 24));
    interval->Add(intervalField_, 0, wxFIXED_MINSIZE);
    interval->Add(intervalSpinner_, 0, wxFIXED_MINSIZE);
    interval->Add(4, 4);
    interval->Add(new LvLabel(this, tr("AUTOSAVE_TIME_LABEL_POST")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(interval, 0);
    // The buttons follow the row at the distance they keep from each other: no empty band between.
    wxBoxSizer* column = contentSizer();
    column->Add(row, 0, wxEXPAND);
    column->Add(7, 7);
    column->Add(showFolderButton_, 0, wxEXPAND | wxTOP, 20);
    column->Add(7, 7);
    column->Add(changeFolderButton_, 0, wxEXPAND | wxTOP, 20);

    // The box takes its state from the store before applyEnabling runs, so the interval controls
    // start disabled when autosave is off.
    autosaveCheck_->setValue(prefsStore && prefsStore->getBool(AUTOSAVE));
    applyEnabling();
    Fit();

    Bind(wxEVT_CHECKBOX, &AutosaveOptPanel::onCommand, this, AUTOSAVE_ID);
    Bind(wxEVT_TEXT_ENTER, &AutosaveOptPanel::onCommand, this, INTERVAL_ID);
    Bind(wxEVT_BUTTON, &AutosaveOptPanel::onCommand, this, SHOW_FOLDER_ID);
    Bind(wxEVT_BUTTON, &AutosaveOptPanel::onCommand, this, CHANGE_FOLDER_ID);

    addChildNavigable(autosaveCheck_);
    addNavigable(intervalField_);
    addNavigable(showFolderButton_);
    addNavigable(changeFolderButton_);
    // Observers are registered after every control exists, so a store change never reaches a
    // half-built page; the destructor removes them.
    if (prefsStore) {
        prefsStore->addObserver(this, AUTOSAVE, false);
        prefsStore->addObserver(this, AUTOSAVE_TIME, false);
    }
}

AutosaveOptPanel::~AutosaveOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
}

void AutosaveOptPanel::applyEnabling()
{
    const bool on = autosaveCheck_->getValue();
    intervalField_->Enable(on);
    intervalSpinner_->Enable(on);
}

void AutosaveOptPanel::onCommand(wxCommandEvent& event)
{
    if (!prefsStore)
        return;
    switch (event.GetId()) {
    case AUTOSAVE_ID:
        prefsStore->setBool(AUTOSAVE, autosaveCheck_->getValue());
        applyEnabling();
        break;
    case INTERVAL_ID: {
        // The interval is written only when it differs from the stored value, so confirming an
        // unchanged value writes nothing.
        const int value = intervalField_->getValue();
        if (value != prefsStore->getInt(AUTOSAVE_TIME))
            prefsStore->setLong(AUTOSAVE_TIME, value);
        break;
    }
    case SHOW_FOLDER_ID:
        if (!OptionServices::openFolder(prefsStore->getString(AUTOSAVE_DIR)))
            MessageDlg::showMessage(this, tr("ERROR_AUTOSAVE_INVALID"), wxString());
        break;
    case CHANGE_FOLDER_ID:
        chooseFolder();
        break;
    default:
        event.Skip();
        break;
    }
}

bool AutosaveOptPanel::adoptFolder(const wxString& chosen, wxString& error)
{
    // error is cleared first, so every true return leaves it empty.
    error.clear();
    if (!prefsStore)
        return false;
    const wxString current = prefsStore->getString(AUTOSAVE_DIR);
    // When the chosen folder matches the current one, the call returns true with nothing moved or
    // saved. An empty current value never counts as a match.
    wxFileName chosenName = wxFileName::DirName(chosen);
    chosenName.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    if (!current.empty() && chosenName.SameAs(wxFileName::DirName(current)))
        return true;
    // A missing folder is created with all its parents and mode 0700. The second check repeats the
    // existence test and adds the write test, so a folder that exists but cannot be written fails
    // with the same message.
    if (!wxDirExists(chosen) && !wxFileName::Mkdir(chosen, 0700, wxPATH_MKDIR_FULL)) {
        error = tr("AUTOSAVE_DIR_ERROR");
        return false;
    }
    if (!wxDirExists(chosen) || !wxIsWritable(chosen)) {
        error = tr("AUTOSAVE_DIR_ERROR");
        return false;
    }
    wxString moveError;
    // The lock folder is moved before AUTOSAVE_DIR is changed, so a failed move leaves the old
    // folder in the store. The service's own message is preferred when it gives one.
    if (!OptionServices::moveLockFolder(chosen, moveError)) {
        error = moveError.empty() ? tr("AUTOSAVE_DIR_ERROR") : moveError;
        return false;
    }
    // A failed save is only logged; the new folder stays set in the store and true is still
    // returned.
    prefsStore->setString(AUTOSAVE_DIR, chosen);
    if (!prefsStore->save())
        wxLogError("The settings could not be written to %s.", prefsStore->file().GetFullPath());
    return true;
}

void AutosaveOptPanel::chooseFolder()
{
    // prefsStore is used here without a check; onCommand, the only caller shown, returns early
    // when there is no store.
    const wxString current = prefsStore->getString(AUTOSAVE_DIR);
    const wxString chosen = OptionServices::chooseFolder(tr("AUTOSAVE_DIR_MESSAGE"), current);
    // An empty answer leaves everything unchanged.
    if (chosen.empty())
        return;
    wxString error;
    if (!adoptFolder(chosen, error)) {
        // The message box is created, shown modally and destroyed within this call.
        MessageDlg* box = MessageDlg::createOk(this, error);
        box->showModal();
        box->Destroy();
    }
}

void AutosaveOptPanel::preferenceChanged(const wxString& key, int)
{
    if (!prefsStore)
        return;
    // A control is updated only when the stored value differs from what it shows, so the echo of
    // this page's own write does nothing. A box ticked from elsewhere also reapplies the enabling.
    if (key == AUTOSAVE && autosaveCheck_) {
        const bool stored = prefsStore->getBool(AUTOSAVE);
        if (stored != autosaveCheck_->getValue()) {
            autosaveCheck_->setValue(stored);
            applyEnabling();
        }
    }
    else if (key == AUTOSAVE_TIME && intervalField_) {
        const int stored = prefsStore->getInt(AUTOSAVE_TIME);
        if (stored != intervalField_->getValue())
            intervalField_->setValue(stored);
    }
}
