/*
 * Builds the option pages in a fixed dependency order, either all at once or one piece per timer
 * turn, and lays them out by slot in a scrolling column under a close button. pages_ holds each
 * page by slot, nextStep_ counts steps through kBuildOrder, and unfinished_ marks a sliced page
 * still under way. page() and the typed accessors finish building before they return. Editors and
 * the foot switch handed over before a page exists are stored and passed on in buildStep().
 * Registered factories supply the hotkey and foot-switch pages.
 */
#include "options/HidingBar.h"

#include <map>

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "options/AutosaveOptPanel.h"
#include "options/FormatKeeper.h"
#include "options/FormatOptPanel.h"
#include "options/InfoOptPanel.h"
#include "options/LanguageOptPanel.h"
#include "options/MediaOptPanel.h"
#include "options/OptionServices.h"
#include "options/SpeakerOptPanel.h"
#include "options/TimeStampOptPanel.h"
#include "player/MediaDlg.h"
#include "transcript/LvRichTextCtrl.h"
#include "widgets/LvButton.h"

namespace {

const wxColour kFrameColour(98, 98, 98);
const wxColour kPageColour(116, 116, 116);
const wxColour kMask(255, 0, 204);

std::map<OptionPageSlot, OptionPageFactory>& factories()
{
    // A function-local static, so a registration made before any bar exists still finds a
    // constructed map.
    static std::map<OptionPageSlot, OptionPageFactory> map;
    return map;
}

// 16 x 16 white diagonal cross on the given colour.
wxBitmap closeImage(const wxColour& background)
{
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetPen(wxPen(*wxWHITE, 2));
        dc.DrawLine(4, 4, 12, 12);
        dc.DrawLine(12, 4, 4, 12);
    }
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

// The time a page that comes in slices is given per turn: input that waits is served within a frame.
constexpr long kSliceMs = 15;

constexpr size_t index(OptionPageSlot slot)
{
    // Each slot's enum value is its index into pages_ and gates_, whose size is the value of
    // Count.
    return static_cast<size_t>(slot);
}

}  // namespace

void HidingBar::registerPage(OptionPageSlot slot, OptionPageFactory factory)
{
    factories()[slot] = std::move(factory);
}

void HidingBar::unregisterPages()
{
    factories().clear();
}

namespace {
// The order the pages are built in: a page that another page needs comes before it (the hotkey page
// before the information page, the automatic time-stamp page before the time-stamp page).
constexpr OptionPageSlot kBuildOrder[] = {
    OptionPageSlot::Format,   OptionPageSlot::Autosave, OptionPageSlot::AutoTimestamps, OptionPageSlot::FootSwitch,
    OptionPageSlot::Hotkeys,  OptionPageSlot::Info,     OptionPageSlot::Language,       OptionPageSlot::Media,
    OptionPageSlot::Speakers, OptionPageSlot::Timestamps};
}  // namespace

// The FormatKeeper is created here rather than with the format page, so under PageBuild::Later its
// hotkey and styling work before any page exists. The close button draws its cross on the frame
// colour normally and on the page colour under the mouse or when pressed.
HidingBar::HidingBar(wxWindow* parent, const wxPoint& position, const wxSize& size, MediaDlg* mediaWindow,
                     wxWindow* mainWindow, PageBuild build)
    : ScrollPanel(parent, position, size, 0), KeyNavable(true), mediaWindow_(mediaWindow), mainWindow_(mainWindow),
      formatKeeper_(std::make_unique<FormatKeeper>())
{
    SetBackgroundColour(kFrameColour);
    closeButton_ = new LvButton(this, kCloseButtonId, wxDefaultPosition, wxDefaultSize, wxString());
    const wxBitmap normal = closeImage(kFrameColour);
    const wxBitmap hover = closeImage(kPageColour);
    closeButton_->setBitmaps(normal, hover, hover);
    closeButton_->setMouseOverBorderColour(wxColour(165, 165, 165));
    closeButton_->SetBackgroundColour(kFrameColour);
    closeButton_->setFillColour(kFrameColour);
    closeButton_->setBorderColour(kFrameColour);
    closeButton_->SetMinSize(wxSize(20, 20));
    contentPanel->SetBackgroundColour(kPageColour);
    Bind(wxEVT_BUTTON, &HidingBar::onCloseButton, this, kCloseButtonId);
    addNavigable(closeButton_);
    stepTimer_.Bind(wxEVT_TIMER, &HidingBar::onStepTimer, this);
    if (build == PageBuild::Now)
        buildPages();
}

HidingBar::~HidingBar()
{
    // Weak references become null once an editor is destroyed, so only living editors are unbound.
    for (const wxWeakRef<wxWindow>& editor : editors_)
        if (editor)
            editor->Unbind(wxEVT_SET_FOCUS, &HidingBar::onEditorFocus, this);
    stepTimer_.Stop();
}

OptionPanel* HidingBar::fromFactory(OptionPageSlot slot)
{
    auto it = factories().find(slot);
    // A slot with no factory, or an empty one, stays null, and layoutBar() and pagesInOrder() skip
    // it.
    if (it == factories().end() || !it->second)
        return nullptr;
    const OptionPageContext context{contentPanel, mediaWindow_, mainWindow_, this, footSwitchSeparator_, true};
    return it->second(context);
}

std::size_t HidingBar::stepCount()
{
    return sizeof kBuildOrder / sizeof kBuildOrder[0];
}

void HidingBar::buildStep(std::size_t step)
{
    wxWindow* content = contentPanel;
    const OptionPageSlot slot = kBuildOrder[step];
    // A reference, so each case writes the new page straight into its slot.
    OptionPanel*& page = pages_[index(slot)];
    switch (slot) {
    case OptionPageSlot::Autosave:
        page = new AutosaveOptPanel(content);
        break;
    case OptionPageSlot::AutoTimestamps:
        page = new AutoTimeStampOptPanel(content, mediaWindow_);
        break;
    case OptionPageSlot::FootSwitch:
        // The separator is created hidden before the factory runs, so the page's context carries
        // it. A device reported before the page existed is handed to it here.
        footSwitchSeparator_ = new OptionSeparator(content);
        footSwitchSeparator_->Hide();
        page = fromFactory(OptionPageSlot::FootSwitch);
        if (footSwitchKnown_)
            if (auto* host = dynamic_cast<FootSwitchHost*>(page))
                host->setFootSwitch(footSwitch_, footSwitchNotSupported_);
        break;
    case OptionPageSlot::Format:
        page = new FormatOptPanel(content);
        break;
    case OptionPageSlot::Hotkeys:
        page = fromFactory(OptionPageSlot::Hotkeys);
        // Null when the hotkey page is missing or is not a SlicedPage; such a page counts as
        // complete at once.
        unfinished_ = dynamic_cast<SlicedPage*>(page);
        break;
    case OptionPageSlot::Info: {
        // nextStep_ only moves past the hotkey step once its slices are done, so this gets a
        // complete page, or null when there is none or it is no HotkeyResetter.
        auto* info = new InfoOptPanel(content, dynamic_cast<HotkeyResetter*>(built(OptionPageSlot::Hotkeys)));
        if (mediaWindow_)
            info->setPlayerName(mediaWindow_->getPlayerName());
        page = info;
        break;
    }
    case OptionPageSlot::Language:
        page = new LanguageOptPanel(content);
        break;
    case OptionPageSlot::Media:
        page = new MediaOptPanel(content, mediaWindow_);
        break;
    case OptionPageSlot::Speakers:
        page = new SpeakerOptPanel(content, wxID_ANY);
        break;
    case OptionPageSlot::Timestamps:
        page = new TimeStampOptPanel(content, static_cast<AutoTimeStampOptPanel*>(built(OptionPageSlot::AutoTimestamps)));
        break;
    case OptionPageSlot::Count:
        break;
    }
    // Every editor registered so far reaches the new page; attachTextPanel() ignores slots that
    // take no editors.
    for (const TextPanelEntry& entry : textPanels_)
        attachTextPanel(entry, slot);
}

void HidingBar::buildPiece(bool whole)
{
    // A new step is built only when no sliced page is under way, so each call either starts the
    // next page or continues the current one.
    if (!unfinished_)
        buildStep(nextStep_);
    if (unfinished_) {
        // The first slice comes in the same turn as the page; the one that completes it, on its own.
        if (!unfinished_->buildSlice(whole ? SlicedPage::kWhole : kSliceMs)) {
            if (!whole)
                return;
            while (!unfinished_->buildSlice(SlicedPage::kWhole)) {
            }
        }
        unfinished_ = nullptr;
    }
    ++nextStep_;
}

void HidingBar::buildPages()
{
    if (building_)
        return;  // a page asked for while the pages are being built gets what exists
    // building_ also makes onStepTimer() return while this runs, and the pending timer is stopped
    // because nothing will be left for it.
    building_ = true;
    stepTimer_.Stop();
    // finishPages() runs only when this call built something, so a complete bar is not laid out
    // again.
    const bool finish = !pagesBuilt();
    while (!pagesBuilt())
        buildPiece(true);
    if (finish)
        finishPages();
    building_ = false;
}

void HidingBar::finishPages()
{
    layoutBar();
    for (OptionPanel* p : pagesInOrder())
        addChildNavigable(p);
}

void HidingBar::scheduleNextStep()
{
    // A timer rather than a queued call: the input that waits is handled between two pieces.
    if (!pagesBuilt() && !stepTimer_.IsRunning())
        stepTimer_.StartOnce(1);
}

void HidingBar::onStepTimer(wxTimerEvent&)
{
    if (pagesBuilt() || building_)
        return;
    const std::function<bool()>& gate = gates_[index(kBuildOrder[nextStep_])];
    // The gate is asked only before a new step, never in the middle of a sliced page. A refusal
    // returns without rescheduling, leaving the timer idle.
    if (!unfinished_ && gate && !gate())
        return;  // resumePageBuilding() comes back
    building_ = true;
    buildPiece(false);
    if (pagesBuilt())
        finishPages();
    building_ = false;
    scheduleNextStep();
}

void HidingBar::setStepGate(OptionPageSlot slot, std::function<bool()> ready)
{
    gates_[index(slot)] = std::move(ready);
}

void HidingBar::resumePageBuilding()
{
    scheduleNextStep();
}

OptionPanel* HidingBar::page(OptionPageSlot slot)
{
    // A page still building in slices counts as absent, so no caller gets a partly built page; its
    // remaining slices and every other step are done first.
    if (!built(slot) || (unfinished_ && kBuildOrder[nextStep_] == slot))
        buildPages();
    return built(slot);
}

std::vector<OptionPanel*> HidingBar::pagesInOrder() const
{
    std::vector<OptionPanel*> list;
    // The sliced page still under way is left out, and pages come in slot index order, which is
    // top to bottom.
    const OptionPanel* underWay = unfinished_ ? built(kBuildOrder[nextStep_]) : nullptr;
    for (OptionPanel* p : pages_)
        if (p && p != underWay)
            list.push_back(p);
    return list;
}

void HidingBar::layoutBar()
{
    // The content column: a rule between each two pages; the foot-switch page brings its own rule.
    auto* column = new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (size_t i = 0; i < pages_.size(); ++i) {
        OptionPanel* p = pages_[i];
        if (!p)
            continue;
        // The foot-switch page reuses its own hidden separator. Every other page gets a new rule,
        // and the rule above the first page is hidden so the column starts without one.
        if (static_cast<OptionPageSlot>(i) == OptionPageSlot::FootSwitch) {
            column->Add(footSwitchSeparator_, 0, wxEXPAND);
        }
        else {
            auto* rule = new OptionSeparator(contentPanel);
            column->Add(rule, 0, wxEXPAND);
            if (first)
                rule->Hide();
        }
        column->Add(p, 0, wxEXPAND);
        first = false;
    }
    // Without a foot-switch page the separator still goes into the column, at its end.
    if (!page(OptionPageSlot::FootSwitch))
        column->Add(footSwitchSeparator_, 0, wxEXPAND);
    contentPanel->SetSizer(column, true);
    contentPanel->Fit();
    autoTimeStampPage()->Fit();

    auto* bar = new wxBoxSizer(wxVERTICAL);
    bar->Add(5, 5);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->AddStretchSpacer(1);
    top->Add(closeButton_, 0, wxEXPAND);
    bar->Add(top, 0, wxEXPAND);
    bar->Add(5, 5);
    // The viewport row that the scroll panel built: viewport, scroll bar, filler.
    wxSizer* old = GetSizer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (old) {
        old->Detach(viewport);
        old->Detach(scrollBar);
        old->Detach(filler);
    }
    row->Add(viewport, 1, wxEXPAND);
    row->Add(scrollBar, 0, wxEXPAND | wxFIXED_MINSIZE);
    row->Add(filler, 0, wxEXPAND);
    bar->Add(row, 1, wxEXPAND);
    SetSizer(bar, true);
    Layout();
}

bool HidingBar::Show(bool show)
{
    if (show)
        buildPages();
    // A hidden window takes the keyboard focus with it: the typist would type into nothing.
    wxWindow* focused = wxWindow::FindFocus();
    // Decided before hiding, while IsShown() and the focus still show where things were: only a
    // shown bar being hidden with the focus inside it, or nowhere, gives the focus back.
    const bool giveBack = !show && IsShown() && (!focused || GuiUtil::isAncestorOf(this, focused));
    wxWindow::Show(show);
    relayout();
    GuiUtil::relayoutParents(contentPanel, 3);
    if (giveBack)
        if (LvRichTextCtrl* editor = lastFocusedEditor())
            editor->SetFocus();
    return true;
}

LvRichTextCtrl* HidingBar::lastFocusedEditor() const
{
    // Prefers the last focused editor while it lives, then the first registered editor still
    // alive, else null.
    if (lastEditor_)
        return static_cast<LvRichTextCtrl*>(lastEditor_.get());
    for (const wxWeakRef<wxWindow>& editor : editors_)
        if (editor)
            return static_cast<LvRichTextCtrl*>(editor.get());
    return nullptr;
}

void HidingBar::onEditorFocus(wxFocusEvent& event)
{
    // Skip lets the editor handle its focus as usual; this handler only records which window got
    // it.
    event.Skip();
    lastEditor_ = dynamic_cast<wxWindow*>(event.GetEventObject());
}

void HidingBar::SetFocus()
{
    // page() builds every page left before the focus moves.
    if (OptionPanel* speakers = page(OptionPageSlot::Speakers))
        speakers->SetFocus();
}

void HidingBar::refreshPlayerInfo()
{
    // A page built later asks the media window itself.
    if (mediaWindow_ && built(OptionPageSlot::Info))
        infoPage()->setPlayerName(mediaWindow_->getPlayerName());
}

void HidingBar::setFootSwitch(const FootSwitchDevice* device, bool notSupported)
{
    // The device is stored so buildStep() can hand it to a foot-switch page built later; a page
    // already built gets it now.
    footSwitchKnown_ = true;
    footSwitch_ = device;
    footSwitchNotSupported_ = notSupported;
    if (auto* host = dynamic_cast<FootSwitchHost*>(built(OptionPageSlot::FootSwitch)))
        host->setFootSwitch(device, notSupported);
}

void HidingBar::setTextPanel(LvRichTextCtrl* editor, AutoTimeStampOptPanel::Autowriter autowrite)
{
    // A null editor is ignored. The keeper always gets the editor, and the entry is kept for pages
    // built later and attached now only to the text pages already built.
    if (!editor)
        return;
    formatKeeper_->addEditor(editor);
    textPanels_.push_back({editor, std::move(autowrite)});
    editors_.emplace_back(editor);
    editor->Bind(wxEVT_SET_FOCUS, &HidingBar::onEditorFocus, this);
    for (OptionPageSlot slot : {OptionPageSlot::AutoTimestamps, OptionPageSlot::Format, OptionPageSlot::Timestamps})
        if (built(slot))
            attachTextPanel(textPanels_.back(), slot);
}

void HidingBar::attachTextPanel(const TextPanelEntry& entry, OptionPageSlot slot)
{
    // The automatic time-stamp page takes only editors registered with an autowriter; slots other
    // than these three take none.
    if (slot == OptionPageSlot::AutoTimestamps && entry.autowrite)
        static_cast<AutoTimeStampOptPanel*>(built(slot))->setTextPanel(entry.editor, entry.autowrite);
    else if (slot == OptionPageSlot::Format)
        static_cast<FormatOptPanel*>(built(slot))->addTextPanel(entry.editor);
    else if (slot == OptionPageSlot::Timestamps)
        static_cast<TimeStampOptPanel*>(built(slot))->addTextCtrl(entry.editor);
}

void HidingBar::onCloseButton(wxCommandEvent&)
{
    Show(false);
}

SpeakerOptPanel* HidingBar::speakerPage()
{
    // Each typed accessor builds the pages when needed and casts the slot's page to the type
    // buildStep() creates for that slot.
    return static_cast<SpeakerOptPanel*>(page(OptionPageSlot::Speakers));
}
FormatOptPanel* HidingBar::formatPage()
{
    return static_cast<FormatOptPanel*>(page(OptionPageSlot::Format));
}
TimeStampOptPanel* HidingBar::timeStampPage()
{
    return static_cast<TimeStampOptPanel*>(page(OptionPageSlot::Timestamps));
}
AutoTimeStampOptPanel* HidingBar::autoTimeStampPage()
{
    return static_cast<AutoTimeStampOptPanel*>(page(OptionPageSlot::AutoTimestamps));
}
AutosaveOptPanel* HidingBar::autosavePage()
{
    return static_cast<AutosaveOptPanel*>(page(OptionPageSlot::Autosave));
}
LanguageOptPanel* HidingBar::languagePage()
{
    return static_cast<LanguageOptPanel*>(page(OptionPageSlot::Language));
}
MediaOptPanel* HidingBar::mediaPage()
{
    return static_cast<MediaOptPanel*>(page(OptionPageSlot::Media));
}
InfoOptPanel* HidingBar::infoPage()
{
    return static_cast<InfoOptPanel*>(page(OptionPageSlot::Info));
}
