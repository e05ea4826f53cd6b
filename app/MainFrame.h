#pragma once
#include <memory>
// The program's one main window: the tool bar, the transcript and comment editors, the media area,
// the side bar and the right column; it opens, saves and closes transcripts, turns hotkeys, buttons
// and player reports into actions, and keeps the title. Window-free rules are in MainFrameRules.h.
#include "app/MainFrameRules.h"
#include "core/GlobalEventCatcher.h"
#include "core/SafeFile.h"
#include "core/Preferences.h"
#include "core/TaskScheduler.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

class AutoTextOptPanel;
struct CrashRecord;
class BitmapButton;
class HidingBar;
class InputWiring;
class JumpDlg;
class LvLastFilesMenuPopup;
class LvInvisibleSplitter;
class LvMenuPopup;
class LvRichTextCtrl;
class MediaDlg;
class MediaSettingsPanel;
class MediaSliderPanel;
class StatisticPanel;
struct SupportFacts;
class TextPanel;
class ScrollBar;
class SearchBar;
class TextCtrls;
class wxBoxSizer;
class wxCommandProcessor;
class wxGridBagSizer;
class wxStaticText;

// Posted by the main window's periodic tasks to itself.
wxDECLARE_EVENT(EVT_AUTOSAVE_DUE, wxCommandEvent);
wxDECLARE_EVENT(EVT_TIME_ANALYSIS_DUE, wxCommandEvent);

// Where the keyboard focus goes back to: the editor that last lost it, else the transcript editor.
LvRichTextCtrl* lastFocusedTextCtrl();
// Gives the focus to the control, or to the last focused editor, or to the transcript editor.
void focusTextCtrl(LvRichTextCtrl* ctrl);
// True when the transcript or the comment field has unsaved changes.
bool isWorkModified();

class MainFrame : public wxFrame, public TaskHandler, public PreferenceObserver, public GlobalEventCatcher {
public:
    static constexpr int WINDOW_ID = 99;
    // Ids of the tool bar, menus and panels.
    enum Ids {
        ROOT_PANEL = 4, NORMAL_VIEW = 5, PAGE_VIEW = 6,
        SEARCH_BUTTON = 135, SAVE_BUTTON = 145, SAVEAS_ITEM = 146, PARAGRAPH_NUMBERS_ITEM = 153,
        STAMPS_ITEM = 154, NEW_ITEM = 156, OPEN_TRANSCRIPT_BUTTON = 157, OPEN_MEDIA_BUTTON = 158,
        SYNCHRO_BUTTON = 159, UNDO_BUTTON = 160, REDO_BUTTON = 161, PREFERENCES_BUTTON = 162,
        FILE_DROP = 167, SIDE_BAR = 183, REWIND_BUTTON = 186, PLAYPAUSE_BUTTON = 187, FORWARD_BUTTON = 188,
        TEXTZOOM_IN_BUTTON = 192, TEXTZOOM_OUT_BUTTON = 193, RECENT_TRANSCRIPTS = 194, RECENT_MEDIA = 195,
        WAVE_ZOOM_IN_BUTTON = 200, WAVE_ZOOM_OUT_BUTTON = 201, TRANSCRIPT_ID = 206, COMMENT_ID = 207,
        SUPPORT_MAIL_BUTTON = 242, STATISTICS_PANEL = 262, SCROLL_BAR = 7777,
    };
    static constexpr int AUTOSAVE_TASK = 1;
    static constexpr int ANALYSIS_TASK = 2;
    static constexpr int ANALYSIS_INTERVAL_MS = 2500;

    MainFrame(const wxPoint& position, const wxSize& size);
    ~MainFrame() override;

    // ---- keys ----
    // The rewind or the forward hotkey was released: their steps start small again. (The event filter
    // matches the keys and runs their actions.)
    void onSkipKeyReleased();
    // A system-wide hotkey by its registration id (163 copy time, 164 play/pause, 165 rewind,
    // 166 forward, 189 play), whether or not the window is active.
    void onGlobalHotkey(int id);
    // Its key was released: the rewind and forward steps start small again, as after any key.
    void onGlobalHotkeyReleased(int id);
    void runAction(MainFrameRules::Action action);
    // The help key: the manual in the browser, or, without a browser, a message with its address.
    void openManual();
    bool onGlobalEvent(wxEvent& event) override;

    // ---- opening ----
    // Every way into opening a file (the command line's -T, -M and file, the open dialogs, the recent
    // lists, a drop, a restore) goes through openTranscript or openRecording, which hold every guard;
    // onOpenFile picks the one by the path's extension.
    bool onOpenFile(const wxString& path, bool withMedia);
    // A readable regular file of a size the readers take (else its message); asks when another running
    // instance has it open, and about the unsaved work; loads it (a failed load leaves both editors as
    // they were and says why), with its recording when withMedia; records the file's state on disk (a
    // later save asks before replacing what another program wrote there) and lets the lock file name it.
    bool openTranscript(const wxString& path, bool withMedia);
    // A readable regular file the engine can play, at the start position; else the message why.
    bool openRecording(const wxString& path, int startMs);
    void showOpenDialog(bool transcripts, bool media);
    void loadAssociatedMedia();
    void chooseMedia(bool assign);
    void newTranscript();
    void storeLastPath(const wxString& path);

    // ---- saving ----
    bool save(bool askPath);
    bool saveTranscript(const wxString& path, wxWindow* focusWindow);
    bool askSaveChanges();

    // ---- never losing work (MainFrameCrash.cpp) ----
    // Brings the periodic autosave in line with AUTOSAVE and AUTOSAVE_TIME.
    void scheduleAutosave();
    void onAutosaveDue(wxCommandEvent& event);
    // Writes the autosave copies of modified work and lets the lock file name them; a failure is
    // shown once (a hint over the editor) until an autosave succeeds again.
    void autosave();
    // Reopens the work an earlier instance left behind (its lock file's record).
    void restoreLastWork(const CrashRecord& record);
    void setTranscriptPath(const wxString& path)
    {
        transcriptPath_ = path;
        diskState_ = SafeFile::diskState(path);
    }
    const wxString& transcriptPath() const { return transcriptPath_; }

    // ---- title, commands ----
    void updateTitle(int positionMs, int lengthMs, const wxString& mediaName);
    void showMenuKeyHints(bool show);
    void copyTimeToClipboard();

    // ---- layout ----
    void SetMinSize(const wxSize& size) override;
    void applyMinimumSize();
    // The work area (the screen less the desktop's panels) of the display the window is on.
    wxRect workArea() const;
    // The window's place at start (none is stored): the middle of the work area of the display under
    // the pointer, fitted into it.
    void centreOnWorkArea();
    void setStaticPageWidth(bool on);
    void showSideBar(bool show);
    void cycleViewMode(bool reset);
    void saveWindowSize();
    int viewMode() const { return viewMode_; }

    // ---- start ----
    // Sets the playback engines up in the background, once the window has been painted.
    void startEngines();
    // Runs the work once the window has been painted for the first time (at once if it has been).
    void afterFirstPaint(std::function<void()> work);
    // A close that cannot be refused (the session ends: SIGTERM, SIGHUP): the unsaved work is written
    // to the autosave copies and stays offered for the next start; nothing is asked.
    void endSession();

    // ---- tasks and settings ----
    void onTask(int id) override;
    // The text-to-time analysis, due a moment after the transcript changed (once for many changes).
    void scheduleAnalysis();
    void preferenceChanged(const wxString& key, int kind) override;
    void updateZoomButtons();
    void updateCommandToolTips();

    // ---- parts ----
    MediaDlg* mediaDlg() const { return media_; }
    TextPanel* transcript() const { return transcript_; }
    LvRichTextCtrl* comment() const { return comment_; }
    wxWindow* rootPanel() const { return rootPanel_; }
    HidingBar* sideBar() const { return sideBar_; }
    MediaSliderPanel* mediaSliderPanel() const { return mediaSliderPanel_; }
    StatisticPanel* statisticPanel() const { return statisticPanel_; }
    AutoTextOptPanel* autotextPage() const { return autotextPage_; }
    BitmapButton* button(int id) const;
    // The save and recent-file menus are made after the window's first paint, or when first needed.
    LvMenuPopup* saveMenu();
    // The search bar is made after the window's first paint, or when first needed (its key, its button).
    SearchBar* searchBar();
    bool hasSearchBar() const { return searchBar_ != nullptr; }
    // The search bar waits for its first use instead of coming after the first paint (a start driven
    // by tests that use the search key before the bar would come).
    void makeSearchBarOnFirstUseOnly();
    TextCtrls* formatBar() const { return formatBar_; }
    LvLastFilesMenuPopup* recentTranscripts();
    LvLastFilesMenuPopup* recentMedia();
    // Puts a file first in the recent transcripts or recordings: in the menu when it is made, else in
    // the stored list that the menu shows once it is made (opening a file does not wait for the menus).
    void addRecentFile(bool media, const wxString& path);
    int lastShownPosition() const { return lastShownPosition_; }
    bool isPageView() const;

    // Handlers (bound in the constructor; public for the window tests that send the events).
    void onPlayerEvent(wxCommandEvent& event);
    void onPlayerTime(wxCommandEvent& event);
    void onButton(wxCommandEvent& event);
    void onRecentFile(wxCommandEvent& event);
    void onFilesDropped(wxCommandEvent& event);
    void onQuit(wxCloseEvent& event);
    void onSideBarShow(wxShowEvent& event);
    // The support-mail button of the information page: the mail program opens with the support mail,
    // or the user is told that none was found.
    void onSupportMail(wxCommandEvent& event);

private:
    void createPanels();
    void createSideBar();
    void createRightColumnParts();
    void createButtons();
    void createEditingBars();
    void layoutToolBar();
    void layoutEditorArea();
    void layoutRightColumn();
    void createMenusWhenDue();
    void createMenus();
    void updateMenuToolTips();
    void onMenuAnchorEnter(wxMouseEvent& event);
    void onFirstPaint(wxPaintEvent& event);
    void connectEvents();
    // What the editors call out for (their hooks); taken back when the window goes.
    void installEditorHooks();
    // The waveform's top band shows where the transcript's fixed-width page ends.
    void installPageBand();
    int pageBand() const;
    void observePreferences();
    // Adds the pieces that draw the window's icons and give them to the window.
    void addWindowIconPieces(std::deque<std::function<void()>>& pieces);
    void setPageView(bool on);
    void playFromCaret();
    LvRichTextCtrl* focusedEditor() const;
    void onTimeAnalysisDue(wxCommandEvent& event);
    void onTextFocus(wxFocusEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onActivate(wxActivateEvent& event);
    void onViewRestoreTimer(wxTimerEvent& event);
    // The load step of openTranscript: the document becomes the file, or stays as it was.
    bool readTranscript(const wxString& path);
    void showLoadFailure(const wxString& path);
    // Asks whether to open a transcript that another running instance has open; true: open it.
    bool confirmOpenElsewhere(const wxString& path);
    // Before a save over the document's file: false when the user declined because the file is
    // write-protected (then Save as may have saved the work elsewhere, see saved) or was changed on
    // disk behind the program's back.
    bool confirmSaveOver(const wxString& path, bool& saved);
    // The reason a save failed, and the offer of Save as; returns what Save as did.
    bool reportSaveFailure(const wxString& path, const wxString& reason);
    SupportFacts supportFacts() const;
    void installCrashSafety();
    void releaseCrashSafety();
    // The lock file follows the document: the user's file as it stands on disk, or no file at all.
    void recordOnDisk(const wxString& path);
    void recordNewDocument();

    bool ready_ = false;
    unsigned long startPlaceHandler_ = 0;  // hands the window's place to the window manager at its first show
    bool firstPainted_ = false;
    std::vector<std::function<void()>> afterFirstPaint_;
    bool enginesDue_ = false;      // startEngines() was called
    bool enginesStarted_ = false;  // their set-up has begun
    int lastShownPosition_ = 0;
    int viewMode_ = 0;
    // The window's size and state before its full-screen view: what a close in full screen keeps.
    wxSize normalSize_;
    bool normalMaximized_ = false;
    wxTimer viewRestoreTimer_;
    long savedTopPosition_ = -1;
    int savedTopOffset_ = -1;
    wxString transcriptPath_;
    SafeFile::DiskState diskState_;  // the document's file as it was loaded or last saved
    bool autosaveFailing_ = false;  // the last autosave failed and that was shown
    bool closeSettled_ = false;     // the user answered the question at close
    MainFrameRules::OpenFilters filters_;

    wxCommandProcessor* commandProcessor_ = nullptr;
    wxPanel* rootPanel_ = nullptr;
    wxPanel* pageViewPanel_ = nullptr;
    wxPanel* normalViewPanel_ = nullptr;
    wxPanel* editorAreaPanel_ = nullptr;
    wxPanel* rightColumnPanel_ = nullptr;
    wxPanel* lowerRightPanel_ = nullptr;
    HidingBar* sideBar_ = nullptr;
    std::unique_ptr<InputWiring> input_;  // system-wide hotkeys and the foot switch
    MediaSliderPanel* mediaSliderPanel_ = nullptr;
    SearchBar* searchBar_ = nullptr;
    bool searchBarOnFirstUse_ = false;
    // Answers the search key until the search bar is made (in the place the bar takes among the key catchers).
    std::unique_ptr<GlobalEventCatcher> searchKeyCatcher_;
    MediaSettingsPanel* mediaSettingsPanel_ = nullptr;
    StatisticPanel* statisticPanel_ = nullptr;
    AutoTextOptPanel* autotextPage_ = nullptr;
    wxPanel* edgeStrip_ = nullptr;
    wxBoxSizer* pageViewSizer_ = nullptr;
    wxBoxSizer* mainRowSizer_ = nullptr;
    wxBoxSizer* rightColumnSizer_ = nullptr;
    wxBoxSizer* toolBarSizer_ = nullptr;
    wxBoxSizer* editorColumnSizer_ = nullptr;
    wxGridBagSizer* editorGrid_ = nullptr;
    MediaDlg* media_ = nullptr;
    JumpDlg* jumpDlg_ = nullptr;
    TextCtrls* formatBar_ = nullptr;
    ScrollBar* editorScrollBar_ = nullptr;
    ScrollBar* commentScrollBar_ = nullptr;
    TextPanel* transcript_ = nullptr;
    LvRichTextCtrl* comment_ = nullptr;
    std::array<BitmapButton*, 10> buttons_{};
    LvMenuPopup* saveMenu_ = nullptr;
    LvLastFilesMenuPopup* recentTranscripts_ = nullptr;
    LvLastFilesMenuPopup* recentMedia_ = nullptr;
    LvInvisibleSplitter* mainSplitter_ = nullptr;
    LvInvisibleSplitter* commentSplitter_ = nullptr;
    LvInvisibleSplitter* statisticsSplitter_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
