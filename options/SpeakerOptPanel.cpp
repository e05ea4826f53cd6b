/*
 * Builds the speaker page and keeps one row per registered speaker, in the registry's order,
 * between the add button and the font check box. The registry's events drive the rows:
 * SPEAKER_ADDED adds one, SPEAKER_REMOVING removes one, and SPEAKERS_CLEARING first moves the
 * hotkeys into numbered defaults. The add button and the waste-bin popup do not touch the rows;
 * they only ask the registry. Hovering a row shows the popup beside it, and a global motion
 * catcher hides it once the mouse leaves the page. The three check boxes write prefsStore and
 * follow it back through preferenceChanged.
 */
#include "options/SpeakerOptPanel.h"

#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "options/KeyPicker.h"
#include "options/OptionUtil.h"
#include "options/SpeakerRow.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerCommands.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ToolPopup.h"

using OptionUtil::tr;

namespace {

const wxColour kMask(255, 0, 204);

// 16 x 21 waste bin in one colour on the mask colour.
wxBitmap wasteBin(const wxColour& colour)
{
    // Drawn in kMask first, so that everything not painted below becomes transparent through the
    // mask.
    wxBitmap bitmap(16, 21);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kMask));
        dc.Clear();
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(6, 1, 4, 2);    // handle
        dc.DrawRectangle(1, 3, 14, 2);   // lid
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(2, 6, 12, 14);  // body
        for (int x : {5, 8, 11})
            dc.DrawLine(x, 8, x, 18);
    }
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

// All speakers' fonts written over their whole paragraphs, as one undo step.
class SpeakerFontBatch : public wxCommand {
public:
    SpeakerFontBatch() : wxCommand(true, "Set Speaker-Font") {}
    // The batch owns its commands and deletes them with itself.
    ~SpeakerFontBatch() override
    {
        for (wxCommand* c : commands_)
            delete c;
    }
    void add(wxCommand* command) { commands_.push_back(command); }
    bool Do() override
    {
        // Every command runs in the order it was added, and the batch reports success whatever
        // each one returns.
        for (wxCommand* c : commands_)
            c->Do();
        return true;
    }
    bool Undo() override
    {
        // Undone in reverse order, so the first command added is taken back last.
        for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
            (*it)->Undo();
        return true;
    }

private:
    std::vector<wxCommand*> commands_;
};

}  // namespace

SpeakerOptPanel::SpeakerOptPanel(wxWindow* parent, int id) : OptionPanel(parent, id, tr("SPEAKERCHANGE_PANEL_TITLE"))
{
    setHint(tr("OPTION_INFO_SPEAKER"));
    speakerChangeBox_ = new LvCheckBox(this, SPEAKERCHANGE_ID, tr("SPEAKERCHANGE_CB_LABEL"), 0, 0);
    speakerMarkBox_ = new LvCheckBox(this, SPEAKERMARK_ID, tr("SPEAKERMARK_CB_LABEL"), 0, 0);
    fontToParagraphBox_ = new LvCheckBox(this, FONT_TO_PARA_ID, tr("FONT_TO_WHOLE_PARA_CB_LABEL"), 0, 0);
    addButton_ = new LvButton(this, ADD_ID, wxDefaultPosition, wxSize(-1, 25), tr("ADD_SPEAKER"));
    addButton_->setWrapLabel(true);
    rowsSizer_ = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* column = contentSizer();
    column->Add(speakerChangeBox_, 0);
    column->Add(8, 8);
    column->Add(speakerMarkBox_, 0);
    column->Add(13, 13);
    column->Add(rowsSizer_, 1, wxEXPAND | wxLEFT, 20);
    column->Add(13, 13);
    column->Add(addButton_, 0, wxEXPAND | wxLEFT, 20);
    column->Add(8, 8);
    column->Add(fontToParagraphBox_, 0);

    // The popup is built once and stays hidden until a row is hovered; only its position changes
    // later.
    toolPopup_ = new ToolPopup(this, TOOL_POPUP_ID, wxDefaultPosition, wxDefaultSize);
    toolPopup_->SetBackgroundColour(GetBackgroundColour());
    toolPopup_->addItem(wasteBin(*wxWHITE), DELETE_ITEM_ID, wasteBin(wxColour(247, 107, 50)));
    toolPopup_->Fit();
    toolPopup_->Hide();

    // Laid out before the rows exist; each later row asks for its own deferred relayout.
    Layout();
    GuiUtil::relayoutParents(this, 3);

    Bind(wxEVT_BUTTON, &SpeakerOptPanel::onCommand, this, DELETE_ITEM_ID);
    Bind(wxEVT_BUTTON, &SpeakerOptPanel::onCommand, this, ADD_ID);
    Bind(wxEVT_CHECKBOX, &SpeakerOptPanel::onCommand, this, SPEAKERCHANGE_ID);
    Bind(wxEVT_CHECKBOX, &SpeakerOptPanel::onCommand, this, SPEAKERMARK_ID);
    Bind(wxEVT_CHECKBOX, &SpeakerOptPanel::onCommand, this, FONT_TO_PARA_ID);
    Bind(wxEVT_MOTION, &SpeakerOptPanel::onMotion, this);

    if (prefsStore) {
        prefsStore->addObserver(this, APPLY_FONT_TO_PARA, false);
        prefsStore->addObserver(this, SPEAKERCHANGE, false);
        prefsStore->addObserver(this, SPEAKERMARK, false);
    }
    addChildNavigable(speakerChangeBox_);
    addChildNavigable(speakerMarkBox_);
    addNavigable(addButton_);
    addChildNavigable(fontToParagraphBox_);
    // Synced only after the observers are added, so a value stored in between still reaches the
    // boxes.
    syncCheckBoxes();
    // The page may be built long after the speakers (the defaults, a transcript opened first): a row
    // for each listed speaker, in the list's order, and from now on the registry's events.
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    for (Speaker* speaker : registry.speakers())
        addRow(speaker);
    registry.addObserver(this);
}

SpeakerOptPanel::~SpeakerOptPanel()
{
    SpeakerRegistry::instance().removeObserver(this);
    if (prefsStore)
        prefsStore->removeObserver(this);
    // Drops any global motion catcher that onRowEnter or onMotion connected while the popup was
    // shown.
    GlobalEventCatcher::disconnectAll(this);
}

void SpeakerOptPanel::speakerChanged(int event, Speaker* speaker)
{
    switch (event) {
    case SPEAKER_ADDED:
        // An addition ends a clear that is in progress, so later removals delete their hotkeys
        // again.
        clearing_ = false;
        if (speaker)
            addRow(speaker);
        break;
    case SPEAKER_REMOVING:
        if (speaker)
            removeRow(speaker);
        break;
    case SPEAKERS_CLEARING:
        // Runs before any row is removed, while the registry still lists every speaker.
        renumberKeys();
        // With no rows there is nothing to remove, so clearing_ stays false.
        clearing_ = !rows_.empty();
        break;
    default:
        break;
    }
}

void SpeakerOptPanel::addRow(Speaker* speaker)
{
    // The position before the push gives the row number: the third row has index 2 and gets label
    // number 3.
    const int index = static_cast<int>(rows_.size());
    // The speaker's key was given with the speaker (SpeakerRegistry); the page names it by the row.
    const wxString key = speaker->hotkeyPrefKey();
    if (hotkeyStore)
        hotkeyStore->setLabel(key, wxString::Format(tr("SPEAKER_KEY_LABEL"), index + 1));
    auto* row = new SpeakerCtrl(this, wxID_ANY, key, speaker);
    rows_.push_back(row);
    rowsSizer_->Add(row, 1, wxEXPAND);
    // Inserted before addButton_, so keyboard navigation reaches every row before the button.
    insertChildNavigable(row, addButton_);
    row->Bind(wxEVT_ENTER_WINDOW, &SpeakerOptPanel::onRowEnter, this);
    relayout();
}

void SpeakerOptPanel::removeRow(Speaker* speaker)
{
    auto it = std::find_if(rows_.begin(), rows_.end(), [speaker](SpeakerCtrl* r) { return r->isFor(speaker); });
    if (it == rows_.end())
        return;
    SpeakerCtrl* row = *it;
    // Hidden first, so hoveredRow_ cannot point at a row that is about to be destroyed.
    if (row == hoveredRow_)
        hidePopup();
    removeChildNavigable(row);
    rowsSizer_->Detach(row);
    rows_.erase(it);
    // The registry is still walking its observers, this row among them: the row stops listening now
    // and is destroyed once the event has been handled.
    SpeakerRegistry::instance().removeObserver(row);
    // A row that was listening for a hotkey stops, so its picker lets go of the capture before the
    // row is hidden.
    row->keyPicker()->cancelCapture();
    row->Hide();
    wxTheApp->ScheduleForDestruction(row);
    // During a clear the hotkeys were already moved by renumberKeys, so the store is left alone.
    if (hotkeyStore && !clearing_)
        hotkeyStore->remove(speaker->hotkeyPrefKey());
    // The last row removed ends the clear.
    if (rows_.empty())
        clearing_ = false;
    relayout();
}

void SpeakerOptPanel::renumberKeys()
{
    if (!hotkeyStore)
        return;
    std::vector<wxString> values;
    for (Speaker* speaker : SpeakerRegistry::instance().speakers()) {
        const wxString key = speaker->hotkeyPrefKey();
        values.push_back(hotkeyStore->getString(key));
        // Each value is read before its key is removed. With three speakers, their values become
        // defaults under SPEAKER_KEY_ followed by 0, 1 and 2, in list order.
        hotkeyStore->remove(key);
    }
    for (size_t i = 0; i < values.size(); ++i)
        hotkeyStore->setDefault(wxString::Format("%s%i", SPEAKER_KEY_, static_cast<int>(i)), values[i], false);
}

void SpeakerOptPanel::relayout()
{
    // Many rows may come at once (a transcript's speaker list): one layout after them all.
    if (relayoutPending_)
        return;
    // The flag is cleared inside the deferred call, so a row added after the layout asks for a new
    // one.
    relayoutPending_ = true;
    CallAfter([this] {
        relayoutPending_ = false;
        relayoutInBar();
    });
}

void SpeakerOptPanel::onCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ADD_ID: {
        const wxString name = tr("NEW_SPEAKER") + ":";
        // The new row does not come from here; it arrives through the registry's SPEAKER_ADDED
        // event.
        SpeakerRegistry::instance().addSpeaker(name.utf8_string());
        // Focus goes to the last row in the list.
        for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
            if (*it) {
                (*it)->SetFocus();
                break;
            }
        }
        break;
    }
    case DELETE_ITEM_ID: {
        if (!hoveredRow_)
            break;
        const wxRect popupRect(toolPopup_->GetScreenPosition(), toolPopup_->GetSize());
        // Acts only while the mouse is over the popup, so a button event raised with the mouse
        // elsewhere removes nothing.
        if (popupRect.Contains(wxGetMousePosition()))
            SpeakerRegistry::instance().removeSpeaker(hoveredRow_->speaker());
        break;
    }
    case SPEAKERCHANGE_ID:
        if (prefsStore)
            prefsStore->setBool(SPEAKERCHANGE, speakerChangeBox_->getValue());
        break;
    case SPEAKERMARK_ID:
        if (prefsStore)
            prefsStore->setBool(SPEAKERMARK, speakerMarkBox_->getValue());
        break;
    case FONT_TO_PARA_ID:
        // The question is asked only when the box is checked and the registry has history;
        // unchecking stores at once.
        if (fontToParagraphBox_->getValue() && SpeakerRegistry::instance().hasHistory()) {
            MessageDlg* box = MessageDlg::createYesNoOnMainFrame(tr("FONT_TO_WHOLE_PARA_QUESTION"));
            if (box->showModal() == MessageDlg::ID_YES)
                applyFontsToParagraphs();
            box->Destroy();
        }
        // Stored whatever the answer was, so "No" keeps the setting but leaves existing paragraphs
        // unchanged.
        if (prefsStore)
            prefsStore->setBool(APPLY_FONT_TO_PARA, fontToParagraphBox_->getValue());
        break;
    default:
        event.Skip();
        break;
    }
}

void SpeakerOptPanel::applyFontsToParagraphs()
{
    auto* batch = new SpeakerFontBatch;
    for (SpeakerCtrl* row : rows_) {
        Speaker* speaker = row->speaker();
        // Each row's speaker gets its current font and colour. With no rows, an empty batch is
        // still submitted.
        batch->add(new SpeakerFontCommand(speaker, speaker->font(), speaker->fontColour(), true));
    }
    OptionUtil::submitCommand(batch);
}

void SpeakerOptPanel::placePopupBeside(SpeakerCtrl* row)
{
    hoveredRow_ = row;
    const wxPoint origin = row->GetClientAreaOrigin();
    const wxPoint position = row->GetPosition();
    // Just right of the row's client area and 2 px below its top: a row at (20, 100), 300 px wide
    // with origin (0, 0), puts the popup at (320, 102).
    toolPopup_->Move(position.x + row->GetClientSize().x + origin.x, position.y + origin.y + 2);
    toolPopup_->Show();
    toolPopup_->Raise();
}

void SpeakerOptPanel::hidePopup()
{
    toolPopup_->Hide();
    hoveredRow_ = nullptr;
}

void SpeakerOptPanel::onRowEnter(wxMouseEvent& event)
{
    event.Skip();
    // Connected only while the popup is hidden, which is before it is first shown for this hover.
    if (!toolPopup_->IsShown())
        connectGlobal(this, wxEVT_MOTION, false);
    auto* row = dynamic_cast<SpeakerCtrl*>(event.GetEventObject());
    if (row)
        placePopupBeside(row);
}

void SpeakerOptPanel::onMotion(wxMouseEvent& event)
{
    event.Skip();
    if (!toolPopup_->IsShown())
        connectGlobal(this, wxEVT_MOTION, false);
    // The mouse height relative to the page's top, compared with row rectangles in page
    // coordinates. Only the height counts, so the mouse may be anywhere across the page.
    const int d = wxGetMousePosition().y - GetScreenPosition().y;
    for (SpeakerCtrl* row : rows_) {
        const wxRect r = row->GetRect();
        // Half-open span: for a row at y 100 with height 30, d = 129 picks it and d = 130 does
        // not.
        if (r.y <= d && d < r.y + r.height) {
            placePopupBeside(row);
            return;
        }
    }
    hidePopup();
}

bool SpeakerOptPanel::onGlobalEvent(wxEvent& event)
{
    // Returns true in every case; events other than motion are left alone.
    if (event.GetEventType() != wxEVT_MOTION)
        return true;
    const wxRect page(GetScreenPosition(), GetSize());
    if (page.Contains(wxGetMousePosition()))
        return true;
    // Once the mouse is outside the page, the popup hides and the catcher disconnects until the
    // next hover connects it again.
    hidePopup();
    disconnectGlobal(this, wxEVT_MOTION);
    return true;
}

void SpeakerOptPanel::preferenceChanged(const wxString&, int kind)
{
    // Any notification of kind 1 syncs all three boxes, whichever key changed.
    if (kind == 1)
        syncCheckBoxes();
}

// Each box is set only when it differs from the store, and without an event, so syncing does not
// write the store again.
void SpeakerOptPanel::syncCheckBoxes()
{
    syncCheckBox(SPEAKERCHANGE, speakerChangeBox_);
    syncCheckBox(SPEAKERMARK, speakerMarkBox_);
    syncCheckBox(APPLY_FONT_TO_PARA, fontToParagraphBox_);
}
