#pragma once
// The program's rich-text editor: the transcript panel is built on it and the comment field is a
// plain instance. Both share one command processor, so one undo history spans them.
//
// Positions follow the rich-text control: the caret position is the index of the character before
// the insertion point, -1 before the first character; every paragraph ends with one newline in the
// buffer's text, so text indices and buffer positions agree.
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/weakref.h>
#include <wx/richtext/richtextctrl.h>

#include "core/GlobalEventCatcher.h"
#include "widgets/Scrollable.h"

class CaretPainter;
class ScrollBar;
class TextCtrls;
class LvRichTextCtrl;

// Play-from-time request of an editor: window id 206, the time in ms in the extra long value.
wxDECLARE_EVENT(EVT_PLAY_FROM_TIME, wxCommandEvent);

// The command processor that the transcript and the comment field share (created by the main window
// before either editor; an editor built while it is null keeps its own).
extern wxCommandProcessor* sharedCommandProcessor;
// The transcript panel and the comment field, set by the main window.
extern LvRichTextCtrl* transcriptCtrl;
extern LvRichTextCtrl* commentCtrl;

// Calls out of the editor into parts of the program built on top of it. The main window fills them;
// unset members do nothing.
struct EditorHooks {
    // A key was typed (typing statistics).
    std::function<void()> keyTyped;
    // Alt + mouse wheel over an editor: zoom the waveform in (true) or out (false).
    std::function<void(bool zoomIn)> zoomWaveform;
    // Expands the word that ends at the caret if it is an autotext mnemonic.
    std::function<void(LvRichTextCtrl& editor)> replaceMnemonic;
    // Moves the keyboard focus away from the editors while all stamps are rewritten.
    std::function<void()> focusAwayFromEditors;
    // Gives the keyboard focus back to the text control that had it last.
    std::function<void()> restoreTextFocus;
    // Repaints the main window after a change of the stamps.
    std::function<void()> repaintMainWindow;
};
EditorHooks& editorHooks();

// One replacement made by a stamp rewrite: at position, the text old became the text new. A rewrite
// records its replacements so that the command that asked for it can take them back exactly.
struct StampEdit {
    long position = 0;
    wxString oldText;
    wxString newText;
    // The looks of the old text, run by run (length, style), when it had more than one; an undo puts
    // them back. Empty for a stamp in one look, which the rewrite keeps.
    std::vector<std::pair<long, wxRichTextAttr>> oldRuns;
};
using StampEdits = std::vector<StampEdit>;

class LvRichTextCtrl : public wxRichTextCtrl, public GlobalEventCatcher, public Scrollable {
public:
    enum { PLAY_REQUEST_ID = 206, SCROLLBAR_ID = 7777 };

    LvRichTextCtrl(wxWindow* parent, wxWindowID id, TextCtrls* formatBar, ScrollBar* scrollBar);
    ~LvRichTextCtrl() override;

    // Event handlers (the transcript panel extends several of them).
    virtual void onChar(wxKeyEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    virtual void onKeyUp(wxKeyEvent& event);
    virtual void onContextMenu(wxContextMenuEvent& event);
    virtual void onLeftDown(wxMouseEvent& event);
    virtual void onLeftUp(wxMouseEvent& event);
    virtual void onLeftDClick(wxMouseEvent& event);
    // Time of the stamp under the pointer with the offset taken off, or -1.
    virtual long timestampAtMouse(const wxMouseEvent& event);
    virtual void onEraseBackground(wxEraseEvent& event);
    virtual void onPaint(wxPaintEvent& event);
    // Places the caret; in the dark look the paragraphs it leaves and enters are repainted.
    void PositionCaret(wxRichTextParagraphLayoutBox* container = nullptr) override;
    virtual void onContentChanged(wxRichTextEvent& event);
    virtual void onMouseWheel(wxMouseEvent& event);

    virtual void setStaticWidthMode(bool on);
    // True while the caret blinks (it stops some seconds after its last move, and the program rests).
    bool caretBlinks() const;
    // Writes a text at the caret in a font and colour (wxNullFont: the style at the caret), with the
    // writer's placeholders ("%para%", "%enter%", "%new%", "%time%") and without an annotation after "<--".
    virtual void writeStyledText(wxString text, wxFont font, wxColour colour, bool spaceBefore, bool spaceAfter);
    virtual void insertText(const wxString& text, const wxFont& font, const wxColour& colour, bool pad);
    // Writes text exactly as given, in the font and colour, with no placeholder or annotation handling:
    // speaker names and stamps go this way.
    virtual void writeLiteralText(const wxString& text, const wxFont& font, const wxColour& colour, bool spaceBefore,
                                  bool spaceAfter);

    // Stamps: ms < 0 writes the current media time. Returns the stamp's length in characters.
    virtual int insertTimestamp(bool spaceBefore, bool spaceAfter, long ms);
    virtual int insertPaddedTimestamp(bool pad, long ms);
    virtual void insertTimeArea(long startMs, long endMs);
    virtual void insertDuration(long startMs, long endMs);
    // Rewrites every stamp of the old template (from the start position on) in the current template,
    // the time read from the old stamp plus the current offset. Records no undo in the buffer; the
    // replacements made are returned so that the caller can take them back.
    virtual StampEdits convertTimestamps(const wxString& oldTemplate, long startPosition);
    // Takes the old offset out of every stamp of the current template and writes it with the offset now
    // stored. Records no undo in the buffer; returns the replacements made.
    virtual StampEdits refreshOffset(bool oldOn, long oldMs, bool oldNegative, long startPosition);
    // Takes back (undo) or makes again (redo) the replacements of a rewrite, byte for byte.
    void revertStampEdits(const StampEdits& edits);
    void reapplyStampEdits(const StampEdits& edits);

    virtual void setMediaTime(long ms);
    virtual void onMediaTime(wxCommandEvent& event);
    virtual bool hasTimestamps();
    virtual bool isBufferModified();
    virtual bool isEmpty();
    virtual void clearContent();

    // GlobalEventCatcher: the focus moving into another text field clears this editor's selection.
    bool onGlobalEvent(wxEvent& event) override;

    // Scrollable, driven by the external scroll bar.
    wxSize visibleSize() override;
    wxSize virtualSize() override;
    void scrollTo(int position) override;
    void AdjustScrollbars() override;
    void SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos = 0, int yPos = 0,
                       bool noRefresh = false) override;
    void DoScroll(int x, int y) override;

    virtual void updateFormatControls();
    virtual bool isPendingStyleAtCaret();

    // The resolution of the window's screen, asked of the display once and then kept. Asked again after
    // the screen's resolution changes, the screens change or the window moves (it may now stand on
    // another screen).
    wxSize GetDPI() const override;
    void forgetScreenResolution() { screenResolution_ = wxSize(); }

    // The layout and drawing of the text ask their drawing context for the screen's resolution several
    // times a paragraph; a context of a window answers each time by asking the X server which screen the
    // window stands on (a round trip, about half of the time of a layout). While one of these lives, the
    // context answers from the screens' common resolution instead, provided that is the resolution of
    // this window's screen (otherwise it asks as before).
    class QuietResolution {
    public:
        QuietResolution(const LvRichTextCtrl& editor, wxDC& dc);
        ~QuietResolution();
        QuietResolution(const QuietResolution&) = delete;
        QuietResolution& operator=(const QuietResolution&) = delete;

    private:
        wxDCImpl* impl_ = nullptr;
        wxWindow* window_ = nullptr;
    };
    // Lays out with the quiet resolution (every layout of the toolkit comes here); while part of the
    // text waits for its layout, the buffer's height is that of the part laid out.
    void DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                        const wxRect& parentRect, int flags) override;

    // ---- layout in the background ----
    // A long text is laid out from its start: what fills the view at once, the rest in slices while the
    // program is idle, so that the window takes keys and scrolls while it is done. A paragraph that
    // waits is hidden from the toolkit (it is neither drawn nor found) and keeps its text, so that
    // saving, searching and reading the text see all of it. Whatever needs a part that waits (the caret
    // or the view moving there, selecting everything, a rewrite of the whole text) lays it out first.
    //
    // A new width of the text lays it out again the same way, the view first: every paragraph laid out
    // before is marked as laid out for the old width (it keeps its place and size until its turn); the
    // paragraphs in the view are laid out at once and the rest in slices while the program is idle.
    // Where a paragraph above the view changes its height, the view is kept on the text it shows.
    void layOutInBackground();
    bool isLayoutPending() const { return layoutPending_ || !oldWidth_.empty(); }
    // Every layout of the text (the toolkit's and the program's own) is counted here.
    long layoutCount() const { return layoutCount_; }
    // Size events: the toolkit's own handler never runs (it lays the whole text out again, for a new
    // height too); a new width lays the text out again in the background, view first.
    virtual void onSize(wxSizeEvent& event);
    // True for the editor that last took the keyboard focus (it may have it still): its caret marks
    // where typing resumes.
    bool isLastFocusedEditor() const;
    // Lays out everything that waits, now.
    void finishLayout();
    // Lays out what waits up to the paragraph that holds the position.
    void layOutThrough(long position);
    // Lays out what waits until the laid-out text reaches down to y (a logical position).
    void layOutBelow(int y);
    // The bottom of the text laid out so far (logical), margins included.
    int laidOutHeight();
    void SelectAll() override;
    bool LayoutContent(bool onlyVisibleRect = false) override;
    void ShowPosition(long position) override;
    bool ScrollIntoView(long position, int keyCode) override;

    // Toolkit operations with the program's rules.
    void SetFocus() override;
    // Keeps track of what waits for its repaint (a scroll moves it with the pixels).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Nothing is drawn while the editor is frozen; the thaw draws what changed.
    void Update() override;
    void DiscardEdits() override;
    void Undo() override;
    void Redo() override;
    bool Newline() override;
    void Remove(long from, long to) override;
    bool Delete(const wxRichTextRange& range) override;
    void Paste() override;

    // The writes made for one key (Enter with its stamps and speaker, an autotext expansion). While one
    // lives and the editor is frozen, the writes of text, paragraphs and removals cost what the
    // paragraphs around them cost, not what the whole text costs; the writer scrolls to the caret once,
    // when the last one goes, instead of after each write.
    class KeyWrites {
    public:
        explicit KeyWrites(LvRichTextCtrl& editor);
        ~KeyWrites();
        KeyWrites(const KeyWrites&) = delete;
        KeyWrites& operator=(const KeyWrites&) = delete;

    private:
        LvRichTextCtrl& editor_;
    };
    void SetBasicStyle(const wxRichTextAttr& style) override;

    void armPendingStyle(const wxRichTextAttr& style);
    void clearAltCode() { altDigits.clear(); }
    // Smallest time among the stamps (with any offset they carry), -1 when there is none.
    long smallestTimestamp();
    void applyBasicStyle(int delta, TextCtrls* bar);
    void setDarkMode(bool dark);
    bool isDarkMode() const { return darkMode; }
    bool isStaticWidthMode() const { return staticWidthMode; }
    // First position of the line at the top of the view and the pixel offset into it.
    long topVisiblePosition(int& offset);
    void scrollToPosition(long position, int offset);
    void forEachTextObject(const std::function<void(wxRichTextObject*)>& function);
    static wxString cutAtMarker(const wxString& text);
    // The writer's text cut at every "%" into pieces: text to write as it stands, or a placeholder.
    // One rule for all four placeholders ("para", "enter", "new", "time", in any letter case): a word
    // is a placeholder only with a "%" right before and right after it ("%para%", "a%NEW%b"); two
    // placeholders in a row share the "%" between them ("%para%enter%"). The same word without both
    // signs ("enter", "%new", "time%") is ordinary text. Empty pieces are dropped.
    enum class PieceKind { Text, Para, Enter, NewLine, Time };
    struct Piece {
        PieceKind kind;
        wxString text;
    };
    static std::vector<Piece> placeholderPieces(const wxString& text);
    void onFormatCommand(wxCommandEvent& event);
    void replaceMnemonic();
    void onScrollBar(wxCommandEvent& event);

    int getZoomDelta() const { return zoomDelta; }
    void setZoomDelta(int delta) { zoomDelta = delta; }
    long getMediaTime() const { return mediaTime; }
    TextCtrls* getFormatBar() const { return formatBar; }
    ScrollBar* getScrollBar() const { return scrollBar; }
    const std::vector<int>& getAltDigits() const { return altDigits; }
    // Puts another command processor into the buffer and returns the one it had; the program's
    // commands use it to collect the edits that an editor makes in reaction to them.
    wxCommandProcessor* swapCommandProcessor(wxCommandProcessor* processor);

    // Look colours of the dark look; unset colours leave the text as it is.
    struct LookColours {
        wxColour focusText, dimText, selectionText, selectionBackground;
    };
    const LookColours& lookColours() const { return look; }
    // Whether a paragraph (its range) is drawn in the focus colour: it holds the caret or overlaps the
    // selection.
    bool isInFocusParagraphs(const wxRichTextRange& paragraph) const;
    // True while the paint draws the selected text again over the selection background.
    bool isPaintingSelection() const { return paintingSelection_; }

protected:
    // Replaces the text of [from, to) by the text, keeping the style of the first replaced character.
    // Records no undo and lays nothing out: the caller lays the buffer out once at the end.
    void replaceRangeQuietly(long from, long to, const wxString& text);
    // Told of every change of the text that sends no event (a quiet replacement), from its position.
    virtual void quietlyChanged(long /*from*/) {}
    // Common frame of the two rewrites: freezes the control, holds the periodic tasks, suppresses undo.
    StampEdits rewriteStamps(const wxString& findTemplate, const std::function<long(long)>& newTime,
                             long startPosition, const char* logStart, const char* logEnd);
    void writePieces(const wxString& text);
    // The placeholder "%enter%": a new paragraph here; the transcript panel runs its Enter steps.
    virtual void writeEnterPlaceholder();
    void applyPendingToWritten(long start, long styledStart, long styledEnd, const wxFont& font, const wxColour& colour);
    void renewRanges();
    // End of a quiet replacement of stamps (after Freeze and BeginSuppressUndo): undo on again, ranges
    // renewed, the buffer marked changed and laid out, the caret at the given position (or the end).
    void finishQuietEdits(long caret);
    // The paragraphs drawn in the focus colour: from the first to the last that holds the caret or
    // overlaps the selection; (-2, -2) when there is none.
    wxRichTextRange focusParagraphs();
    // Asks for the repaint of the band of lines from the first to the last paragraph of a range.
    void refreshParagraphs(const wxRichTextRange& range);
    // Draws the selection in the look's colours over text drawn without it.
    void paintSelection(wxDC& dc, wxRichTextDrawingContext& context, const wxRect& area, int flags);

    bool darkMode = false;
    // The paragraphs drawn in the focus colour at the last caret placement (dark look).
    wxRichTextRange lookRange_{-2, -2};
    bool paintingSelection_ = false;
    // Draws and blinks the caret; caretAt_ is where it stood at the last placement.
    std::unique_ptr<CaretPainter> caretPainter_;
    wxPoint caretAt_{-1, -1};
    ScrollBar* scrollBar = nullptr;
    bool staticWidthMode = false;
    int zoomDelta = 0;
    long mediaTime = 0;
    TextCtrls* formatBar = nullptr;
    wxRichTextAttr pendingStyle;
    bool pendingArmed = false;
    long pendingPosition = -2;
    std::vector<int> altDigits;
    wxCommandProcessor* ownCommandProcessor = nullptr;
    LookColours look;
    // Empties itself when the scroll bar is destroyed first (siblings die in any order).
    wxWeakRef<wxWindow> scrollBarAlive;
    // Text ranges of the buffer wait for renewal after in-place replacements.
    bool rangesStale = false;
    // The format bar shows the style at the caret once the editor is thawed, not after every write of a
    // frozen sequence.
    void DoThaw() override;
    bool formatStale_ = false;
    // Within a key's writes the editor is frozen for the toolkit (nothing is laid out or drawn until
    // they are done) but not for the window system, whose thaw would repaint the whole view: the thaw
    // asks for the repaint of the text from the first change down instead.
    void DoFreeze() override;
    bool keyFrozen_ = false;
    // Paints asked for while frozen (none is drawn then); they are asked for again at the thaw.
    wxRect paintAfterThaw_;
    // Asks for the repaint of the view from the line of the position down (the whole view for -1).
    void refreshFrom(long position);
    // The view scrolled: what it shows moved by dy pixels (down for dy > 0).
    void scrollView(int dy);
    // Where the caret was drawn at the last paint (client coordinates); empty when it was not drawn.
    wxRect caretPainted_;
    // The caret moved, changed its size, or was shown or hidden: where it was drawn and where it stands
    // now are drawn again (the toolkit asks for no repaint of either).
    void caretChanged();
    // Where the caret stood at the last change (client coordinates); empty while hidden.
    wxRect caretRect_;
    // While the toolkit places the caret, its changes are told once, when it is done.
    bool placingCaret_ = false;
    // What was asked to be repainted since the last paint (client coordinates).
    wxRegion waitingPaint_;
    // The parts of the window that the paint being handled covers (client coordinates).
    std::vector<wxRect> paintedParts();
    // Lays out what changed, the runs merged and counted in the changed paragraphs only.
    void layOutChanged();
    void layOutChangedHere();
    // Counts the positions of the runs again in the paragraphs that overlap the range (their lengths
    // unchanged).
    static void renewRunRanges(wxRichTextBuffer& buffer, const wxRichTextRange& range);
    void DoWriteText(const wxString& value, int flags = 0) override;
    // Scrolls to the caret after a write, or once when the key's writes are done.
    void showCaretAfterWrite();
    // Set while the key's writes wait to scroll to the insertion point.
    bool showCaretAfterKey_ = false;

private:
    // Runs a write at the position; within a key's writes, with the paragraphs far before it set aside.
    bool asideWhileWriting(long position, const std::function<bool()>& write);
    // Runs the layout of what changed with the paragraphs far before the first change set aside.
    void layOutBesideEarlierText(const std::function<void()>& layout);
    int keyWrites_ = 0;

    // Lays out the next count paragraphs that wait; false when none waits any more.
    bool layOutNext(size_t count);
    // The space the text is laid out in: the client area, unscaled.
    wxRect layoutSpace() const;
    // The text got a new width: every laid-out paragraph is marked for the old width and the view laid
    // out at once.
    void relayOutForWidth();
    bool isForOldWidth(const wxRichTextObject* paragraph) const { return oldWidth_.count(paragraph) != 0; }
    // Lays out the paragraphs for the old width whose places meet [top, bottom) (logical y), now.
    void layOutOldWidthIn(int top, int bottom);
    // Lays out the run of paragraphs from first to last (all for the old width) at the width now, and
    // keeps the view on the text it shows.
    void layOutRun(wxRichTextObjectList::compatibility_iterator first, wxRichTextObjectList::compatibility_iterator last);
    // Moves the view by delta pixels with the text above it that changed its height, so that it shows
    // the same text.
    void keepViewOnText(int delta);
    // Lays out the next count paragraphs for the old width; false when none is left.
    bool layOutNextOldWidth(size_t count);
    // The paragraphs laid out for an older width (pointers only compared, never followed: a paragraph
    // deleted since stays in the set harmlessly until the set is emptied), and where the walk through
    // them goes on.
    std::unordered_set<const wxRichTextObject*> oldWidth_;
    wxRichTextObject* oldWidthFrom_ = nullptr;
    // The width of the last layout of the text; -1 before the first.
    int laidOutWidth_ = -1;
    long layoutCount_ = 0;
    // What a slice costs: a part for any slice (the toolkit's walks through the whole text) and a part
    // for each paragraph, learnt from the slices done; the size of the next slice follows from them.
    struct SliceCost {
        double fixedMs = 0;
        double paragraphMs = 0.2;
        size_t lastCount = 0;
        double lastMs = 0;
        void record(size_t count, double ms);
        size_t nextCount(double targetMs) const;
    };
    SliceCost sliceCost_;
    // Runs one slice of count paragraphs and learns from its time; false when nothing is left.
    bool timedSlice(const std::function<bool(size_t)>& slice);
    // Lays out slices for about the given time.
    void layOutFor(int ms);
    void onIdleLayout(wxIdleEvent& event);

    bool layoutPending_ = false;
    // The last paragraph of the slice being laid out in the background, while it is.
    wxRichTextObject* sliceLast_ = nullptr;
    // The first paragraph that waits, as far as known; null when it has to be looked for.
    wxRichTextObject* firstWaiting_ = nullptr;

    void watchScreen();
    void onScreenChanged(wxDisplayChangedEvent& event);
    void onWindowMoved(wxMoveEvent& event);

    mutable wxSize screenResolution_;
    // The top-level window whose moves and screen changes this editor follows.
    wxWeakRef<wxWindow> screenWatched_;
};
