/*
 * Builds the hotkey options page as a two-column grid of names and key fields, with one title row
 * per category, one row per action in categories(), and one row per predefined text. The
 * constructor only queues rows as PendingRow entries. buildSlice() turns them into widgets in
 * queue order, either all at once or within a time budget per call. complete() then runs once,
 * after the last row, to add the two buttons, collapse the grid and start observing both stores.
 * From then on, preferenceChanged() keeps the text labels current and registers a system-wide
 * hotkey again when its combination changes, while resetToDefaults() writes the shipped
 * combinations in one batch.
 */
#include "options/HotkeyOptPanel.h"

#include <chrono>

#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/GlobalHotkeys.h"
#include "input/Hotkeys.h"
#include "options/KeyPicker.h"
#include "options/OptionUtil.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/ScrollPanel.h"
#include "widgets/dialogs/MessageDlg.h"

using OptionUtil::tr;

namespace {
// A width of -1 leaves the width to wx; only the height is fixed. KeyPicker also builds its text
// control with this width.
const wxSize kPickerSize(-1, 25);
constexpr int kRowBorder = 5;
// The room between an action's name and its field: a name that fills its column (wrapped, or standing at
// the field's side in a right-to-left language) never touches the field.
constexpr int kNameRoom = 4;
// Grid cells always shown: the first five playback rows (cells 2 to 11, after the title row).
constexpr size_t kFirstKeptCell = 2;
constexpr size_t kLastKeptCell = 11;

// The format must take one integer. For example, "Text %d" with n = 3 gives "Text 3".
wxString fillNumber(const wxString& format, int n)
{
    return wxString::Format(format, n);
}

// resetToDefaults uses this to find combinations that a default would take from a speaker.
bool isSpeakerKey(const wxString& key)
{
    return key.StartsWith(SPEAKER_KEY_);
}

// Row tooltips, by action key.
wxString tooltipKey(const wxString& actionKey)
{
    // An empty result means no tooltip, and buildRow then skips translating it.
    if (actionKey == COPY_TIME_KEY)
        return "COPY_TIME_LABEL_TOOLTIP";
    if (actionKey == TIMESTAMP_AREA_HOTKEY)
        return "TIMESTAMP_AREA_KEYLABEL_TOOLTIP";
    if (actionKey == TIMESTAMP_DURATION_HOTKEY)
        return "DURATION_LABEL_TOOLTIP";
    return wxString();
}
}  // namespace

const std::vector<std::pair<wxString, std::vector<wxString>>>& HotkeyOptPanel::categories()
{
    // This is built once on the first call and shared by every panel. Its order is the grid's row
    // order, so the first category's first five keys are the rows that stay visible when
    // collapsed.
    static const std::vector<std::pair<wxString, std::vector<wxString>>> table = {
        {"CONTROL_PLAYBACK",
         {PLAYPAUSE_HOTKEY, FORWARD_HOTKEY, REWIND_HOTKEY, STOP_HOTKEY, PLAY_ON_POS_HOTKEY, PLAY_HOTKEY, JUMP_KEY,
          VOLUME_PLUS_KEY, VOLUME_MINUS_KEY, RATE_PLUS_KEY, RATE_MINUS_KEY, KEY_SEEK_PLUS, KEY_SEEK_MINUS}},
        {"TIMESTAMP_PANEL_TITLE", {TIMESTAMP_HOTKEY, TIMESTAMP_AREA_HOTKEY, TIMESTAMP_DURATION_HOTKEY, COPY_TIME_KEY}},
        {"EDIT_TEXT", {BOLD_KEY, ITALIC_KEY, UNDERLINE_KEY, SEARCH_KEY}},
        {"VIEW",
         {TEXTZOOM_PLUS_KEY, TEXTZOOM_MINUS_KEY, TEXTZOOM_DEFAULT_KEY, WAVE_MINUS_KEY, WAVE_PLUS_KEY, FULLSCREEN_KEY,
          STATIC_PAGE_WITH_KEY, KEY_FOCUS_EDITOR, KEY_FOCUS_COMMENT}},
        {"TRANSCRIPT", {SAVE_KEY, SAVEAS_KEY, LOAD_KEY, NEW_KEY}},
    };
    return table;
}

HotkeyOptPanel::HotkeyOptPanel(wxWindow* parent, wxEvtHandler* mainWindow, ScrollPanel* sideBar, bool inSlices)
    : OptionPanel(parent, wxID_ANY, wxString()), mainWindow_(mainWindow), sideBar_(sideBar)
{
    setTitle(tr("HOTKEY_PANEL_TITLE"));
    setHint(tr("OPTION_INFO_HOTKEYS"));
    // Two columns, with 1 pixel between rows and kNameRoom between name and field. Only column 0
    // grows, so names take the spare width and wrap while fields keep kPickerSize.
    grid_ = new wxFlexGridSizer(2, 1, kNameRoom);
    grid_->AddGrowableCol(0);
    for (const auto& category : categories()) {
        // Rows are queued in display order; n matters only for predefined-text rows.
        pendingRows_.push_back({PendingRow::Title, category.first, 0});
        for (const wxString& key : category.second)
            pendingRows_.push_back({PendingRow::Action, key, 0});
    }
    // Ten text rows, numbered 0 to 9. complete() observes the same ten AUTOTEXT_ keys, and
    // refreshAutotextLabels indexes labels by this n.
    pendingRows_.push_back({PendingRow::AutotextTitle, wxString(), 0});
    for (int n = 0; n < 10; ++n)
        pendingRows_.push_back({PendingRow::Autotext, wxString(), n});
    // With kWhole, the first call builds every row and returns false. The second call runs
    // complete() and returns true, so the loop body runs twice.
    if (!inSlices)
        while (!buildSlice(kWhole)) {
        }
}

// Returns true only once the page is complete. For example, with 50 queued rows and a budget
// fitting 20 rows per call, three calls return false and the fourth only completes and returns
// true.
bool HotkeyOptPanel::buildSlice(long budgetMs)
{
    if (complete_)
        return true;
    // complete() runs on the call after the last row, so the call that builds the last row still
    // returns false.
    if (nextRow_ >= pendingRows_.size()) {
        complete();
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    // The clock is checked after each row, so each call builds at least one row even when the
    // budget is 0 or already spent.
    do
        buildRow(pendingRows_[nextRow_++]);
    while (nextRow_ < pendingRows_.size() &&
           (budgetMs == kWhole || std::chrono::steady_clock::now() - start < std::chrono::milliseconds(budgetMs)));
    return false;
}

void HotkeyOptPanel::buildRow(const PendingRow& row)
{
    switch (row.kind) {
    case PendingRow::Title:
        addTitleRow(tr(row.key));
        break;
    case PendingRow::Action: {
        // Without a hotkey store, the row gets an empty name.
        auto* label = new LvLabel(this, hotkeyStore ? hotkeyStore->getLabel(row.key) : wxString(), wxDefaultSize, false);
        label->setWrapToWidth(true);
        const wxString tip = tooltipKey(row.key);
        if (!tip.empty())
            label->SetToolTip(tr(tip));
        // A negative id marks an action that is not system-wide; its picker gets wxID_ANY.
        // System-wide pickers carry their hotkey id as window id.
        const int id = globalHotkeyId(row.key);
        addPickerRow(row.key, id < 0 ? wxID_ANY : id, label);
        break;
    }
    case PendingRow::AutotextTitle:
        addTitleRow(tr("AUTOTEXT_PANEL_TITLE"));
        break;
    case PendingRow::Autotext: {
        // The stored text follows the number and is shortened to the room ("..."): the label never
        // asks for more than its number.
        const wxString number = fillNumber(tr("AUTOTEXT_LABEL"), row.n + 1);
        auto* label = new LvLabel(this, number, wxDefaultSize, true);
        label->SetMinSize(wxSize(label->GetTextExtent(number + ": ...").x, -1));
        autotextLabels_.push_back(label);
        // The hotkey of text n is stored under AUTOTEXTKEY_, while the text itself comes from
        // AUTOTEXT_ in refreshAutotextLabels.
        addPickerRow(Preferences::numberedKey(AUTOTEXTKEY_, row.n), wxID_ANY, label);
        break;
    }
    }
}

void HotkeyOptPanel::complete()
{
    // Set first so every later buildSlice returns true at once; the queue is no longer needed.
    complete_ = true;
    pendingRows_.clear();
    showMoreButton_ = new LvButton(this, SHOW_MORE_ID, wxDefaultPosition, wxDefaultSize, tr("HOTKEY_BUTTON_SHOW_MORE"));
    defaultButton_ = new LvButton(this, SET_DEFAULT_ID, wxDefaultPosition, wxDefaultSize, tr("HOTKEY_BUTTON_SET_DEFAULT"));
    showMoreButton_->setWrapLabel(true);
    defaultButton_->setWrapLabel(true);
    addNavigable(showMoreButton_);
    addNavigable(defaultButton_);

    // The grid takes the column's spare height (proportion 1), with the buttons below it after
    // 7-pixel gaps, all indented 20 pixels.
    wxBoxSizer* column = contentSizer();
    column->Add(grid_, 1, wxEXPAND | wxLEFT, 20);
    column->Add(7, 7);
    column->Add(showMoreButton_, 0, wxEXPAND | wxLEFT, 20);
    column->Add(7, 7);
    column->Add(defaultButton_, 0, wxEXPAND | wxLEFT, 20);

    // expanded_ starts as true, so this call really hides the extra rows; if it started as false,
    // setExpanded would return early.
    setExpanded(false);
    // The predefined texts as stored now (they may have changed while the rows came).
    refreshAutotextLabels();
    // Observers are added only here, so a sliced page hears no changes while its rows are still
    // missing.
    if (prefsStore)
        for (int n = 0; n < 10; ++n)
            prefsStore->addObserver(this, Preferences::numberedKey(AUTOTEXT_, n), false);
    // One observer per system-wide hotkey; its changes reach preferenceChanged, which registers it
    // again.
    if (hotkeyStore)
        for (int id : globalHotkeyIds())
            hotkeyStore->addObserver(this, globalHotkeyKey(id), false);
    Bind(wxEVT_BUTTON, &HotkeyOptPanel::onButton, this, SHOW_MORE_ID);
    Bind(wxEVT_BUTTON, &HotkeyOptPanel::onButton, this, SET_DEFAULT_ID);
    Fit();
}

HotkeyOptPanel::~HotkeyOptPanel()
{
    if (prefsStore)
        prefsStore->removeObserver(this);
    if (hotkeyStore)
        hotkeyStore->removeObserver(this);
}

void HotkeyOptPanel::addTitleRow(const wxString& text)
{
    auto* title = new LvLabel(this, text, wxDefaultSize, false);
    if (AppFonts::controlBoldFont.IsOk())
        title->SetFont(AppFonts::controlBoldFont);
    title->setWrapToWidth(true);
    // The title fills the name column, and an empty label fills the field column. This keeps two
    // cells per row, which setExpanded's cell indexes depend on.
    grid_->Add(title, 0, wxEXPAND | wxTOP | wxBOTTOM, 3 * kRowBorder);
    grid_->Add(new LvLabel(this, wxString()), 0, wxEXPAND);
}

void HotkeyOptPanel::addPickerRow(const wxString& actionKey, int id, LvLabel* label)
{
    auto* picker = new KeyPicker(this, actionKey, wxDefaultPosition, kPickerSize, id);
    // Keyed by action key; a second row with the same key would replace the first in this map.
    pickers_[actionKey] = picker;
    grid_->Add(label, 0, wxEXPAND | wxTOP, kRowBorder);
    // Proportion 0 and no flags, so the field keeps its own size instead of stretching.
    grid_->Add(picker, 0, 0);
    addNavigable(picker);
}

KeyPicker* HotkeyOptPanel::picker(const wxString& actionKey) const
{
    auto it = pickers_.find(actionKey);
    return it == pickers_.end() ? nullptr : it->second;
}

void HotkeyOptPanel::setExpanded(bool expanded)
{
    // Repeating the current state does nothing, with no relayout and no scrolling.
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    const wxSizerItemList& cells = grid_->GetChildren();
    size_t index = 0;
    for (wxSizerItem* cell : cells) {
        // Only cells outside 2 to 11 that hold a window are toggled. With 50 rows (100 cells),
        // collapsing leaves 10 cells shown.
        if ((index < kFirstKeptCell || index > kLastKeptCell) && cell->GetWindow())
            cell->GetWindow()->Show(expanded);
        ++index;
    }
    Layout();
    // The page's height changed, so its ancestors are laid out too. The side bar is then scrolled
    // to the page's top.
    GuiUtil::relayoutParents(this, 3);
    if (sideBar_)
        sideBar_->scrollTo(GetPosition().y, 1);
}

void HotkeyOptPanel::onButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case SHOW_MORE_ID:
        setExpanded(!expanded_);
        // The caption is read after setExpanded, so it reflects the new state.
        showMoreButton_->setLabel(tr(expanded_ ? "HOTKEY_BUTTON_SHOW_LESS" : "HOTKEY_BUTTON_SHOW_MORE"));
        break;
    case SET_DEFAULT_ID:
        resetToDefaults();
        break;
    default:
        event.Skip();
        break;
    }
}

void HotkeyOptPanel::refreshAutotextLabels()
{
    bool changed = false;
    // Label i shows text i because labels are pushed in row order 0 to 9.
    for (size_t i = 0; i < autotextLabels_.size(); ++i) {
        LvLabel* label = autotextLabels_[i];
        const wxString text = prefsStore ? prefsStore->getString(Preferences::numberedKey(AUTOTEXT_, static_cast<int>(i)))
                                         : wxString();
        wxString caption = fillNumber(tr("AUTOTEXT_LABEL"), static_cast<int>(i) + 1);
        if (!text.empty())
            caption += ": " + text;
        // Labels are only changed when their caption differs, so an unchanged set causes no layout
        // or refresh.
        if (label->getFullText() != caption) {
            label->SetLabel(caption);
            changed = true;
        }
        // After the new text: the label offers its (old) full text as tooltip while it shortens it.
        if (text.empty())
            label->UnsetToolTip();
        else
            label->SetToolTip(caption);
    }
    if (changed) {
        Layout();
        Refresh(true);
    }
}

void HotkeyOptPanel::preferenceChanged(const wxString& key, int)
{
    if (key.StartsWith(AUTOTEXT_)) {
        refreshAutotextLabels();
        return;
    }
    const int id = globalHotkeyId(key);
    // Actions that are not system-wide (negative id), or a page without a main window, register
    // nothing. A failed registration is only logged, and the combination stays stored.
    if (id >= 0 && mainWindow_ && !registerGlobalHotkey(mainWindow_, id))
        wxLogMessage("System-wide hotkey %s (%s) could not be registered", key, hotkeyDisplayText(key));
}

void HotkeyOptPanel::resetToDefaults()
{
    if (!hotkeyStore)
        return;
    Preferences& store = *hotkeyStore;
    const std::map<wxString, wxString> defaults = defaultHotkeys();
    // Lists the speaker keys, other than the action itself, that already hold the given
    // combination.
    auto speakerOwners = [&store](const wxString& key, const wxString& combination) {
        std::vector<wxString> owners;
        for (const wxString& owner : hotkeyOwners(store, combination))
            if (owner != key && isSpeakerKey(owner))
                owners.push_back(owner);
        return owners;
    };
    std::vector<wxString> conflicts;
    // This first pass only gathers names for the question; nothing is written before the answer.
    for (const auto& entry : defaults)
        for (const wxString& owner : speakerOwners(entry.first, entry.second)) {
            const wxString label = store.getLabel(owner);
            // A speaker without a label is shown by its key.
            conflicts.push_back(label.empty() ? owner : label);
        }
    bool keep = false;
    if (!conflicts.empty()) {
        MessageDlg* box = MessageDlg::createYesNo(GetParent(), tr("RESET_HOTKEYS_USED"));
        box->addText(tr("SPEAKER"), box->getBorder(), false);
        for (wxString entry : conflicts) {
            // Line breaks are removed so each speaker takes one line of the box.
            entry.Replace("\r", "");
            entry.Replace("\n", "");
            box->addText(entry, 0, true);
        }
        box->addText(tr("RESET_HOTKEYS_KEEP"), box->getBorder(), false);
        box->fitLayout();
        // Yes means the speakers keep their combinations and the conflicting actions are left
        // empty.
        keep = box->showModal() == MessageDlg::ID_YES;
        box->Destroy();
    }
    // Every key in one change: the fields and the other observers hear of it once, when all are written.
    Preferences::Batch batch(store);
    // A free default is written as is. If a speaker holds it, answering Yes leaves the action
    // empty; answering No clears each speaker holding it and then gives the action its default.
    for (const auto& entry : defaults) {
        const std::vector<wxString> owners = speakerOwners(entry.first, entry.second);
        if (owners.empty()) {
            store.setDefault(entry.first, entry.second, false);
        }
        else if (keep) {
            store.setDefault(entry.first, wxString(), false);
        }
        else {
            for (const wxString& owner : owners)
                store.setDefault(owner, wxString(), false);
            store.setDefault(entry.first, entry.second, false);
        }
    }
}
