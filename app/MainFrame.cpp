#include "app/MainFrame.h"
#include "app/InputWiring.h"

#include "app/AutotextWiring.h"
#include "autotext/AutoTextOptPanel.h"

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/Images.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "player/MediaAssoc.h"
#include "options/HidingBar.h"
#include "options/SpeakerRow.h"
#include "player/MediaDlg.h"
#include "player/MediaSettingsPanel.h"
#include "player/MediaSliderPanel.h"
#include "player/waveform/WaveformPanel.h"
#include "stats/LvStatComputer.h"
#include "stats/StatisticPanel.h"
#include "player/PlayerEvents.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SearchBar.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "widgets/BitmapButton.h"
#include "widgets/FileDropPanel.h"
#include "widgets/LvInvisibleSplitter.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/FontDlg.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/LvMenuPopup.h"

#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/iconbndl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

wxDEFINE_EVENT(EVT_AUTOSAVE_DUE, wxCommandEvent);
wxDEFINE_EVENT(EVT_TIME_ANALYSIS_DUE, wxCommandEvent);

namespace {

const wxColour kWindowColour(71, 71, 71);
const wxColour kPageColour(60, 60, 60);
const wxColour kSideBarColour(116, 116, 116);
constexpr int kEdgeMargin = 8;

LvRichTextCtrl* lastFocused = nullptr;

wxString translate(const wxString& key)
{
    const wxString text = translationStore ? translationStore->getString(key) : wxString();
    return text.empty() ? key : text;
}

wxBitmap* bitmap(Images::Id id) { return images ? new wxBitmap(images->get(id)) : new wxBitmap(16, 16); }

// The height of the dividers in the right column.
constexpr int kSashHeight = 26;

// Order of the ten tool bar buttons in buttons_.
constexpr int kButtonIds[10] = {MainFrame::OPEN_TRANSCRIPT_BUTTON, MainFrame::OPEN_MEDIA_BUTTON, MainFrame::SAVE_BUTTON,
                                MainFrame::SYNCHRO_BUTTON,         MainFrame::UNDO_BUTTON,       MainFrame::REDO_BUTTON,
                                MainFrame::PREFERENCES_BUTTON,     MainFrame::SEARCH_BUTTON,     MainFrame::TEXTZOOM_IN_BUTTON,
                                MainFrame::TEXTZOOM_OUT_BUTTON};

// The inactive look of the text zoom buttons: their picture greyed.
wxBitmap* inactiveZoomBitmap(Images::Id id)
{
    static wxBitmap plus, minus;
    wxBitmap& slot = id == Images::PLUS ? plus : minus;
    if (!slot.IsOk() && images)
        slot = wxBitmap(images->get(id).ConvertToGreyscale().ConvertToDisabled());
    return &slot;
}

// The automatic time-stamp page's button writes the paragraph stamps into the transcript panel.
AutoTimeStampOptPanel::Autowriter paragraphStampWriter(TextPanel* transcript)
{
    return [transcript] { transcript->autowriteTimestamps(); };
}

// Until the search bar is made, its key makes and opens it; registered where the bar would be among
// the key catchers, so that the catchers before it keep their precedence.
class SearchKeyCatcher : public GlobalEventCatcher {
public:
    explicit SearchKeyCatcher(std::function<void()> open) : open_(std::move(open))
    {
        connectGlobal(this, wxEVT_KEY_DOWN, false);
    }
    ~SearchKeyCatcher() override { disconnectAll(this); }
    bool onGlobalEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_KEY_DOWN || !hotkeyStore
            || !hotkeyMatches(hotkeyStore->getString(SEARCH_KEY), static_cast<wxKeyEvent&>(event)))
            return true;
        disconnectAll(this);  // the bar answers the key from now on
        open_();
        return false;
    }

private:
    std::function<void()> open_;
};

// The start's work after the window's first paint, one piece per turn of the event loop, and then what
// comes after it. A timer rather than queued calls: the toolkit serves every queued call in one go,
// while the input that waits is served before the timer comes again. It ends itself after the last
// piece, or when the window is gone.
class StartPieces : public wxTimer {
public:
    StartPieces(wxWindow* window, std::deque<std::function<void()>> pieces, std::function<void()> then)
        : window_(window), pieces_(std::move(pieces)), then_(std::move(then))
    {
        StartOnce(1);
    }

    void Notify() override
    {
        if (windowLives() && !pieces_.empty()) {
            const std::function<void()> piece = std::move(pieces_.front());
            pieces_.pop_front();
            piece();
        }
        if (windowLives() && !pieces_.empty()) {
            StartOnce(1);
            return;
        }
        if (windowLives() && then_)
            then_();
        // Not within its own notification: the toolkit still uses the timer after it returns.
        wxTheApp->CallAfter([this] { delete this; });
    }

private:
    bool windowLives() const { return window_ && !window_->IsBeingDeleted(); }

    wxWeakRef<wxWindow> window_;
    std::deque<std::function<void()>> pieces_;
    std::function<void()> then_;
};

}  // namespace

LvRichTextCtrl* lastFocusedTextCtrl() { return lastFocused; }

void focusTextCtrl(LvRichTextCtrl* ctrl)
{
    if (!ctrl)
        ctrl = lastFocused ? lastFocused : transcriptCtrl;
    if (ctrl)
        ctrl->SetFocus();
}

bool isWorkModified()
{
    return (transcriptCtrl && transcriptCtrl->isBufferModified()) || (commentCtrl && commentCtrl->isBufferModified());
}

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::onQuit)
    EVT_MOUSEWHEEL(MainFrame::onMouseWheel)
    EVT_ACTIVATE(MainFrame::onActivate)
    EVT_TIMER(wxID_ANY, MainFrame::onViewRestoreTimer)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, WINDOW_ID, wxEmptyString, position, size, wxDEFAULT_FRAME_STYLE | wxFULL_REPAINT_ON_RESIZE, "frame"),
      viewRestoreTimer_(this)
{
    GlobalEventCatcher::connectGlobal(this, wxEVT_KEY_DOWN, true);
    GlobalEventCatcher::connectGlobal(this, wxEVT_KEY_UP, true);
    if (prefsStore && prefsStore->getString(LAST_VERSION) != APP_VERSION)
        prefsStore->setString(LAST_VERSION, APP_VERSION);

    // One undo history for the transcript and the comment field: made before either editor.
    commandProcessor_ = new wxCommandProcessor(150);
    sharedCommandProcessor = commandProcessor_;
    viewMode_ = 0;

    wxLogVerbose("CREATE PANELS");
    createPanels();
    SetMinSize(wxSize(MainFrameRules::kMinWindowWidth, MainFrameRules::kMinWindowHeight));
    rootPanel_->SetDropTarget(new FileDropPanel(this, FILE_DROP));

    wxLogVerbose("MEDIAPLAYER-DLG");
    media_ = new MediaDlg(rootPanel_);
    if (prefsStore) {
        media_->setVolume(prefsStore->getInt(PLAYER_VOL));
        media_->setRate(prefsStore->getInt(PLAYER_RATE));
    }
    createSideBar();

    wxLogVerbose("CREATE SIZERS");
    formatBar_ = TextCtrls::createForToolbar(editorAreaPanel_);
    mediaSliderPanel_ = new MediaSliderPanel(editorAreaPanel_, [](wxWindow* parent, int id, const wxSize& size) {
        return static_cast<WaveformView*>(new Waveform(parent, id, wxDefaultPosition, size));
    });

    editorScrollBar_ = new ScrollBar(editorAreaPanel_, SCROLL_BAR);
    editorScrollBar_->setBarSize(16, 16);
    transcript_ = new TextPanel(editorAreaPanel_, formatBar_, editorScrollBar_);
    transcriptCtrl = transcript_;
    editorScrollBar_->setTarget(transcript_, true);
    sideBar_->setTextPanel(transcript_, paragraphStampWriter(transcript_));

    commentScrollBar_ = new ScrollBar(rightColumnPanel_, SCROLL_BAR);
    commentScrollBar_->setBarSize(16, 16);
    comment_ = new LvRichTextCtrl(rightColumnPanel_, COMMENT_ID, formatBar_, commentScrollBar_);
    commentCtrl = comment_;
    commentScrollBar_->setTarget(comment_, true);
    comment_->GetBuffer().SetMargins(10, 10, 10, 10);
    comment_->SetMinSize(wxSize(-1, 200));
    sideBar_->setTextPanel(comment_);
    createRightColumnParts();

    createButtons();
    createEditingBars();
    layoutToolBar();
    layoutEditorArea();
    layoutRightColumn();
    if (prefsStore)
        transcript_->setZoomStep(prefsStore->getInt(TEXTZOOMLEVEL));

    // Periodic work: the text-to-time analysis and the typing statistics.
    installAutotextHooks();
    installStatisticsHooks(media_);
    installEditorHooks();
    // The analysis runs once, a moment after the text changed; while nobody edits, nothing is due.
    transcript_->setTextChangedListener([this] { scheduleAnalysis(); });
    // The waveform shows the paragraphs as estimated: it is drawn again once a new estimate is there.
    ParTimeManager::instance()->setPublishedListener([this] { CallAfter([this] { mediaSliderPanel_->Refresh(); }); });
    // The typing statistics take their samples only while a measure runs.
    LvStatComputer& statistics = LvStatComputer::instance();
    statistics.setTicking([](bool on) {
        TaskScheduler& scheduler = TaskScheduler::instance();
        LvStatComputer* computer = LvStatComputer::sharedInstance().get();
        if (!on)
            scheduler.removeTask(computer, -1);
        else if (!scheduler.hasTask(computer, -1))
            scheduler.addTask(LvStatComputer::interval(), computer, -1, -1);
    });
    if (statistics.isRunning())
        TaskScheduler::instance().addTask(LvStatComputer::interval(), LvStatComputer::sharedInstance().get(), -1, -1);
    else
        statistics.publish();

    wxLogVerbose("Connect Panels");
    connectEvents();
    media_->Hide();

    mainRowSizer_->Add(editorAreaPanel_, 1, wxEXPAND);
    mainRowSizer_->Add(rightColumnPanel_, 0, wxEXPAND);
    mainRowSizer_->Add(edgeStrip_, 0, wxEXPAND);
    normalViewPanel_->SetSizer(mainRowSizer_);
    rootPanel_->Layout();

    showSideBar(prefsStore && prefsStore->getBool(SHOW_BAR_LEFT));
    button(UNDO_BUTTON)->SetToolTip(translate(TOOLTIP_UNDO) + " (CTRL+Z)");
    button(REDO_BUTTON)->SetToolTip(translate(TOOLTIP_REDO) + " (CTRL+Y)");
    button(PREFERENCES_BUTTON)->SetToolTip(translate(sideBar_->IsShown() ? "TOOLTIP_HIDE_PREFERENCES" : "TOOLTIP_SHOW_PREFERENCES"));
    button(SYNCHRO_BUTTON)->SetToolTip(translate("TOOLTIP_ACTIVATE_SYNCHRO"));
    updateZoomButtons();

    createMenusWhenDue();

    // The two default speakers.
    SpeakerRegistry& speakers = SpeakerRegistry::instance();
    if (speakers.speakers().empty()) {
        wxTextAttr style;
        style.SetFont(AppFonts::largeFont.IsOk() ? AppFonts::largeFont : GetFont());
        style.SetTextColour(*wxBLACK);
        speakers.addStyledSpeaker("I:", 239, 124, 0, style);
        speakers.addStyledSpeaker("B:", 73, 147, 199, style);
    }
    speakers.ensureSpeakerHotkeys();
    autotextPage_->loadEntries();
    autotextPage_->importDefaults();  // an empty list gets the shipped one of the interface language
    observePreferences();
    MediaAssoc::instance().load();
    filters_ = MainFrameRules::buildOpenFilters();

    updateTitle(CommonUtil::applyTimeOffset(0), CommonUtil::applyTimeOffset(0), wxString());
    transcript_->SetFocus();

    // The main splitter between the editor side and the right column.
    auto* splitter = new LvInvisibleSplitter(wxVERTICAL, false);
    splitter->addLeft(editorAreaPanel_, true);
    splitter->addRight(rightColumnPanel_, true);
    splitter->addSizer(mainRowSizer_);
    splitter->setDragLimitBefore(19 - kEdgeMargin);
    splitter->setDragLimitAfter(kEdgeMargin - 10);
    splitter->setSecondMinimum(150, true);
    mainSplitter_ = splitter;
    auto* commentSplitter = new LvInvisibleSplitter(wxHORIZONTAL, true);
    commentSplitter->addTop(comment_, true);
    commentSplitter->addBottom(lowerRightPanel_, true);
    commentSplitter->addSizer(rightColumnSizer_);
    commentSplitter->setDragLimits(-10);
    // A window too small for every part takes the room from the comment first: the part below keeps the
    // statistics' rows and the autotext list's shortest height, as they stand at each layout.
    commentSplitter->setTopMinimum(100, false);
    commentSplitter->setBottomMinimum(
        [this] { return statisticPanel_->rowsHeight() + kSashHeight + autotextPage_->shortestHeight(); }, false);
    commentSplitter_ = commentSplitter;
    // The statistics are never lower than their rows need at their width (the panel sees to that at
    // every layout), and the divider below them is asked for the same height at every drag and every
    // size of the part: neither a drag nor a window too small for every part takes a row away. The
    // autotext list keeps its shortest height likewise.
    auto* statisticsSplitter = new LvInvisibleSplitter(wxHORIZONTAL, true);
    statisticsSplitter->addTop(statisticPanel_, true);
    statisticsSplitter->addBottom(autotextPage_, true);
    statisticsSplitter->addSizer(lowerRightPanel_->GetSizer());
    statisticsSplitter->setDragLimits(-10);
    statisticsSplitter->setTopMinimum([this] { return statisticPanel_->rowsHeight(); }, false);
    statisticsSplitter->setBottomMinimum([this] { return autotextPage_->shortestHeight(); }, false);
    statisticsSplitter_ = statisticsSplitter;
    lowerRightPanel_->GetSizer()->Layout();
    comment_->SetSize(294, comment_->GetSize().GetHeight());
    rightColumnSizer_->Layout();

    setStaticPageWidth(prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH));
    updateCommandToolTips();

    // Where Enter in a field sends the focus back to.
    LvTextCtrl::setReturnFocusProvider([] { return static_cast<wxWindow*>(lastFocusedTextCtrl()); });

    // The system-wide hotkeys and the foot switch.
    InputWiring::Actions input;
    input.play = [this] { media_->play(); };
    input.pause = [this] { media_->pause(); };
    input.stop = [this] { media_->stop(); };
    input.skipBack = [this] { media_->skipBack(0); };
    input.skipForward = [this] { media_->skipForward(0); };
    input.globalHotkey = [this](int id) { onGlobalHotkey(id); };
    input.globalHotkeyReleased = [this](int id) { onGlobalHotkeyReleased(id); };
    input.showFootSwitch = [this](const FootSwitchDevice* device, bool notSupported) {
        if (sideBar_)
            sideBar_->setFootSwitch(device, notSupported);
    };
    input_ = std::make_unique<InputWiring>(this, std::move(input));
    installCrashSafety();
    // The media page asks the engines what they can play: it waits for their set-up (startEngines).
    sideBar_->setStepGate(OptionPageSlot::Media,
                          [this] { return !enginesDue_ || (enginesStarted_ && !media_->isWarmingUp()); });
    ready_ = true;
}

MainFrame::~MainFrame()
{
    input_.reset();  // lets go of the key grabs and the pedal before the windows go
    EditorHooks& hooks = editorHooks();
    hooks.zoomWaveform = nullptr;
    hooks.focusAwayFromEditors = nullptr;
    hooks.restoreTextFocus = nullptr;
    hooks.repaintMainWindow = nullptr;
    releaseCrashSafety();
    LvTextCtrl::setReturnFocusProvider(nullptr);
    transcript_->setTextChangedListener(nullptr);
    ParTimeManager::instance()->setPublishedListener(nullptr);
    LvStatComputer::instance().setTicking(nullptr);
    TaskScheduler::instance().removeTask(this, AUTOSAVE_TASK);
    TaskScheduler::instance().removeTask(this, ANALYSIS_TASK);
    TaskScheduler::instance().removeTask(LvStatComputer::sharedInstance().get(), -1);
    if (prefsStore)
        prefsStore->removeObserver(this);
    if (hotkeyStore)
        hotkeyStore->removeObserver(this);
    delete mainSplitter_;
    delete commentSplitter_;
    delete statisticsSplitter_;
    // The format bar is no window: it lets go of the editors and keeps its own sizer; then the windows
    // go, and then the format bar and the shared undo history.
    toolBarSizer_->Detach(formatBar_->getSizer());
    formatBar_->detach();
    // The editors clear the shared pointers to themselves as they go; the last focused one is this
    // window's only if it is one of its editors.
    if (lastFocused == transcript_ || lastFocused == comment_)
        lastFocused = nullptr;
    DestroyChildren();
    delete formatBar_;
    if (sharedCommandProcessor == commandProcessor_)
        sharedCommandProcessor = nullptr;
    delete commandProcessor_;
}

void MainFrame::startEngines()
{
    // The set-up loads the engines' libraries: after the first paint, so that neither the window's
    // start nor its first picture waits for them.
    enginesDue_ = true;
    afterFirstPaint([this] {
        enginesStarted_ = true;
        media_->warmUpEngines([this] { sideBar_->resumePageBuilding(); });
    });
}

void MainFrame::afterFirstPaint(std::function<void()> work)
{
    if (firstPainted_)
        work();
    else
        afterFirstPaint_.push_back(std::move(work));
}

BitmapButton* MainFrame::button(int id) const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (kButtonIds[i] == id)
            return buttons_[i];
    return nullptr;
}

// ---- construction ----

void MainFrame::installEditorHooks()
{
    EditorHooks& hooks = editorHooks();
    // Alt + wheel over an editor zooms the waveform, as it does over the rest of the window.
    hooks.zoomWaveform = [this](bool in) {
        if (in)
            mediaSliderPanel_->zoomIn();
        else
            mediaSliderPanel_->zoomOut();
    };
    // While every stamp is rewritten the focus waits on the media bar, and then goes back.
    hooks.focusAwayFromEditors = [this] { mediaSliderPanel_->SetFocusIgnoringChildren(); };
    hooks.restoreTextFocus = [] { focusTextCtrl(nullptr); };
    hooks.repaintMainWindow = [this] {
        Refresh();
        Update();
    };
}

void MainFrame::createPanels()
{
    rootPanel_ = new wxPanel(this, ROOT_PANEL, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxWANTS_CHARS, "panel");
    rootPanel_->SetBackgroundColour(kWindowColour);
    pageViewPanel_ = new wxPanel(rootPanel_, PAGE_VIEW, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    pageViewPanel_->SetBackgroundColour(kPageColour);
    pageViewSizer_ = new wxBoxSizer(wxHORIZONTAL);
    pageViewSizer_->AddStretchSpacer(20);
    pageViewSizer_->AddStretchSpacer(20);
    pageViewPanel_->SetSizer(pageViewSizer_);
    pageViewPanel_->Hide();
    normalViewPanel_ = new wxPanel(rootPanel_, NORMAL_VIEW, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    normalViewPanel_->SetBackgroundColour(kWindowColour);
    auto* rootSizer = new wxBoxSizer(wxHORIZONTAL);
    rootSizer->Add(normalViewPanel_, 1, wxEXPAND);
    rootSizer->Add(pageViewPanel_, 1, wxEXPAND);
    rootPanel_->SetSizer(rootSizer);

    editorAreaPanel_ = new wxPanel(normalViewPanel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    editorAreaPanel_->SetBackgroundColour(kWindowColour);

    rightColumnPanel_ = new wxPanel(normalViewPanel_, wxID_ANY, wxDefaultPosition, wxSize(294, -1), wxBORDER_NONE | wxTAB_TRAVERSAL);
    rightColumnPanel_->SetMinSize(wxSize(294, -1));
    rightColumnPanel_->SetBackgroundColour(kWindowColour);
    lowerRightPanel_ = new wxPanel(rightColumnPanel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    lowerRightPanel_->SetBackgroundColour(rightColumnPanel_->GetBackgroundColour());
    edgeStrip_ = new wxPanel(normalViewPanel_, wxID_ANY, wxDefaultPosition, wxSize(kEdgeMargin, -1), wxBORDER_NONE | wxTAB_TRAVERSAL);
    edgeStrip_->SetBackgroundColour(kWindowColour);
    mainRowSizer_ = new wxBoxSizer(wxHORIZONTAL);
}

void MainFrame::createSideBar()
{
    // Its pages come after the window's first paint (or when it is shown): the window shows sooner.
    sideBar_ = new HidingBar(editorAreaPanel_, wxDefaultPosition, wxSize(320, -1), media_, this, HidingBar::PageBuild::Later);
    sideBar_->SetId(SIDE_BAR);
    sideBar_->SetMinSize(wxSize(320, 100));
    sideBar_->Hide();
}

void MainFrame::createRightColumnParts()
{
    statisticPanel_ = new StatisticPanel(lowerRightPanel_);
    autotextPage_ = new AutoTextOptPanel(lowerRightPanel_, wxID_ANY);
    mediaSettingsPanel_ = new MediaSettingsPanel(rightColumnPanel_, media_, [this](const wxString& text, int ms) {
        if (transcript_)
            transcript_->showHintFor(text, ms);
    });
}

void MainFrame::createButtons()
{
    struct Look {
        Images::Id normal, hover;
        bool toggle;
    };
    const Look looks[10] = {
        {Images::DOCUMENT, Images::DOCUMENT_HOVER, false}, {Images::OPEN, Images::OPEN_HOVER, false},
        {Images::TICK, Images::TICK_HOVER, false},         {Images::NEXT, Images::NEXT_HOVER, true},
        {Images::PREVIOUS, Images::PREVIOUS_HOVER, false}, {Images::SKIP_FORWARD, Images::SKIP_FORWARD_HOVER, false},
        {Images::OPTIONS, Images::OPTIONS_HOVER, true},    {Images::SEARCH, Images::SEARCH_HOVER, true},
        {Images::PLUS, Images::PLUS_HOVER, false},         {Images::MINUS, Images::MINUS_HOVER, false},
    };
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new BitmapButton(editorAreaPanel_, kButtonIds[i], wxDefaultPosition, wxDefaultSize,
                                       bitmap(looks[i].normal), bitmap(looks[i].hover), looks[i].toggle, false);
        if (kButtonIds[i] != SEARCH_BUTTON)
            buttons_[i]->SetBackgroundColour(kWindowColour);
    }
    button(PREFERENCES_BUTTON)->setHighlighted(prefsStore && prefsStore->getBool(SHOW_BAR_LEFT));
    button(TEXTZOOM_IN_BUTTON)->setInactiveBitmap(inactiveZoomBitmap(Images::PLUS));
    button(TEXTZOOM_OUT_BUTTON)->setInactiveBitmap(inactiveZoomBitmap(Images::MINUS));
}

// The search key's stand-in until the search bar is made, the format bar of the tool bar, and the
// format bar that the shared font chooser carries.
void MainFrame::createEditingBars()
{
    searchKeyCatcher_ = std::make_unique<SearchKeyCatcher>([this] { searchBar()->showBar(true); });
    // A click into the bar's face or size field keeps the editor's selection for the choice that follows.
    formatBar_->setEditorFocusFlag(false);
    FontDlg::setBarFactory(FormatBarHolder::factory());
}

void MainFrame::layoutToolBar()
{
    auto separator = [this] {
        return new wxStaticBitmap(editorAreaPanel_, wxID_ANY, images ? wxBitmap(images->get(Images::SEPARATOR)) : wxBitmap(3, 19),
                                  wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    };
    toolBarSizer_ = new wxBoxSizer(wxHORIZONTAL);
    auto space = [this](int n) { toolBarSizer_->AddSpacer(n); };
    auto add = [this](wxWindow* window) { toolBarSizer_->Add(window, 0, wxALIGN_CENTER_VERTICAL); };
    space(39);
    add(button(PREFERENCES_BUTTON));
    space(23);
    add(separator());
    space(29 - 2 * kEdgeMargin);
    add(button(OPEN_TRANSCRIPT_BUTTON));
    space(kEdgeMargin);
    add(button(OPEN_MEDIA_BUTTON));
    space(kEdgeMargin);
    add(button(SAVE_BUTTON));
    space(29 - 2 * kEdgeMargin);
    add(separator());
    space(19 - kEdgeMargin);
    add(button(UNDO_BUTTON));
    space(5);
    add(button(REDO_BUTTON));
    space(19 - kEdgeMargin);
    add(separator());
    space(10);
    add(button(SYNCHRO_BUTTON));
    space(12);
    add(separator());
    space(6);
    toolBarSizer_->Add(formatBar_->getSizer(), 0, wxALIGN_CENTER_VERTICAL);
    toolBarSizer_->AddStretchSpacer(1);
    add(button(SEARCH_BUTTON));
    space(24);
    add(button(TEXTZOOM_IN_BUTTON));
    space(3);
    add(button(TEXTZOOM_OUT_BUTTON));
    space(1);
}

void MainFrame::layoutEditorArea()
{
    editorColumnSizer_ = new wxBoxSizer(wxVERTICAL);  // the search bar comes first when it is made
    auto* editorRow = new wxBoxSizer(wxHORIZONTAL);
    editorRow->Add(transcript_, 1, wxEXPAND);
    editorRow->Add(editorScrollBar_, 0, wxEXPAND);
    editorColumnSizer_->Add(editorRow, 1, wxEXPAND);

    editorGrid_ = new wxGridBagSizer(0, 0);
    editorGrid_->Add(0, -1, wxGBPosition(0, 0));
    editorGrid_->Add(29, 26, wxGBPosition(0, 1));
    editorGrid_->Add(toolBarSizer_, wxGBPosition(1, 0), wxGBSpan(1, 3), wxEXPAND);
    editorGrid_->Add(0, 7, wxGBPosition(2, 3));
    editorGrid_->Add(sideBar_, wxGBPosition(3, 0), wxGBSpan(3, 1), wxEXPAND);
    editorGrid_->Add(editorColumnSizer_, wxGBPosition(3, 2), wxGBSpan(1, 1), wxEXPAND);
    auto* sash = new Sash(editorAreaPanel_);
    sash->SetMinSize(wxSize(29 - 2 * kEdgeMargin, 10));
    editorGrid_->Add(sash, wxGBPosition(3, 3), wxGBSpan(1, 3), wxEXPAND | wxLEFT, kEdgeMargin);
    editorGrid_->Add(mediaSliderPanel_, wxGBPosition(4, 2), wxGBSpan(1, 1), wxEXPAND);
    editorGrid_->Add(29, 26, wxGBPosition(5, 1));
    editorGrid_->AddGrowableRow(3, 1);
    editorGrid_->AddGrowableCol(2, 0);
    editorAreaPanel_->SetSizer(editorGrid_);
}

void MainFrame::layoutRightColumn()
{
    rightColumnSizer_ = new wxBoxSizer(wxVERTICAL);
    rightColumnSizer_->AddSpacer(40);
    auto* heading = new LvLabel(rightColumnPanel_, translate("COMMENT"), wxDefaultSize, false);
    heading->SetFont(AppFonts::controlBoldFont.IsOk() ? AppFonts::controlBoldFont : GetFont().Bold());
    rightColumnSizer_->Add(heading, 0, wxEXPAND | wxLEFT, kEdgeMargin);
    rightColumnSizer_->AddSpacer(17);
    auto* commentRow = new wxBoxSizer(wxHORIZONTAL);
    commentRow->Add(comment_, 1, wxEXPAND | wxLEFT, kEdgeMargin);
    commentRow->Add(commentScrollBar_, 0, wxEXPAND);
    rightColumnSizer_->Add(commentRow, 1, wxEXPAND | wxRIGHT, 29 - kEdgeMargin);
    auto* sash = new Sash(rightColumnPanel_);
    sash->SetMinSize(wxSize(10, kSashHeight));
    rightColumnSizer_->Add(sash, 0, wxEXPAND | wxRIGHT, 29 - kEdgeMargin);
    rightColumnSizer_->Add(lowerRightPanel_, 1, wxEXPAND | wxLEFT, kEdgeMargin);
    rightColumnSizer_->AddSpacer(30);
    rightColumnSizer_->Add(mediaSettingsPanel_, 0, wxEXPAND | wxRIGHT, 29 - 2 * kEdgeMargin);
    rightColumnSizer_->AddSpacer(18);
    rightColumnPanel_->SetSizer(rightColumnSizer_, false);

    // The statistics panel and the autotext page share the lower part.
    auto* lowerSizer = new wxBoxSizer(wxVERTICAL);
    lowerSizer->Add(statisticPanel_, 0, wxEXPAND | wxRIGHT, 29 - kEdgeMargin);
    auto* lowerSash = new Sash(lowerRightPanel_);
    lowerSash->SetMinSize(wxSize(10, kSashHeight));
    lowerSizer->Add(lowerSash, 0, wxEXPAND | wxRIGHT, 29 - kEdgeMargin);
    lowerSizer->Add(autotextPage_, 1, wxEXPAND);
    lowerRightPanel_->SetSizer(lowerSizer, false);
}

// The three menus and the search bar are windows of their own: made after the window's first paint,
// they do not hold up its start. A pointer on a menu's anchor before then or a menu key makes the menus
// at once (a file opened meanwhile goes into the stored recent list they show); the search key or
// button makes the bar.
void MainFrame::createMenusWhenDue()
{
    for (int id : {OPEN_TRANSCRIPT_BUTTON, OPEN_MEDIA_BUTTON, SAVE_BUTTON})
        button(id)->Bind(wxEVT_ENTER_WINDOW, &MainFrame::onMenuAnchorEnter, this);
    editorAreaPanel_->Bind(wxEVT_PAINT, &MainFrame::onFirstPaint, this);
}

void MainFrame::onFirstPaint(wxPaintEvent& event)
{
    event.Skip();
    editorAreaPanel_->Unbind(wxEVT_PAINT, &MainFrame::onFirstPaint, this);
    // The menus, the search bar, then the work waiting for the first paint (the engines' set-up: their
    // libraries load on a thread meanwhile), then the window's icons (the window maps and paints without
    // waiting for them), each a piece of its own, so that none holds up a user who types or clicks at
    // once; then the side bar's pages, one per turn (the media page waits for the engines).
    CallAfter([this] {
        firstPainted_ = true;
        std::deque<std::function<void()>> pieces;
        pieces.push_back([this] { createMenus(); });
        pieces.push_back([this] {
            if (!searchBarOnFirstUse_)
                searchBar();
        });
        for (std::function<void()>& work : std::exchange(afterFirstPaint_, {}))
            pieces.push_back(std::move(work));
        addWindowIconPieces(pieces);
        new StartPieces(this, std::move(pieces), [this] { sideBar_->resumePageBuilding(); });
    });
}

void MainFrame::makeSearchBarOnFirstUseOnly() { searchBarOnFirstUse_ = true; }

// The bar sits above the transcript, hidden: made late, it takes the place and the tab order it would
// have had from the start, in whichever view holds the transcript now.
SearchBar* MainFrame::searchBar()
{
    if (searchBar_)
        return searchBar_;
    wxWindow* parent = transcript_->GetParent();
    searchBar_ = new SearchBar(parent, button(SEARCH_BUTTON), transcript_);
    GlobalEventCatcher::disconnectAll(searchKeyCatcher_.get());
    editorColumnSizer_->SetContainingWindow(parent);  // it may have moved between the views
    editorColumnSizer_->Insert(0, searchBar_, 0, wxEXPAND);
    if (parent == editorAreaPanel_)
        searchBar_->MoveAfterInTabOrder(buttons_.back());
    return searchBar_;
}

void MainFrame::onMenuAnchorEnter(wxMouseEvent& event)
{
    event.Skip();
    if (saveMenu_)
        return;  // the menu's own anchor handling opens it
    createMenus();  // made under the pointer, the menu opens at the pointer's next movement
}

LvMenuPopup* MainFrame::saveMenu()
{
    createMenus();
    return saveMenu_;
}

LvLastFilesMenuPopup* MainFrame::recentTranscripts()
{
    createMenus();
    return recentTranscripts_;
}

LvLastFilesMenuPopup* MainFrame::recentMedia()
{
    createMenus();
    return recentMedia_;
}

void MainFrame::addRecentFile(bool media, const wxString& path)
{
    if (LvLastFilesMenuPopup* menu = media ? recentMedia_ : recentTranscripts_) {
        menu->addFile(path);
        return;
    }
    LvLastFilesMenuPopup::addToPreferences(media ? LAST_MEDIA_ : LAST_TRANSCRIPT_, path);
}

void MainFrame::createMenus()
{
    if (saveMenu_)
        return;
    for (int id : {OPEN_TRANSCRIPT_BUTTON, OPEN_MEDIA_BUTTON, SAVE_BUTTON})
        button(id)->Unbind(wxEVT_ENTER_WINDOW, &MainFrame::onMenuAnchorEnter, this);
    recentTranscripts_ = new LvLastFilesMenuPopup(editorAreaPanel_, RECENT_TRANSCRIPTS, LAST_TRANSCRIPT_, true);
    recentTranscripts_->addItem(translate("TOOLTIP_NEW"), NEW_ITEM, wxString());
    recentTranscripts_->addItem(translate("TOOLTIP_TRANS_LOAD"), OPEN_TRANSCRIPT_BUTTON, wxString());
    recentTranscripts_->loadFromPreferences();
    recentTranscripts_->attachToAnchor(button(OPEN_TRANSCRIPT_BUTTON));
    recentMedia_ = new LvLastFilesMenuPopup(editorAreaPanel_, RECENT_MEDIA, LAST_MEDIA_, true);
    recentMedia_->addItem(translate("TOOLTIP_MEDIA_LOAD"), OPEN_MEDIA_BUTTON, wxString());
    recentMedia_->loadFromPreferences();
    recentMedia_->attachToAnchor(button(OPEN_MEDIA_BUTTON));

    saveMenu_ = new LvMenuPopup(editorAreaPanel_);
    saveMenu_->addItem(translate("TOOLTIP_SAVE"), SAVE_BUTTON, wxString());
    saveMenu_->addItem(translate("TOOLTIP_SAVEAS"), SAVEAS_ITEM, wxString());
    saveMenu_->addSeparator(LvMenuPopup::kSeparatorId);
    saveMenu_->addCheckItem(translate("SAVE_WITH_TIMESTAMP"), STAMPS_ITEM, prefsStore && prefsStore->getBool(SAVE_WITH_TIMESTAMPS));
    saveMenu_->addCheckItem(translate("SAVE_WITH_PARAGRAPH_NUMBERING"), PARAGRAPH_NUMBERS_ITEM,
                            prefsStore && prefsStore->getBool(SAVE_WITH_PARAGRAPH_NUMBERING));
    saveMenu_->attachToAnchor(button(SAVE_BUTTON));
    updateMenuToolTips();
}

int MainFrame::pageBand() const
{
    WaveformView* view = mediaSliderPanel_->getWaveform();
    if (!view || !prefsStore || prefsStore->getInt(STATIC_PAGE_WIDTH) != 1 || !transcript_->IsShown())
        return 0;
    // The grey strip right of the page, as the editor paints it, and whatever of the waveform lies right
    // of the editor; both in the frame's coordinates (the positions the toolkit keeps, no server call).
    auto inFrame = [this](const wxWindow* w) {
        int x = 0;
        for (; w && w != this; w = w->GetParent())
            x += w->GetPosition().x;
        return x;
    };
    const int margin = transcript_->GetBuffer().GetAttributes().GetTextBoxAttr().GetMargins().GetRight().GetValue();
    const int pageRight = inFrame(transcript_) + transcript_->GetClientSize().x - std::max(0, margin - 10);
    wxWindow* wave = view->asWindow();
    const int waveRight = inFrame(wave) + wave->GetClientSize().x;
    return std::clamp(waveRight - pageRight, 0, wave->GetClientSize().x);
}

void MainFrame::installPageBand()
{
    auto* wave = dynamic_cast<Waveform*>(mediaSliderPanel_->getWaveform());
    if (!wave)
        return;
    wave->setPageBand([this] { return pageBand(); });
    // The page's edge moves when the editor fits its page anew (a new width, a new page format) and
    // repaints: then the band follows.
    transcript_->Bind(wxEVT_PAINT, [this, wave](wxPaintEvent& event) {
        event.Skip();
        if (pageBand() != wave->paintedPageBand())
            wave->Refresh(false);
    });
}

void MainFrame::connectEvents()
{
    Bind(EVT_AUTOSAVE_DUE, &MainFrame::onAutosaveDue, this);
    Bind(EVT_TIME_ANALYSIS_DUE, &MainFrame::onTimeAnalysisDue, this);
    // The frame's own player handlers first: the receivers bound after them run before them.
    for (const auto& type : {EVT_PLAYER_FILE, EVT_PLAYER_END, EVT_PLAYER_STATE})
        Bind(type, &MainFrame::onPlayerEvent, this, MEDIA_EVENT_ID);
    for (const auto& type : {EVT_PLAYER_LENGTH, EVT_PLAYER_TIME, EVT_PLAYER_TICK})
        Bind(type, &MainFrame::onPlayerTime, this, MEDIA_EVENT_ID);
    Bind(EVT_PLAYER_LENGTH, &TextPanel::onMediaLength, transcript_, MEDIA_EVENT_ID);
    for (LvRichTextCtrl* editor : {static_cast<LvRichTextCtrl*>(transcript_), comment_})
        for (const auto& type : {EVT_PLAYER_TIME, EVT_PLAYER_TICK})
            Bind(type, &LvRichTextCtrl::onMediaTime, editor, MEDIA_EVENT_ID);
    mediaSliderPanel_->connectMediaEvents(this);
    if (WaveformView* waveform = mediaSliderPanel_->getWaveform())
        waveform->asWindow()->Bind(EVT_WAVEFORM_READY, &MediaDlg::onWaveformReady, media_);
    installPageBand();
    // Seek requests: the waveform and the time slider (122, 197) through their bar, the editor's
    // stamps (206) from either view, the play-from-caret hotkey (99) from the frame itself.
    mediaSliderPanel_->Bind(EVT_PLAYER_TIME, &MainFrame::onPlayerTime, this, 122);
    mediaSliderPanel_->Bind(EVT_PLAYER_TIME, &MainFrame::onPlayerTime, this, 197);
    sideBar_->Bind(wxEVT_SHOW, &MainFrame::onSideBarShow, this, SIDE_BAR);
    editorAreaPanel_->Bind(EVT_PLAYER_TIME, &MainFrame::onPlayerTime, this, TRANSCRIPT_ID);
    editorAreaPanel_->Bind(EVT_PLAY_FROM_TIME, &MainFrame::onPlayerTime, this, TRANSCRIPT_ID);
    pageViewPanel_->Bind(EVT_PLAY_FROM_TIME, &MainFrame::onPlayerTime, this, TRANSCRIPT_ID);
    Bind(EVT_PLAY_FROM_TIME, &MainFrame::onPlayerTime, this, WINDOW_ID);
    Bind(wxEVT_COMMAND_ENTER, &MainFrame::onFilesDropped, this, FILE_DROP);
    for (int id : {NEW_ITEM, OPEN_MEDIA_BUTTON, OPEN_TRANSCRIPT_BUTTON, SAVE_BUTTON, SAVEAS_ITEM, SYNCHRO_BUTTON, UNDO_BUTTON,
                   REDO_BUTTON, PREFERENCES_BUTTON, SEARCH_BUTTON, TEXTZOOM_IN_BUTTON, TEXTZOOM_OUT_BUTTON, PLAYPAUSE_BUTTON,
                   REWIND_BUTTON, FORWARD_BUTTON, WAVE_ZOOM_IN_BUTTON, WAVE_ZOOM_OUT_BUTTON})
        Bind(wxEVT_BUTTON, &MainFrame::onButton, this, id);
    for (int id : {STAMPS_ITEM, PARAGRAPH_NUMBERS_ITEM})
        Bind(wxEVT_CHECKBOX, &MainFrame::onButton, this, id);
    Bind(wxEVT_BUTTON, &MainFrame::onRecentFile, this, RECENT_TRANSCRIPTS);
    Bind(wxEVT_BUTTON, &MainFrame::onRecentFile, this, RECENT_MEDIA);
    Bind(wxEVT_BUTTON, &MainFrame::onSupportMail, this, SUPPORT_MAIL_BUTTON);
    transcript_->Bind(wxEVT_KILL_FOCUS, &MainFrame::onTextFocus, this, TRANSCRIPT_ID);
    comment_->Bind(wxEVT_KILL_FOCUS, &MainFrame::onTextFocus, this, COMMENT_ID);
    // The five system-wide player hotkeys are registered by the hotkey service once it is built in;
    // it calls onGlobalHotkey() with the registration id (MainFrameRules::globalHotkeys()).
}

void MainFrame::observePreferences()
{
    if (prefsStore) {
        for (const wxString* key : {&TEXTZOOMLEVEL, &STATIC_PAGE_WIDTH, &OFFSET, &OFFSET_NEG, &OFFSET_TIME, &AUTOSAVE, &AUTOSAVE_TIME})
            prefsStore->addObserver(this, *key, true);
        prefsStore->addObserver(this, SAVE_WITH_TIMESTAMPS, false);
        prefsStore->addObserver(this, SAVE_WITH_PARAGRAPH_NUMBERING, false);
    }
    if (hotkeyStore)
        for (const wxString* key : {&FORWARD_HOTKEY, &REWIND_HOTKEY, &SEARCH_KEY, &WAVE_PLUS_KEY, &WAVE_MINUS_KEY, &NEW_KEY,
                                    &LOAD_KEY, &SAVE_KEY, &SAVEAS_KEY, &TEXTZOOM_PLUS_KEY, &TEXTZOOM_MINUS_KEY})
            hotkeyStore->addObserver(this, *key, true);
}

void MainFrame::addWindowIconPieces(std::deque<std::function<void()>>& pieces)
{
    // The logo drawn at each size with its own transparency, as the installed icon files are: a few
    // sizes per piece (the largest alone: it is most of the drawing), handed to the window in a piece
    // of its own.
    auto icons = std::make_shared<wxIconBundle>();
    for (const std::vector<int>& sizes : std::vector<std::vector<int>>{{16, 32, 48, 64, 128}, {256}}) {
        pieces.push_back([icons, sizes] {
            for (int size : sizes) {
                wxIcon icon;
                icon.CopyFromBitmap(wxBitmap(Images::programIcon(size)));
                icons->AddIcon(icon);
            }
        });
    }
    pieces.push_back([this, icons] { SetIcons(*icons); });
}

// ---- layout and view modes ----

wxRect MainFrame::workArea() const
{
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND)
        index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

void MainFrame::SetMinSize(const wxSize& size)
{
    const wxSize now = GetSize();
    // The minimum yields to a smaller work area: no part of the window goes under a panel of the desktop.
    const wxRect area = workArea();
    wxSize minimum = size;
    if (!area.IsEmpty())
        minimum.DecTo(area.GetSize());
    wxFrame::SetMinSize(minimum);
    SetSize(std::max(now.x, minimum.x), std::max(now.y, minimum.y));
}

void MainFrame::centreOnWorkArea()
{
    // The display under the pointer, where the user looks when the program starts.
    int index = wxDisplay::GetFromPoint(wxGetMousePosition());
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxRect r = GetRect();
    const MainFrameRules::Rect placed =
        MainFrameRules::centreInWorkArea({r.x, r.y, r.width, r.height}, {area.x, area.y, area.width, area.height});
    SetSize(placed.x, placed.y, placed.width, placed.height);
    if (IsShown() || startPlaceHandler_)
        return;
    // The toolkit makes the window on the X server where its first size check put it (the top left
    // corner) and, when it shows it, maps it there: its own note of the place asked for already holds
    // this place, so no move goes out before the map. A bare X server gets the move afterwards; a
    // window manager takes the window where it is mapped (openbox opened it at the top left corner).
    // So the window goes to its place right before it is mapped: at its first size check while it is
    // shown and not yet mapped.
    startPlaceHandler_ = g_signal_connect(GetHandle(), "check-resize", G_CALLBACK(+[](GtkContainer* container, gpointer data) {
        GtkWidget* widget = GTK_WIDGET(container);
        GdkWindow* window = gtk_widget_get_window(widget);
        if (!window || !gtk_widget_get_visible(widget) || gtk_widget_get_mapped(widget))
            return;
        auto* frame = static_cast<MainFrame*>(data);
        g_signal_handler_disconnect(widget, frame->startPlaceHandler_);
        const wxPoint place = frame->GetPosition();
        gdk_window_move(window, place.x, place.y);
    }), this);
}

void MainFrame::applyMinimumSize()
{
    const bool page = prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH);
    const MainFrameRules::MinimumSizes sizes = MainFrameRules::minimumSizes(page, transcript_->GetMinSize().GetWidth());
    SetMinSize(wxSize(sizes.windowWidth, sizes.windowHeight));
    if (mainSplitter_)
        mainSplitter_->setFirstMinimum(sizes.editorSide, false);
}

void MainFrame::setStaticPageWidth(bool on)
{
    button(TEXTZOOM_IN_BUTTON)->setActive(!on);
    button(TEXTZOOM_OUT_BUTTON)->setActive(!on);
    if (on && prefsStore)
        prefsStore->setString(TEXTPANEL_BASIC_FONT, CommonUtil::fontToString(AppFonts::fixedFont));
    transcript_->setStaticWidthMode(on);
    comment_->setStaticWidthMode(on);
    applyMinimumSize();
    if (!on)
        updateZoomButtons();
}

void MainFrame::showSideBar(bool show)
{
    if (sideBar_->IsShown() == show)
        return;
    sideBar_->Show(show);
    editorAreaPanel_->Layout();
    editorGrid_->Layout();
}

void MainFrame::onSideBarShow(wxShowEvent& event)
{
    // Whoever showed or hid the bar (its own close button too), the preferences button follows.
    const bool shown = sideBar_->IsShown();
    button(PREFERENCES_BUTTON)->setHighlighted(shown);
    button(PREFERENCES_BUTTON)->SetToolTip(translate(shown ? "TOOLTIP_HIDE_PREFERENCES" : "TOOLTIP_SHOW_PREFERENCES"));
    event.Skip();
}

bool MainFrame::isPageView() const { return pageViewPanel_->IsShown(); }

void MainFrame::cycleViewMode(bool reset)
{
    const int next = reset ? 0 : MainFrameRules::nextViewMode(viewMode_);
    const bool page = !reset && next == 1;
    const bool staticPage = prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH);
    if (staticPage)
        savedTopPosition_ = transcript_->topVisiblePosition(savedTopOffset_);
    if (next == 0) {
        ShowFullScreen(false);
        setPageView(false);
    } else {
        if (!IsFullScreen()) {
            normalSize_ = GetSize();
            normalMaximized_ = IsMaximized();
        }
        ShowFullScreen(true, wxFULLSCREEN_ALL);
        setPageView(page);
    }
    if (!reset)
        viewMode_ = next;
    if (staticPage)
        viewRestoreTimer_.StartOnce(60);
}

void MainFrame::setPageView(bool on)
{
    if (normalViewPanel_->IsShown() != on)
        return;
    normalViewPanel_->Show(!on);
    pageViewPanel_->Show(on);
    wxWindow* target = on ? static_cast<wxWindow*>(pageViewPanel_) : editorAreaPanel_;
    // The toolkit shows a window moved into a shown parent only at the next idle time; until then it
    // has no native window, and the release of the key that switched the view would go to a focused
    // editor without one. They are shown at once.
    for (wxWindow* window : {static_cast<wxWindow*>(searchBar_), static_cast<wxWindow*>(editorScrollBar_), static_cast<wxWindow*>(transcript_)}) {
        if (!window)
            continue;  // the search bar when it is not made yet
        window->Reparent(target);
        window->GTKShowFromOnIdle();
    }
    editorScrollBar_->setThumbColour(on ? wxColour(163, 163, 163) : wxColour(202, 202, 202));
    if (on) {
        editorScrollBar_->SetBackgroundColour(kPageColour);
        editorScrollBar_->setAlwaysShown(false);
        editorGrid_->Detach(editorColumnSizer_);
        pageViewSizer_->Insert(1, editorColumnSizer_, 59, wxEXPAND | wxTOP | wxBOTTOM, 70);
        pageViewPanel_->Layout();
    } else {
        editorScrollBar_->SetBackgroundColour(wxColour(237, 237, 237));
        editorScrollBar_->setAlwaysShown(true);
        pageViewSizer_->Detach(editorColumnSizer_);
        editorGrid_->Add(editorColumnSizer_, wxGBPosition(3, 2), wxGBSpan(1, 1), wxEXPAND);
    }
    transcript_->setDarkMode(on);
    transcript_->SetFocus();
    rootPanel_->Layout();
    GuiUtil::relayoutParents(transcript_, 3);
}

void MainFrame::saveWindowSize()
{
    // A window closed in a full-screen view keeps the size it had before: a window manager gives the
    // old size back only some time after the view is left, and the screen's size would be stored.
    const bool fullScreen = viewMode_ != 0 && normalSize_.IsFullySpecified();
    if (viewMode_ != 0) {
        cycleViewMode(true);
        viewMode_ = 0;
    }
    if (!prefsStore)
        return;
    bool maximized = IsMaximized();
    if (maximized)
        Maximize(false);
    else
        Iconize(false);
    wxSize size = GetSize();
    if (fullScreen) {
        maximized = normalMaximized_;
        size = normalSize_;
    }
    prefsStore->setBool(WINDOW_MAXIMIZED, maximized);
    prefsStore->setInt(WINDOW_WIDTH, size.x);
    prefsStore->setInt(WINDOW_HEIGHT, size.y);
}

// ---- title and small commands ----

void MainFrame::updateTitle(int positionMs, int lengthMs, const wxString& mediaName)
{
    SetTitle(MainFrameRules::titleText(positionMs, lengthMs, mediaName));
}

void MainFrame::showMenuKeyHints(bool show)
{
    const std::pair<int, const char*> badges[] = {
        {PREFERENCES_BUTTON, "P"}, {SAVE_BUTTON, "S"}, {OPEN_MEDIA_BUTTON, "M"}, {OPEN_TRANSCRIPT_BUTTON, "T"}};
    for (const auto& [id, letter] : badges)
        button(id)->setLabel(show ? wxString(letter) : wxString());
}

void MainFrame::copyTimeToClipboard()
{
    wxClipboardLocker locker;
    if (!locker) {
        wxLogMessage("Can't open clipboard");
        return;
    }
    wxTheClipboard->Clear();
    const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString(CommonUtil::defaultTemplate());
    const wxString text = CommonUtil::formatTime(CommonUtil::applyTimeOffset(media_->getPosition()), tmpl);
    if (!wxTheClipboard->SetData(new wxTextDataObject(text)))
        wxLogMessage("Can't set data to clipboard");
    wxTheClipboard->Flush();
}

// ---- tasks and settings ----

void MainFrame::onTask(int id)
{
    if (id == AUTOSAVE_TASK)
        wxQueueEvent(GetEventHandler(), new wxCommandEvent(EVT_AUTOSAVE_DUE, 0));
    else if (id == ANALYSIS_TASK) {
        // One run per change: the next change schedules it again.
        TaskScheduler::instance().removeTask(this, ANALYSIS_TASK);
        wxQueueEvent(GetEventHandler(), new wxCommandEvent(EVT_TIME_ANALYSIS_DUE, 0));
    }
}

void MainFrame::scheduleAnalysis()
{
    TaskScheduler& scheduler = TaskScheduler::instance();
    if (!scheduler.hasTask(this, ANALYSIS_TASK))
        scheduler.addTask(ANALYSIS_INTERVAL_MS, this, ANALYSIS_TASK, -1);
}

void MainFrame::onTimeAnalysisDue(wxCommandEvent&)
{
    finishTask(ANALYSIS_TASK);
    if (!transcript_->isTextChanged())
        return;
    transcript_->setTextChanged(false);
    // Only what changed since the last run is read again: the speakers of the changed paragraphs (their
    // bars in the margin are drawn again) and the text from the first changed paragraph on. The
    // estimate runs on its worker; the waveform is drawn again when it is there.
    transcript_->updateSpeakers();
    const int length = media_->getLength();
    ParTimeManager::instance()->update(transcript_->textForAnalysis(), length > 0 ? length : -1);
}

void MainFrame::preferenceChanged(const wxString& key, int kind)
{
    updateCommandToolTips();
    if ((key == AUTOSAVE || key == AUTOSAVE_TIME) && kind == 1) {
        scheduleAutosave();
        return;
    }
    if (key == SAVE_WITH_TIMESTAMPS && kind == 1) {
        if (saveMenu_)
            saveMenu_->setItemChecked(STAMPS_ITEM, prefsStore->getBool(SAVE_WITH_TIMESTAMPS));
        return;
    }
    if (key == SAVE_WITH_PARAGRAPH_NUMBERING && kind == 1) {
        if (saveMenu_)
            saveMenu_->setItemChecked(PARAGRAPH_NUMBERS_ITEM, prefsStore->getBool(SAVE_WITH_PARAGRAPH_NUMBERING));
        return;
    }
    if (key == TEXTZOOM_MINUS_KEY || key == TEXTZOOM_PLUS_KEY || key == TEXTZOOMLEVEL)
        updateZoomButtons();
    if (key == STATIC_PAGE_WIDTH)
        setStaticPageWidth(prefsStore->getBool(STATIC_PAGE_WIDTH));
    if (key == OFFSET_TIME || key == OFFSET || key == OFFSET_NEG) {
        mediaSliderPanel_->setTimeLabels(media_->getPosition(), media_->getLength());
        updateTitle(CommonUtil::applyTimeOffset(media_->getPosition()), CommonUtil::applyTimeOffset(media_->getLength()),
                    media_->getMediaName());
    }
}

void MainFrame::updateZoomButtons()
{
    if (prefsStore && prefsStore->getBool(STATIC_PAGE_WIDTH))
        return;
    const int z = prefsStore ? prefsStore->getInt(TEXTZOOMLEVEL) : 0;
    const bool in = transcript_->hasZoomStep(z + 1);
    button(TEXTZOOM_IN_BUTTON)->setActive(in);
    button(TEXTZOOM_IN_BUTTON)->SetToolTip(
        in ? wxString::Format(translate("TOOLTIP_TEXTZOOM_PLUS_WITH_INFO"), z, z + 1) + " (" + hotkeyDisplayText(TEXTZOOM_PLUS_KEY) + ")"
           : appendHotkeyText(translate("TOOLTIP_TEXTZOOM_PLUS"), TEXTZOOM_PLUS_KEY));
    const bool out = transcript_->hasZoomStep(z - 1) && transcript_->zoomDeltaOf(z - 1) >= transcript_->minZoomDelta();
    button(TEXTZOOM_OUT_BUTTON)->setActive(out);
    button(TEXTZOOM_OUT_BUTTON)->SetToolTip(
        out ? wxString::Format(translate("TOOLTIP_TEXTZOOM_MINUS_WITH_INFO"), z, z - 1) + " (" + hotkeyDisplayText(TEXTZOOM_MINUS_KEY) + ")"
            : appendHotkeyText(translate("TOOLTIP_TEXTZOOM_MINUS"), TEXTZOOM_MINUS_KEY));
}

void MainFrame::updateCommandToolTips()
{
    if (!hotkeyStore)
        return;
    button(SEARCH_BUTTON)->SetToolTip(appendHotkeyText(translate("TOOLTIP_SEARCH"), SEARCH_KEY));
    mediaSliderPanel_->updateToolTips();
    updateMenuToolTips();
}

void MainFrame::updateMenuToolTips()
{
    if (!hotkeyStore || !saveMenu_)
        return;
    recentTranscripts_->setItemToolTip(NEW_ITEM, hotkeyLabel(NEW_KEY));
    recentTranscripts_->setItemToolTip(OPEN_TRANSCRIPT_BUTTON, hotkeyLabel(LOAD_KEY));
    recentMedia_->setItemToolTip(OPEN_MEDIA_BUTTON, hotkeyLabel(LOAD_KEY));
    saveMenu_->setItemToolTip(SAVE_BUTTON, hotkeyLabel(SAVE_KEY));
    saveMenu_->setItemToolTip(SAVEAS_ITEM, hotkeyLabel(SAVEAS_KEY));
}

// ---- small handlers of the static table ----

void MainFrame::onTextFocus(wxFocusEvent& event)
{
    if (auto* editor = dynamic_cast<LvRichTextCtrl*>(event.GetEventObject()))
        lastFocused = editor;
    event.Skip();
}

LvRichTextCtrl* MainFrame::focusedEditor() const { return dynamic_cast<LvRichTextCtrl*>(wxWindow::FindFocus()); }

void MainFrame::onMouseWheel(wxMouseEvent& event)
{
    // Alt + wheel zooms the waveform, wherever the wheel is turned; otherwise the wheel scrolls.
    if (!event.AltDown()) {
        event.Skip();
        return;
    }
    if (event.GetWheelRotation() > 0)
        mediaSliderPanel_->zoomIn();
    else if (event.GetWheelRotation() < 0)
        mediaSliderPanel_->zoomOut();
}

void MainFrame::onActivate(wxActivateEvent& event)
{
    if (ready_)
        showMenuKeyHints(false);
    // The frame's own handling still runs: it gives the focus back to the control that had it.
    event.Skip();
}

void MainFrame::onViewRestoreTimer(wxTimerEvent&) { transcript_->scrollToPosition(savedTopPosition_, savedTopOffset_); }
