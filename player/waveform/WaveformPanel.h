#pragma once
// The waveform panel under the editor: the amplitude envelope of the open recording, one line pair per
// pixel column coloured by the speaker of each paragraph, a ruler, the play line, a selectable range and
// time labels. Top and bottom bands of 18 pixels carry labels; between them lies the wave area.
//
// Its pairs come from a sample source (player/waveform/Waveform.h) that decodes on the engine's threads
// and reports on the GUI thread. The part in view is decoded first: decoding starts at the view and runs
// to the end, then fills in what lies before it; when the play position moves far into a part not
// decoded yet (a restored position), decoding moves there. While decoding runs, the pairs decoded so far
// are drawn under a progress text; completion arrives as EVT_WAVEFORM_READY (id of the panel) carrying
// the panel's load number, so that a ready report of an earlier file is recognised and changes nothing.
// A recording without sound, or one the engine cannot decode, leaves a flat placeholder band with the
// text "Waveform not loaded"; a damaged one is drawn as far as it decodes, each part at its own time,
// with "damaged after mm:ss" in the bottom band.
//
// The panel keeps the pairs as delivered and folds them into unscaled columns for the zoom; the columns
// are scaled to the height and the largest magnitude when they are drawn (only those in view), so that a
// louder pair, a new height or a stretch decoded before the view costs no rebuild of the whole picture.
// The columns drawn stay in a picture kept where the window's pictures are (the X server) between
// paints: a paint draws anew only the columns that changed and lays the picture over the wave area.
// It posts seek requests as EVT_PLAYER_TIME (id 122, the time in the extra long value) to its parent;
// when playback reaches the end of a selection it posts the selection start twice, the second time with
// the string "Pause". Alt with the wheel over it posts the clicks of the zoom buttons (200 in, 201 out)
// to its parent, the same way as those buttons. GUI thread only.
#include "core/Preferences.h"
#include "player/WaveformView.h"
#include "player/waveform/Waveform.h"
#include "transcript/SpeakerObserver.h"
#include "widgets/MouseSavePanel.h"

#include <wx/timer.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Waveform : public MouseSavePanel,
                 public lv::player::waveform::WaveformEventHandler,
                 public SpeakerObserver,
                 public PreferenceObserver,
                 public WaveformView {
public:
    static constexpr int WINDOW_ID = 122;
    static constexpr int ZOOM_IN_ID = 200;
    static constexpr int ZOOM_OUT_ID = 201;
    static constexpr int BAND_HEIGHT = 18;
    static constexpr int LABEL_WIDTH = 71;
    static constexpr int LABEL_HEIGHT = 17;
    static constexpr int BUCKETS_PER_SECOND = 64;

    // size: the bar passes (-1, 83); the height is fixed to it.
    Waveform(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(-1, 83));
    ~Waveform() override;

    // ---- what the control bar and the time slider use ----
    wxWindow* asWindow() override { return this; }
    // Starts decoding the recording with the source that fits the media window's back end in use
    // (activeBackendType).
    void load(const wxString& path) override;
    void zoomIn() override;
    void zoomOut() override;
    double getZoom() const override { return zoom_; }
    std::pair<int, int> visibleRange() const override;
    std::pair<int, int> getSelection() const override { return {selectionStart_, selectionEnd_}; }
    int selectionEnd() const { return selectionEnd_; }
    void clearSelection() override;
    // EVT_PLAYER_LENGTH / EVT_PLAYER_TIME and EVT_PLAYER_TICK of the media window; both skip the event.
    void onLength(wxCommandEvent& event) override;
    void onTime(wxCommandEvent& event) override;

    void doZoom(double zoom);
    void setPosition(int ms);
    void setLength(int ms);
    int pixelsPerSecond() const;
    int timeAtX(int x) const;
    void scrollTo(int ms);
    void resetView();
    void resetWaveArea();

    // Width of the strip at the right of the top band that lies beyond the editor's page (the main
    // window installs it: it knows the transcript panel); without it the top band stays white.
    void setPageBand(std::function<int()> band) { pageBand_ = std::move(band); }
    // The width of that strip at the last paint.
    int paintedPageBand() const { return paintedPageBand_; }

    // ---- state, for the painting and the tests ----
    int progress() const { return progress_; }
    int viewStart() const { return viewStart_; }
    int position() const { return position_; }
    int length() const { return length_; }
    wxRect waveArea() const { return waveArea_; }
    const std::vector<int>& samples() const { return samples_; }
    // The columns scaled for the current zoom and height (one pair per pixel column).
    const std::vector<int>& columns() const;
    // The text shown with the waveform ("Waveform is loading 45.0 %", "Waveform not loaded", "damaged
    // after 01:05"), empty when the picture stands alone.
    wxString statusText() const;
    // Time after which the loaded recording is damaged, -1 when it is not (or not known yet).
    int damagedAfter() const { return damagedAfter_; }
    lv::player::waveform::Waveform* source() const { return source_.get(); }
    // Shows pairs given by the caller as if a source had delivered them (benchmarks, tests).
    void setSamples(std::vector<int> pairs);
    // The columns drawn so far are forgotten: the next paint draws every column it shows anew (tests
    // compare the picture with one drawn from nothing).
    void forgetDrawnColumns();

    // ---- the sample source's reports (GUI thread) ----
    void finished() override;
    void progress(int perMille) override;
    void speakerChanged(int event, Speaker* speaker) override;
    void preferenceChanged(const wxString& key, int kind) override;

    // ---- the arithmetic, free of windows ----
    // One pair per pixel column: groups of 16 / zoom pairs, each the highest value above and the lowest
    // below; a last group that never fills is dropped.
    static std::vector<int> reduceToZoom(const std::vector<int>& pairs, double zoom);
    // The flat band of a recording without pairs: (length / 1000) * 64 pairs of +-a, a = ((height / 2) -
    // 2) / 80 * 5 * zoom, at least 2.
    static std::vector<int> placeholder(int lengthMs, int waveHeight, double zoom);
    // The columns of that band at that zoom, without making its pairs: as many as reduceToZoom gives
    // of them, each (value, -value).
    struct Band {
        size_t columns = 0;
        int value = 0;
    };
    static Band placeholderBand(int lengthMs, int waveHeight, double zoom);
    // What one pixel column of the wave area shows: a run of pixels from top to end (exclusive, counted
    // from the top of the wave area) in a colour (0xRRGGBBAA); top == end: nothing; end < 0: not known.
    struct DrawnColumn {
        int top = 0, end = -1;
        uint32_t colour = 0;
        bool operator==(const DrawnColumn& o) const { return top == o.top && end == o.end && colour == o.colour; }
        bool operator!=(const DrawnColumn& o) const { return !(*this == o); }
    };
    // The loading text: the translated words, then " %#3.1f %%" of progress / 10 when progress > 0.
    static wxString loadingText(const wxString& words, int progress);
    // The damage note: the translated words with "%s" replaced by the time (MM:SS, H:MM:SS from an hour).
    static wxString damageText(const wxString& words, int ms);
    // Folds pairs into columns as they come (reduceToZoom over a stream): feeding pairs in several parts
    // gives the columns of feeding them at once.
    struct ColumnReducer {
        explicit ColumnReducer(double zoom = 4.0) : step(16.0 / zoom) {}
        void feed(const int* pairs, size_t count, std::vector<int>& out);
        double step, acc = 0.0;
        int mx = 0, mn = 0;
    };
    // Columns kept before scaling, so that any stretch of pairs folds anew on its own and the scale is
    // applied only to the columns drawn: scaled(...) equals reduceToZoom of the pairs scaled by
    // scaleSamples against the same largest magnitude, whatever order the stretches were folded in.
    class ColumnFold {
    public:
        explicit ColumnFold(double zoom = 4.0) : step_(16.0 / zoom) {}
        // No columns, for that zoom; the memory stays for the next ones (freeing the columns of an
        // hour costs the GUI thread more than filling them again).
        void reset(double zoom);
        // Folds pairs fromPair..toPair (exclusive) of the flat pairs anew; the columns reach as far as
        // the pairs do (a last one that never fills is left out). Pairs outside the stretch must be
        // unchanged since they were folded.
        void fold(const std::vector<int>& pairs, size_t fromPair, size_t toPair);
        size_t size() const { return columns_.size(); }
        // Room for the columns of this many pairs, mapped at once (see reserveMapped; aside: on the
        // engine thread).
        void reserve(size_t pairs, bool aside = false);
        // Columns from..to (exclusive) as value pairs scaled to the half height against largest.
        std::vector<int> scaled(size_t from, size_t to, unsigned height, int largest) const;

    private:
        // The largest and the smallest magnitude above zero and below it: the scale lifts every
        // magnitude up to one pixel's worth to 1 pixel and may put one a hair above at 0, so a column's
        // scaled value is that of its largest or of its smallest magnitude.
        struct Column {
            int upMax = 0, upMin = 0, downMax = 0, downMin = 0;
        };
        double step_;
        double acc_ = 0.0;      // the boundaries' fold state after bounded_ pairs
        size_t bounded_ = 0;
        std::vector<size_t> ends_;  // the pair after each column (where the next begins)
        std::vector<Column> columns_;
    };
    // Label x held inside the wave area (left edge x0, right edge right).
    static int holdInside(int x, int x0, int right);

    // Stretches of the recording decoded so far, in ms; kToEnd: to the end of the recording.
    struct Span {
        int start, end;
    };
    static constexpr int kToEnd = INT_MAX;
    // What to decode next: the first stretch not decoded at or after focusMs (up to the next decoded
    // one), else the first from the beginning; {-1, -1} when all is decoded.
    static Span nextRange(const std::vector<Span>& decoded, int focusMs);
    // Decoding jumps to the view when it lies this far ahead of where decoding has got to (or behind it).
    static constexpr int kJumpAheadMs = 60000;
    // While decoding runs, what the new pairs and the progress text changed is repainted at most this
    // often (the source reports every 40 ms).
    static constexpr int kRepaintMs = 200;
    // The x range of the panel (first, last, inclusive) over the columns of pairs fromPair..toPair
    // (exclusive) when the view begins at column firstColumn, widened by a column for the fold's
    // rounding; clipped to 0..width - 1 (empty, first > last, when none of them is in view).
    static std::pair<int, int> columnsInView(size_t fromPair, size_t toPair, double zoom, long firstColumn, int width);

protected:
    wxSize DoGetBestSize() const override { return wxSize(-1, 160); }

private:
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent& event) {}
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
    void onEnterWindow(wxMouseEvent& event);
    void onLeaveWindow(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);
    void onWaveformReady(wxCommandEvent& event);
    void onIdleWarmText(wxIdleEvent& event);
    bool warmTextStep();

    void markChanged(const wxRect& area);
    void changedPairs(size_t fromPair, size_t toPair);
    void repaintChanged();
    void flushRepaint();
    long firstColumnInView() const;
    // The loading text at its widest (at 100 %), for the room it may take.
    wxString widestLoadingText() const;

    void rebuildDisplay();
    void foldColumns(size_t fromPair, size_t toPair);
    size_t columnCount() const { return samples_.empty() ? band_.columns : fold_.size(); }
    bool hasColumns() const { return columnCount() > 0; }
    std::vector<int> scaledColumns(size_t from, size_t to) const;
    // all: also first pairs that fill no column yet (else they wait for more).
    bool takeNewSamples(bool all = true);
    void reserveWhole(size_t values);
    static lv::player::waveform::SampleStore& store();
    void startRange(Span range);
    void followView();
    int decodedMs(int lengthMs) const;
    void postSeek(int ms, const wxString& text = wxString());
    void postReady();
    int xOfTime(int t) const;
    int halfHeight() const;

    // The columns as drawn so far, kept where the window's pictures are (WaveformPaint.cpp).
    struct ColumnPicture;

    // The columns pixel columns from..to of the wave area show now.
    std::vector<DrawnColumn> wantedColumns(int from, int to) const;
    // Draws into the kept picture those of the columns from pixel column `from` on that changed; false
    // when there is no picture of the wave area's size to keep them in.
    bool keepColumns(int from, const std::vector<DrawnColumn>& wanted);
    // Draws the next kSliceColumns pixel columns of the area into the kept picture; true while more
    // are left (an area of kSliceColumns or fewer is left to the paint).
    bool keepColumnsSlice(const wxRect& area);
    static constexpr int kSliceColumns = 250;

    void drawPicture(wxDC& dc, int w, int h);
    // The columns in view over the wave area, those in the area being repainted.
    void drawWave(wxDC& dc);
    void drawRuler(wxDC& dc, int viewStart, int x, int y, int width, int height);
    void drawLabel(wxDC& dc, const std::function<wxString()>& text, int x, int y, int width, int height,
                   const wxColour& colour);
    void drawSelectionLength(wxDC& dc, int x1, int x2);
    // The size of a text in the centred text's font (the progress text), laid out in the kept layout.
    wxSize centredTextSize(wxDC& dc, const wxString& text);
    void drawCentredText(wxDC& dc, const wxString& text);
    void drawBandNote(wxDC& dc, const wxString& text);

    wxWindow* parent_;
    std::vector<int> samples_;  // pairs as delivered (the raw copy every rescale starts from)
    ColumnFold fold_;                   // the pairs' columns for the current zoom, before scaling
    Band band_;                         // the placeholder band's columns (when there are no pairs)
    mutable std::vector<int> display_;  // all the scaled columns, made when asked for (columns())
    mutable bool displayStale_ = false; // display_ lags behind fold_ or band_
    int scaleMax_ = 0;                  // the largest magnitude of the pairs
    std::unique_ptr<lv::player::waveform::Waveform> source_;
    std::function<int()> pageBand_;
    int paintedPageBand_ = 0;
    wxRect waveArea_;
    long loadNumber_ = 0;
    int length_ = 0;
    int position_ = 0;
    double zoom_ = 4.0;
    int viewStart_ = 0;
    int anchor_ = 0;
    int followOffset_ = -1;
    bool selecting_ = false;
    bool mouseInside_ = false;
    int lastMouseX_ = -1;
    int lastMouseY_ = -1;
    int progress_ = -1;
    bool notLoaded_ = false;  // the last load ended without a picture
    int damagedAfter_ = -1;
    std::vector<Span> decoded_;  // stretches decoded by the ranges that have ended
    Span range_{0, kToEnd};      // the range being decoded
    wxColour tickColour_{98, 97, 97};
    int selectionStart_ = -1;
    int selectionEnd_ = -1;
    wxRect pendingRepaint_;     // changed since the last repaint while decoding runs
    wxTimer repaintTimer_;
    double lastRepaintMs_ = 0;  // steady clock
    wxRect statusBound_;        // holds the progress text at any percentage (empty: not measured yet)
    wxRect paintBox_;           // what the paint under way repaints
    std::shared_ptr<ColumnPicture> picture_;  // made at the first paint that can keep it
    struct TextLayout;
    std::shared_ptr<TextLayout> textLayout_;  // the progress text's, kept between paints
    int sliceAt_ = -1;                        // the next pixel column keepColumnsSlice draws (-1: none)
    wxFont labelFont_;                         // the font the label texts below were measured in
    std::map<wxString, wxSize> labelExtents_;  // label texts measured (a few dozen at most)
    int textWarmStep_ = 0;  // steps done of getting the label fonts ready before the first paint needs them
    wxTimer textWarmTimer_;

    wxDECLARE_EVENT_TABLE();
};
