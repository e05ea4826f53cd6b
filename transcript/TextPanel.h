#pragma once
// The transcript panel: the editor in which the user types the transcript (window id 206). It adds to
// the editor control the zoom steps, the static page width of 62 characters a line, synchro mode
// (follow playback), the paragraph, speaker and time-stamp automation on Enter, the margin with the
// paragraph numbers and speaker bars, and loading with recognition of the time-stamp template.
//
// The main window creates one panel and keeps it until shutdown. Everything here runs on the GUI thread.
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/timer.h>

#include "core/Preferences.h"
#include "core/SafeFile.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/SpeakerObserver.h"

class LvAutoToolTip;
class Speaker;

// What the panel needs of the transcript file handlers, which live in a library above the editor. The
// file-format library fills these (registerTranscriptFormats); unset members do nothing.
struct TranscriptFileHooks {
    // Fills the buffer's process-wide handler list: RTF, plain text, SRT, XML.
    std::function<void()> installHandlers;
    // The zoom delta in points that the RTF handler takes off on saving and adds on loading.
    std::function<void(int delta)> setRtfZoomDelta;
    // The template declared by the RTF file loaded last (empty when none).
    std::function<wxString()> loadedTimestampFormat;
    // The smallest font size in points of the RTF file loaded last, 0 when it named none.
    std::function<int()> smallestFontSize;
};
TranscriptFileHooks& transcriptFileHooks();

class TextPanel : public LvRichTextCtrl, public SpeakerObserver, public PreferenceObserver {
public:
    enum { WINDOW_ID = 206 };
    // Stands for a missing zoom step or delta.
    static constexpr int noZoomStep = std::numeric_limits<int>::min();

    TextPanel(wxWindow* parent, TextCtrls* formatBar, ScrollBar* scrollBar, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
    ~TextPanel() override;

    // ---- small state -------------------------------------------------------------------------------
    // A short hint centred over the panel, hidden after 2 s (or after the given time).
    void showHint(const wxString& text);
    void showHintFor(const wxString& text, int ms);
    LvAutoToolTip* hintTip() const { return hintTip_; }
    // Synchro mode: the caret line stays centred and the line being played is marked.
    void setSynchro(bool on);
    bool stopSynchro();
    bool isSynchro() const { return synchro_; }
    // The file name (last path component) of the current recording.
    void setMediaFileName(const wxString& path);
    wxString mediaFileName() const { return mediaFileName_; }
    // The text changed since the main window last handed it to the paragraph-time estimator. Every
    // change is announced to the listener (the main window then runs the estimator once, a little
    // later), so that nobody has to look at the flag from time to time.
    bool isTextChanged() const { return textChanged_; }
    void setTextChanged(bool changed)
    {
        if (changed)
            markTextChanged();
        else
            textChanged_ = false;
    }
    void markTextChanged()
    {
        textChanged_ = true;
        if (textChangedListener_)
            textChangedListener_();
    }
    void setTextChangedListener(std::function<void()> listener) { textChangedListener_ = std::move(listener); }
    // Length of the recording (the media window's length event, id 202, length in the extra long).
    void onMediaLength(wxCommandEvent& event);
    void setMediaLength(int ms);
    int mediaLength() const { return mediaLength_; }
    // Open and save dialogs: one (description, extension) per file handler, and the wildcard.
    const std::vector<std::pair<wxString, wxString>>& fileFilters() const { return fileFilters_; }
    wxString fileWildcard() const { return fileWildcard_; }
    int minZoomDelta() const { return minZoomDelta_; }
    wxSize GetMinSize() const override;
    void preferenceChanged(const wxString& key, int kind) override;

    // ---- loading ----------------------------------------------------------------------------------
    // Largest file the panel opens, far above any real transcript: a larger one is refused at once, with
    // a message, instead of a window that freezes for minutes and fills the memory.
    static constexpr unsigned long long largestTranscriptBytes = SafeFile::kMaxTranscriptBytes;
    // Loads a transcript and brings the panel in line with it; true when the file was loaded. A file
    // larger than largestTranscriptBytes is refused with the message ERROR_TRANSCRIPT_TOO_LARGE.
    bool loadTranscript(const wxString& path);
    // The last loadTranscript refused its file as too large (the user has been told).
    bool refusedAsTooLarge() const { return refusedTooLarge_; }
    bool loadFile(const wxString& path);
    // Recognises the time-stamp template of the text and offers it to the user.
    void recognizeTimestampFormat();
    // Asks whether to use the template (unless it is in use already) and adopts it on Yes.
    void offerTemplate(const wxString& tmpl);
    static bool isKnownExtension(const wxString& extension);

    // ---- zoom -------------------------------------------------------------------------------------
    void zoomIn();
    void zoomOut();
    // Requests a delta as an undoable zoom command.
    void submitZoom(int delta);
    // Applies a delta to every font size of the buffer; guarded: nothing in static page width.
    void doZoom(int delta, bool guarded);
    // The start-up zoom from TEXTZOOMLEVEL.
    void setZoomStep(int step);
    bool hasZoomStep(int step) const;
    int zoomStepOf(int delta) const;
    int zoomDeltaOf(int step) const;
    int currentZoomStep() const;
    int nearestZoomStep(int delta) const;
    // Applies every text run's full style again, its size moved by the offset.
    void changeFontSize(int offset);
    // Clipboard without the zoom.
    void Copy() override;
    void Cut() override;

    // ---- paragraphs and speakers ------------------------------------------------------------------
    void onKeyDown(wxKeyEvent& event) override;
    void onChar(wxKeyEvent& event) override;
    void onMouseWheel(wxMouseEvent& event) override;
    void paragraphEndStamp();
    void paragraphStartStamp();
    Speaker* insertChangedSpeaker();
    // Rebuilds the speaker history from the text (which paragraph begins with which speaker's name).
    void scanSpeakers();
    // Brings the speaker history up to date with the text once the event being handled is done (after
    // an Enter): the lines from the first paragraph changed since the history was last read are read
    // again, or the whole text when the history or the speakers have changed otherwise since.
    void rescanSpeakersLater();
    // The same, now, if it waits.
    void rescanSpeakersNow();
    // The same, now, whether it waits or not (the estimator's run): nothing is read when nothing changed.
    void updateSpeakers();
    void speakerChanged(int event, Speaker* speaker) override;
    // The panel's writer: "%enter%" runs the Enter sequence; every call marks the text changed.
    void writeStyledText(wxString text, wxFont font, wxColour colour, bool spaceBefore, bool spaceAfter) override;

    // ---- the text handed to the estimator ---------------------------------------------------------
    // The whole text in UTF-8, exactly as GetValue() gives it. The paragraphs before the first change
    // since the last call come from that call's copy; only the rest is read from the buffer (typing at
    // the end reads the last paragraph, not the whole text).
    std::string textForAnalysis();

    // ---- automatic paragraph stamps ----------------------------------------------------------------
    // Writes a start and an end stamp, as TIMESTAMP_ON_PARASTART and TIMESTAMP_ON_PARAEND ask, into
    // every non-empty paragraph that lacks one, timed by the estimator's current table, in one undo
    // step. The stamps take the look of the text around them.
    void autowriteTimestamps();

    // ---- static page width and clearing -----------------------------------------------------------
    void setStaticWidthMode(bool on) override;
    void clearContent() override;

    // ---- follow playback --------------------------------------------------------------------------
    void setMediaTime(long ms) override;
    void insertTimeArea(long startMs, long endMs) override;
    void insertDuration(long startMs, long endMs) override;
    long playbackMarkStart() const { return playbackMarkStart_; }
    long playbackMarkEnd() const { return playbackMarkEnd_; }

    // ---- margin -----------------------------------------------------------------------------------
    void PaintBackground(wxDC& dc) override;

    // ---- search state (the search bar works on it) ------------------------------------------------
    wxString lastSearchText() const { return lastSearchText_; }
    void setLastSearchText(const wxString& text) { lastSearchText_ = text; }
    bool isCaseSensitive() const { return caseSensitive_; }
    void setCaseSensitive(bool on) { caseSensitive_ = on; }
    bool isMarkAll() const { return markAll_; }
    // Paints the highlighting of all search hits of the visible range [first, last] over the
    // background (installed by the search bar); painted last, while mark-all is on.
    using HitPainter = std::function<void(wxDC& dc, long firstVisible, long lastVisible)>;
    void setHitPainter(HitPainter painter) { hitPainter_ = std::move(painter); }
    void setMarkAllFlag(bool on) { markAll_ = on; }

    // Zoom step to font-size delta, in ascending order of step.

protected:
    // Runs the Enter steps without an undo batch (placeholder "%enter%" and the Enter key).
    void enterSteps(bool altHeld);
    void writeEnterPlaceholder() override;
    void onContentChanged(wxRichTextEvent& event) override;

private:
    // Where the paragraph's first line stands (logical coordinates) and its height.
    wxRect firstLineRect(wxRichTextObject& paragraph);
    void installFileHandlers();
    bool loadIntoBuffer(const wxString& path);
    void layOutLoadedText();
    void fitPage(int n);
    void onSize(wxSizeEvent& event) override;
    void onSettleTimer(wxTimerEvent& event);
    void applySynchroStyle();
    void writeSoftTab();
    void renameInText(Speaker* speaker);
    void restyleInText(Speaker* speaker);

    std::map<int, int> zoomSteps_;
    int charsPerLine_ = -1;
    int savedZoomDelta_ = 0;
    int defaultZoom_ = 0;
    int baseMinZoomDelta_ = -2;
    int leftMargin_ = 50;
    int rightMargin_ = 10;
    int minZoomDelta_ = -2;
    bool textChanged_ = false;
    std::function<void()> textChangedListener_;
    bool synchro_ = false;
    long playbackMarkStart_ = 0;
    long playbackMarkEnd_ = 0;
    wxString lastSearchText_;
    bool caseSensitive_ = false;
    bool markAll_ = false;
    int mediaLength_ = 0;
    LvAutoToolTip* hintTip_ = nullptr;
    bool templateFromFile_ = false;
    bool refusedTooLarge_ = false;
    bool rescanPending_ = false;
    // The text as the speaker history was last read from it: changed from this position on (LONG_MAX:
    // not changed, 0: the whole text has to be read), the history's version then, and the speakers'
    // names then. An entry an Enter added in between (its line, -1 for none) is read over again.
    long speakersStaleFrom_ = 0;
    unsigned scannedHistory_ = 0;
    std::vector<std::pair<Speaker*, std::string>> scannedSpeakers_;
    int interimLine_ = -1;
    // Where each paragraph read by the last scans starts and how many text lines come before it, in
    // the order of the text: a rescan from a paragraph looks its count up instead of reading the text
    // before it again.
    std::vector<std::pair<long, int>> linesBeforeParagraph_;
    void rescanChangedSpeakers();
    // Reads the speaker history of the lines from the paragraph on, numbered after linesBefore.
    void readSpeakersFrom(wxRichTextObjectList::compatibility_iterator node, int linesBefore);
    void quietlyChanged(long from) override;
    // The text as textForAnalysis() last gave it, where each of its paragraphs starts (position in the
    // buffer, byte in the copy), and the first position changed since (0: all of it).
    std::string analysisText_;
    std::vector<std::pair<long, size_t>> analysisParagraphs_;
    long analysisStaleFrom_ = 0;
    // A change of the text from the position on, for the speaker history and the estimator's copy.
    void textChangedFrom(long from);
    // The usable template that the file loaded last declared.
    wxString fileTemplate_;
    std::vector<std::pair<wxString, wxString>> fileFilters_;
    wxString fileWildcard_;
    wxString mediaFileName_;
    std::string oldSpeakerName_;
    HitPainter hitPainter_;
    // The page is fitted and laid out once the size has stopped changing.
    wxTimer settleTimer_;
    // The last estimated word followed in synchro mode: a tick on the same word does nothing.
    int lastWordParagraph_ = -1, lastWordStart_ = -1, lastWordEnd_ = -1;
};
