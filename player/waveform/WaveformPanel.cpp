#include "player/waveform/WaveformPanel.h"

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "player/PlayerEvents.h"
#include "transcript/SpeakerRegistry.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace wv = lv::player::waveform;  // the sources; the panel is ::Waveform


namespace {
double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

wxString translated(const char* key, const char* english)
{
    const wxString text = translationStore ? translationStore->getString(key) : wxString();
    return text.empty() ? wxString(english) : text;
}
}  // namespace

wxBEGIN_EVENT_TABLE(Waveform, MouseSavePanel)
    EVT_PAINT(Waveform::onPaint)
    EVT_LEFT_DOWN(Waveform::onLeftDown)
    EVT_LEFT_DCLICK(Waveform::onLeftDown)  // GTK turns a quick second press into a double click
    EVT_LEFT_UP(Waveform::onLeftUp)
    EVT_SIZE(Waveform::onSize)
    EVT_MOTION(Waveform::onMotion)
    EVT_ERASE_BACKGROUND(Waveform::onEraseBackground)
    EVT_LEAVE_WINDOW(Waveform::onLeaveWindow)
    EVT_ENTER_WINDOW(Waveform::onEnterWindow)
    EVT_MOUSEWHEEL(Waveform::onWheel)
wxEND_EVENT_TABLE()

Waveform::Waveform(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : MouseSavePanel(parent, id, pos, size), parent_(parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(size);
    SetMaxSize(size);
    SetSize(size);
    SetBackgroundColour(WAVEFORM_BACKGROUND_COLOUR);
    // Every paint's DC starts from the window's font and text colour; left to the theme, each paint
    // would ask the toolkit's style machinery for them anew (a good part of a paint's own time).
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Connect(wxID_ANY, EVT_WAVEFORM_READY, wxCommandEventHandler(Waveform::onWaveformReady));
    Bind(wxEVT_IDLE, &Waveform::onIdleWarmText, this);
    // The timers are their own owners: a timer owned by the panel would send its ticks to the panel's
    // handlers, past these.
    textWarmTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (warmTextStep())
            textWarmTimer_.StartOnce(1);
    });
    repaintTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { flushRepaint(); });
    resetWaveArea();
    SpeakerRegistry::instance().addObserver(this);
    if (prefsStore) {
        for (const wxString& key : {SPEAKERMARK, PAGE_FORMAT, STATIC_PAGE_WIDTH})
            prefsStore->addObserver(this, key, false);
    }
}

Waveform::~Waveform()
{
    textWarmTimer_.Stop();
    repaintTimer_.Stop();
    SpeakerRegistry::instance().removeObserver(this);
    if (prefsStore)
        prefsStore->removeObserver(this);
    if (source_)
        source_->stop();
    source_.reset();
}

// ---- loading ----

void Waveform::load(const wxString& path)
{
    // The fonts of the texts drawn while decoding runs are ready before it begins.
    textWarmTimer_.Stop();
    while (warmTextStep()) {
    }
    source_.reset();  // the engine stops and is released on the engine thread
    ++loadNumber_;
    source_.reset(wv::Waveform::create(activeBackendType, this));
    resetWaveArea();
    selectionStart_ = selectionEnd_ = -1;
    selecting_ = false;
    progress_ = 0;
    notLoaded_ = false;
    damagedAfter_ = -1;
    samples_.clear();
    decoded_.clear();
    repaintTimer_.Stop();
    pendingRepaint_ = wxRect();
    sliceAt_ = -1;
    lastRepaintMs_ = 0;
    statusBound_ = wxRect();
    // What is in view first: from the start of the view at the play position to the end.
    followOffset_ = static_cast<int>(GetClientSize().x / static_cast<double>(pixelsPerSecond()) * 1000) / 2;
    scrollTo(position_);
    range_ = {viewStart_, kToEnd};
    const int rc = source_->start(std::string(path.utf8_str()), range_.start, -1, BUCKETS_PER_SECOND);
    if (rc != 0) {
        wxLogMessage("Waveform: the %s source did not start on %s (%d)",
                     source_->type() == wv::Waveform::TYPE_GSTREAMER ? "GStreamer" : "libVLC", path, rc);
        progress_ = -1;
        postReady();
    }
    rebuildDisplay();
    Refresh(false);
}

void Waveform::startRange(Span range)
{
    range_ = range;
    const int rc = source_->decodeMore(range.start, range.end == kToEnd ? -1 : range.end - range.start);
    if (rc != 0)
        postReady();
}

Waveform::Span Waveform::nextRange(const std::vector<Span>& decoded, int focusMs)
{
    // The first point at or after `from` that no decoded stretch covers, and the next stretch's start.
    auto gapFrom = [&decoded](int from) -> Span {
        int p = from;
        for (bool moved = true; moved && p != kToEnd;) {
            moved = false;
            for (const Span& s : decoded)
                if (s.start <= p && p < s.end) {
                    p = s.end;
                    moved = true;
                }
        }
        int end = kToEnd;
        for (const Span& s : decoded)
            if (s.start > p && s.start < end)
                end = s.start;
        return {p, end};
    };
    focusMs = std::max(0, focusMs);
    const Span ahead = gapFrom(focusMs);
    if (ahead.start != kToEnd)
        return ahead;
    const Span before = gapFrom(0);
    if (before.start < focusMs)
        return {before.start, std::min(before.end, focusMs)};
    return {-1, -1};
}

int Waveform::decodedMs(int lengthMs) const
{
    int64_t total = 0;
    auto add = [lengthMs, &total](int start, int end) {
        if (end > start)
            total += std::max(0, std::min(end, lengthMs) - start);
    };
    for (const Span& s : decoded_)
        add(s.start, s.end);
    if (source_)
        add(range_.start, source_->reachedMs());
    return static_cast<int>(std::min<int64_t>(total, INT_MAX));
}

void Waveform::followView()
{
    // Decoding moves to the view when the view lies in a stretch not decoded, far from where decoding
    // has got to (a position restored at 30 minutes while decoding works at the start).
    if (!source_ || progress_ < 0 || progress_ >= 1000 || source_->result() != wv::Waveform::RESULT_RUNNING)
        return;
    const int focus = viewStart_;
    for (const Span& s : decoded_)
        if (s.start <= focus && focus < s.end)
            return;
    const int reached = source_->reachedMs();
    if (focus >= range_.start && focus < range_.end && focus < reached + kJumpAheadMs)
        return;
    if (reached > range_.start)
        decoded_.push_back({range_.start, reached});
    const Span next = nextRange(decoded_, focus);
    if (next.start < 0)
        return;
    startRange(next);
}

void Waveform::postReady()
{
    wxCommandEvent* event = new wxCommandEvent(EVT_WAVEFORM_READY, GetId());
    event->SetExtraLong(loadNumber_);
    event->SetEventObject(this);
    wxQueueEvent(this, event);
}

void Waveform::finished()
{
    takeNewSamples();
    const int result = source_ ? source_->result() : wv::Waveform::RESULT_FAILED;
    if (source_ && (result == wv::Waveform::RESULT_OK || result == wv::Waveform::RESULT_TRUNCATED) &&
        (store().size() > 0 || range_.start > 0 || !decoded_.empty())) {
        // This range is done: on with the next stretch not decoded (the one before the view).
        decoded_.push_back(range_);
        const Span next = nextRange(decoded_, viewStart_);
        if (next.start >= 0) {
            repaintChanged();
            startRange(next);
            return;
        }
    }
    postReady();
}

void Waveform::progress(int)
{
    if (progress_ < 0 || progress_ >= 1000)
        return;
    const int length = length_ > 0 ? length_ : (source_ ? source_->declaredLength() : 0);
    const int perMille = length > 0 ? static_cast<int>(1000.0 * decodedMs(length) / length) : 0;
    const bool fresh = takeNewSamples(false);
    if (!fresh && perMille == progress_)
        return;  // nothing to draw anew
    const int shown = std::clamp(perMille, 0, 999);
    if (shown != progress_) {
        // The text is drawn over the middle of the wave area; its bound is known after the first paint.
        markChanged(statusBound_.IsEmpty() ? GetClientRect() : statusBound_);
        progress_ = shown;
    }
    repaintChanged();
}

// ---- repainting while decoding runs ----

void Waveform::markChanged(const wxRect& area)
{
    pendingRepaint_.Union(area);
}

void Waveform::changedPairs(size_t fromPair, size_t toPair)
{
    const std::pair<int, int> x = columnsInView(fromPair, toPair, zoom_, firstColumnInView(), waveArea_.width);
    if (x.first <= x.second)
        markChanged(wxRect(waveArea_.x + x.first, waveArea_.y, x.second - x.first + 1, waveArea_.height));
}

void Waveform::repaintChanged()
{
    if (pendingRepaint_.IsEmpty() || repaintTimer_.IsRunning())
        return;
    const double since = steadyMs() - lastRepaintMs_;
    if (since >= kRepaintMs)
        flushRepaint();
    else
        repaintTimer_.StartOnce(std::max(1, static_cast<int>(kRepaintMs - since)));
}

void Waveform::flushRepaint()
{
    repaintTimer_.Stop();
    // Many changed columns (a new scale changes every one in view) are drawn into the kept picture a
    // slice at a time, an event each, before the paint that shows them.
    if (keepColumnsSlice(pendingRepaint_)) {
        repaintTimer_.StartOnce(1);
        return;
    }
    if (!pendingRepaint_.IsEmpty())
        RefreshRect(pendingRepaint_, false);
    pendingRepaint_ = wxRect();
    lastRepaintMs_ = steadyMs();
}

long Waveform::firstColumnInView() const
{
    return static_cast<long>(viewStart_ / 1000.0 * pixelsPerSecond());
}

std::pair<int, int> Waveform::columnsInView(size_t fromPair, size_t toPair, double zoom, long firstColumn, int width)
{
    if (toPair <= fromPair || zoom <= 0 || width <= 0)
        return {0, -1};
    const double step = 16.0 / zoom;
    const long first = static_cast<long>(std::floor(static_cast<double>(fromPair) / step)) - 1 - firstColumn;
    const long last = static_cast<long>(std::floor(static_cast<double>(toPair - 1) / step)) + 1 - firstColumn;
    if (last < 0 || first >= width)
        return {0, -1};
    return {static_cast<int>(std::max(0L, first)), static_cast<int>(std::min<long>(width - 1, last))};
}

bool Waveform::takeNewSamples(bool all)
{
    if (!source_)
        return false;
    // The first pairs are taken once they fill a column: fewer would take the placeholder band, the
    // play line and the labels away for a moment only to bring the picture back with the next pairs.
    if (!all && samples_.empty() && store().size() / 2 < static_cast<size_t>(std::ceil(16.0 / zoom_)))
        return false;
    const std::pair<size_t, size_t> changed = store().takeChanged();
    if (changed.first >= changed.second)
        return false;
    const std::vector<int> more = store().copy(changed.first, changed.second);
    const size_t from = samples_.size();
    const size_t end = changed.first + more.size();
    const bool pictureBefore = hasColumns();
    if (samples_.size() < end) {
        // Room for the whole recording at once: growing an hour's pairs step by step would copy them
        // again and again on the GUI thread.
        const int length = length_ > 0 ? length_ : source_->declaredLength();
        // (with room to spare: a recording often runs a little past its declared length).
        const size_t whole = length > 0 ? (static_cast<size_t>(length) / 1000 * 17 / 16 + 2) * BUCKETS_PER_SECOND * 2 : 0;
        if (samples_.capacity() < end)
            reserveWhole(std::max(whole, 2 * end));
    }
    // What lies beyond the pairs so far is appended, not zeroed first and then copied over; only a gap
    // before the new pairs (a stretch decoded later) is silent until its pairs come.
    const size_t overlap = std::min(more.size(), samples_.size() > changed.first ? samples_.size() - changed.first : 0);
    // Pairs replaced: unless the largest magnitude was among them, it still stands beside the new ones.
    const bool largestReplaced =
        overlap > 0 && wv::largestMagnitude(samples_.data() + changed.first, overlap) >= scaleMax_;
    std::copy(more.begin(), more.begin() + static_cast<std::ptrdiff_t>(overlap),
              samples_.begin() + static_cast<std::ptrdiff_t>(changed.first));
    if (changed.first > samples_.size())
        samples_.resize(changed.first, 0);
    samples_.insert(samples_.end(), more.begin() + static_cast<std::ptrdiff_t>(overlap), more.end());
    if (from == 0) {
        rebuildDisplay();  // the first pairs replace the placeholder band
        markChanged(waveArea_);
    } else {
        // Only the columns over the changed pairs fold anew; a new largest magnitude changes just the
        // scale of every column that has pairs (those not decoded yet stay empty).
        const int scale = scaleMax_;
        if (largestReplaced)
            scaleMax_ = wv::largestMagnitude(samples_.data(), samples_.size());
        else
            scaleMax_ = std::max(scaleMax_, wv::largestMagnitude(more.data(), more.size()));
        const size_t fromPair = changed.first / 2, toPair = (changed.first + more.size() + 1) / 2;
        foldColumns(fromPair, toPair);
        if (scaleMax_ != scale)
            changedPairs(0, samples_.size() / 2);
        else
            changedPairs(fromPair, toPair);
    }
    // The play line, the ruler and the labels stand with the first column and go with the last (the
    // band's columns go before the first pairs fill a column).
    if (hasColumns() != pictureBefore)
        markChanged(GetClientRect());
    return true;
}

void Waveform::reserveWhole(size_t values)
{
    // (while decoding runs: the GUI thread does not wait for the kernel to map megabytes)
    wv::reserveMapped(samples_, values, true);
    fold_.reserve(values / 2, true);
}

wv::SampleStore& Waveform::store()
{
    return wv::Waveform::store();
}

void Waveform::onWaveformReady(wxCommandEvent& event)
{
    if (!source_)
        return;
    event.Skip();
    if (event.GetExtraLong() != loadNumber_)
        return;  // the report of an earlier file
    // The pairs came in with the progress reports; only what arrived since is taken, and the columns
    // already follow them (a full rebuild of an hour's columns would hold the GUI thread).
    takeNewSamples();
    const int result = source_->result();
    damagedAfter_ = samples_.empty() ? -1 : source_->damagedAfter();
    // A stretch that fails after others were decoded leaves the picture of those.
    const bool decodedSome = !decoded_.empty() || result == wv::Waveform::RESULT_OK || result == wv::Waveform::RESULT_TRUNCATED;
    notLoaded_ = samples_.empty() || !decodedSome;
    if (result == wv::Waveform::RESULT_FAILED || progress_ < 0)
        wxLogMessage("Waveform: the recording could not be decoded");
    else if (damagedAfter_ >= 0)
        wxLogMessage("Waveform: the recording is damaged after %d ms", damagedAfter_);
    else if (samples_.empty())
        wxLogMessage("Waveform: the recording has no sound");
    const int height = waveArea_.height;
    const int view = viewStart_;
    resetWaveArea();
    const bool rebuild = samples_.empty() || height != waveArea_.height;
    if (rebuild)
        rebuildDisplay();  // the placeholder band, or columns for a new height
    progress_ = 1000;
    repaintTimer_.Stop();
    sliceAt_ = -1;
    followOffset_ = static_cast<int>(GetClientSize().x / static_cast<double>(pixelsPerSecond()) * 1000) / 2;
    scrollTo(position_);
    if (rebuild || viewStart_ != view || statusBound_.IsEmpty()) {
        pendingRepaint_ = wxRect();
        Refresh(false);
        return;
    }
    // The picture stands as it is: what changes is where the progress text was, the note of a damaged
    // recording in the bottom band, and what the last pairs changed.
    markChanged(statusBound_);
    if (damagedAfter_ >= 0)
        markChanged(wxRect(0, waveArea_.GetBottom() + 1, GetClientSize().x, BAND_HEIGHT));
    RefreshRect(pendingRepaint_, false);
    pendingRepaint_ = wxRect();
}

void Waveform::setSamples(std::vector<int> pairs)
{
    samples_ = std::move(pairs);
    notLoaded_ = samples_.empty();
    damagedAfter_ = -1;
    progress_ = 1000;
    resetWaveArea();
    rebuildDisplay();
    resetView();
}

wxString Waveform::statusText() const
{
    if (progress_ >= 0 && progress_ < 1000)
        return loadingText(translated("WAVEFORM_LOADING", "Waveform is loading"), progress_);
    if (progress_ == 1000 && notLoaded_)
        return translated("WAVEFORM_NOT_LOADED", "Waveform not loaded");
    if (progress_ == 1000 && damagedAfter_ >= 0)
        return damageText(translated("WAVEFORM_DAMAGED_AFTER", "damaged after %s"), damagedAfter_);
    return {};
}

wxString Waveform::widestLoadingText() const
{
    return loadingText(translated("WAVEFORM_LOADING", "Waveform is loading"), 1000);
}

wxString Waveform::damageText(const wxString& words, int ms)
{
    const wxString time = CommonUtil::formatTime(ms, ms >= 3600000 ? "H:MM:SS" : "MM:SS");
    wxString text = words;
    if (!text.Replace("%s", time))
        text << ' ' << time;
    return text;
}

wxString Waveform::loadingText(const wxString& words, int progress)
{
    if (progress <= 0)
        return words;
    return words + wxString::Format(" %#3.1f %%", progress / 10.0);
}

// ---- columns ----

int Waveform::halfHeight() const
{
    return (waveArea_.height - 1) / 2;
}

void Waveform::rebuildDisplay()
{
    fold_.reset(zoom_);
    display_.clear();
    displayStale_ = false;
    band_ = Band();
    if (samples_.empty()) {
        scaleMax_ = 0;
        band_ = placeholderBand(length_, waveArea_.height, zoom_);
        displayStale_ = true;
        return;
    }
    scaleMax_ = wv::largestMagnitude(samples_.data(), samples_.size());
    // The columns of all the pairs there is room for (while decoding runs, mapped on the engine thread).
    fold_.reserve(samples_.capacity() / 2, progress_ >= 0 && progress_ < 1000);
    foldColumns(0, samples_.size() / 2);
}

void Waveform::foldColumns(size_t fromPair, size_t toPair)
{
    fold_.fold(samples_, fromPair, toPair);
    displayStale_ = true;
}

std::vector<int> Waveform::scaledColumns(size_t from, size_t to) const
{
    if (samples_.empty()) {
        to = std::min(to, band_.columns);
        std::vector<int> out(2 * (to - std::min(from, to)));
        for (size_t i = 0; i < out.size(); i += 2) {
            out[i] = band_.value;
            out[i + 1] = -band_.value;
        }
        return out;
    }
    return fold_.scaled(from, to, static_cast<unsigned>(std::max(0, halfHeight())), scaleMax_);
}

void Waveform::ColumnFold::reset(double zoom)
{
    step_ = 16.0 / zoom;
    acc_ = 0.0;
    bounded_ = 0;
    ends_.clear();
    columns_.clear();
}

void Waveform::ColumnFold::reserve(size_t pairs, bool aside)
{
    const auto columns = static_cast<size_t>(static_cast<double>(pairs) / step_) + 2;
    wv::reserveMapped(ends_, columns, aside);
    wv::reserveMapped(columns_, columns, aside);
}

void Waveform::ColumnFold::fold(const std::vector<int>& pairs, size_t fromPair, size_t toPair)
{
    // Column boundaries depend on the pair count alone: they lie where the stream fold puts them (a
    // column ends where its share of 16 / zoom pairs fills).
    const size_t count = pairs.size() / 2;
    for (; bounded_ < count; ++bounded_) {
        acc_ += 1.0;
        if (acc_ >= step_) {
            ends_.push_back(bounded_ + 1);
            acc_ -= step_;
        }
    }
    columns_.resize(ends_.size());
    const int* p = pairs.data();
    auto magnitude = [](int v) { return v == INT_MIN ? INT_MAX : -v; };
    for (size_t c = static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), fromPair) - ends_.begin());
         c < ends_.size(); ++c) {
        const size_t start = c > 0 ? ends_[c - 1] : 0;
        if (start >= toPair)
            break;
        Column f;
        f.upMin = f.downMin = INT_MAX;
        for (size_t k = start; k < ends_[c]; ++k) {
            const int up = p[2 * k];
            const int down = p[2 * k + 1];
            if (up > 0) {
                f.upMax = std::max(f.upMax, up);
                f.upMin = std::min(f.upMin, up);
            }
            if (down < 0) {
                f.downMax = std::max(f.downMax, magnitude(down));
                f.downMin = std::min(f.downMin, magnitude(down));
            }
        }
        if (f.upMax == 0)
            f.upMin = 0;
        if (f.downMax == 0)
            f.downMin = 0;
        columns_[c] = f;
    }
}

std::vector<int> Waveform::ColumnFold::scaled(size_t from, size_t to, unsigned height, int largest) const
{
    to = std::min(to, columns_.size());
    from = std::min(from, to);
    std::vector<int> ends;
    ends.reserve(4 * (to - from));
    for (size_t c = from; c < to; ++c) {
        const Column& f = columns_[c];
        ends.insert(ends.end(), {f.upMax, f.upMin, f.downMax, f.downMin});
    }
    wv::scaleSamples(ends, height, largest);
    std::vector<int> out(2 * (to - from));
    for (size_t i = 0; i < to - from; ++i) {
        out[2 * i] = std::max(ends[4 * i], ends[4 * i + 1]);
        out[2 * i + 1] = -std::max(ends[4 * i + 2], ends[4 * i + 3]);
    }
    return out;
}

const std::vector<int>& Waveform::columns() const
{
    if (displayStale_) {
        display_ = scaledColumns(0, columnCount());
        displayStale_ = false;
    }
    return display_;
}

std::vector<int> Waveform::placeholder(int lengthMs, int waveHeight, double zoom)
{
    const double a = std::max(2.0, ((waveHeight / 2) - 2) / 80.0 * 5 * zoom);
    const int count = std::max(0, lengthMs / 1000) * BUCKETS_PER_SECOND;
    std::vector<int> out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<int>(a));
        out.push_back(static_cast<int>(-a));
    }
    return out;
}

Waveform::Band Waveform::placeholderBand(int lengthMs, int waveHeight, double zoom)
{
    Band band;
    if (zoom <= 0)
        return band;
    // The pairs' count and value as placeholder() makes them, the columns' count as the reducer folds
    // them (the same sum of steps, so the same count at any zoom).
    const double a = std::max(2.0, ((waveHeight / 2) - 2) / 80.0 * 5 * zoom);
    const int count = std::max(0, lengthMs / 1000) * BUCKETS_PER_SECOND;
    const double step = ColumnReducer(zoom).step;
    double acc = 0.0;
    for (int i = 0; i < count; ++i) {
        acc += 1.0;
        if (acc >= step) {
            ++band.columns;
            acc -= step;
        }
    }
    band.value = static_cast<int>(a);
    return band;
}

std::vector<int> Waveform::reduceToZoom(const std::vector<int>& pairs, double zoom)
{
    std::vector<int> out;
    if (zoom <= 0)
        return out;
    ColumnReducer reducer(zoom);
    reducer.feed(pairs.data(), pairs.size() / 2, out);
    return out;
}

void Waveform::ColumnReducer::feed(const int* pairs, size_t count, std::vector<int>& out)
{
    out.reserve(out.size() + static_cast<size_t>(2 * count / step) + 2);
    for (size_t k = 0; k < count; ++k) {
        mx = std::max(mx, pairs[2 * k]);
        mn = std::min(mn, pairs[2 * k + 1]);
        acc += 1.0;
        if (acc >= step) {
            out.push_back(mx);
            out.push_back(mn);
            acc -= step;
            mx = 0;
            mn = 0;
        }
    }
}

// ---- zoom and view ----

void Waveform::zoomIn()
{
    doZoom(zoom_ >= 1 ? zoom_ + 1 : zoom_ + 0.25);
}

void Waveform::zoomOut()
{
    doZoom(zoom_ >= 2 ? zoom_ - 1 : zoom_ - 0.25);
}

void Waveform::doZoom(double zoom)
{
    zoom_ = std::clamp(zoom, MIN_ZOOM, MAX_ZOOM);
    resetWaveArea();
    rebuildDisplay();
    resetView();
    Layout();
}

int Waveform::pixelsPerSecond() const
{
    return std::max(1, static_cast<int>(4 * zoom_));
}

int Waveform::timeAtX(int x) const
{
    int t = static_cast<int>(x * 1000.0 / pixelsPerSecond() + viewStart_);
    if (t < 0)
        t = 0;
    if (t > length_)
        t = length_ - 10;
    return t;
}

int Waveform::xOfTime(int t) const
{
    return static_cast<int>((t - viewStart_) / (1000.0 / pixelsPerSecond()));
}

std::pair<int, int> Waveform::visibleRange() const
{
    return {viewStart_, viewStart_ + static_cast<int>(waveArea_.width / static_cast<double>(pixelsPerSecond()) * 1000)};
}

void Waveform::scrollTo(int ms)
{
    viewStart_ = followOffset_ < ms ? ms - followOffset_ : 0;
    const int span = visibleRange().second - visibleRange().first;
    const int last = length_ - span;
    if (last < 0)
        viewStart_ = 0;
    else if (viewStart_ > last)
        viewStart_ = last;
}

void Waveform::resetView()
{
    followOffset_ = static_cast<int>(GetClientSize().x / static_cast<double>(pixelsPerSecond()) * 1000) / 2;
    scrollTo(position_);
    Refresh(false);
}

void Waveform::resetWaveArea()
{
    const wxSize c = GetClientSize();
    waveArea_ = wxRect(0, BAND_HEIGHT, c.x, c.y - 2 * BAND_HEIGHT);
}

void Waveform::clearSelection()
{
    selecting_ = false;
    selectionStart_ = selectionEnd_ = -1;
}

// ---- playback ----

void Waveform::postSeek(int ms, const wxString& text)
{
    wxCommandEvent* event = new wxCommandEvent(EVT_PLAYER_TIME, GetId());
    event->SetExtraLong(ms);
    event->SetString(text);
    event->SetEventObject(this);
    if (parent_)
        wxQueueEvent(parent_->GetEventHandler(), event);
    else
        delete event;
}

void Waveform::setPosition(int ms)
{
    const int minStep = std::min(100, 1000 / pixelsPerSecond());
    if (std::abs(position_ - ms) < minStep)
        return;
    position_ = ms;
    if (selecting_) {
        // Auto-scroll while a drag selection reaches an edge of the panel.
        if (lastMouseY_ > waveArea_.GetTop() && lastMouseY_ < waveArea_.GetBottom() + 1) {
            const int width = GetClientSize().x;
            const int margin = width >= 160 ? 15 : width / 10;
            int move = 0;
            if (lastMouseX_ < margin)
                move = -2 * pixelsPerSecond();
            else if (lastMouseX_ > width - margin)
                move = 2 * pixelsPerSecond();
            if (move != 0) {
                const int span = visibleRange().second - visibleRange().first;
                viewStart_ = std::clamp(viewStart_ + move, 0, std::max(0, length_ - span));
                selectionEnd_ = timeAtX(lastMouseX_);
            }
            Refresh(false);
        }
    } else {
        scrollTo(ms);
        followView();
        if (hasColumns())
            Refresh(false);
    }
    // Playback stays within a selection: at its end, or before its start, it goes back to the start.
    const int lo = std::min(selectionStart_, selectionEnd_);
    const int hi = std::max(selectionStart_, selectionEnd_);
    if (hi >= 0 && lo != hi) {
        if (ms >= hi) {
            postSeek(std::max(lo, 0));
            postSeek(std::max(lo, 0), "Pause");
        } else if (ms < selectionStart_) {
            postSeek(std::max(lo, 0));
        }
    }
}

void Waveform::setLength(int ms)
{
    if (ms != length_) {
        length_ = ms;
        if (samples_.empty())
            rebuildDisplay();
    }
    Refresh(false);
}

void Waveform::onLength(wxCommandEvent& event)
{
    setLength(static_cast<int>(event.GetExtraLong()));
    event.Skip();
}

void Waveform::onTime(wxCommandEvent& event)
{
    setPosition(static_cast<int>(event.GetExtraLong()));
    event.Skip();
}

// ---- observers ----

void Waveform::speakerChanged(int event, Speaker*)
{
    if (event == SPEAKER_COLOUR)
        Refresh(false);
}

void Waveform::preferenceChanged(const wxString& key, int)
{
    if (key == SPEAKERMARK || key == PAGE_FORMAT || key == STATIC_PAGE_WIDTH)
        Refresh(false);
}

// ---- mouse ----

void Waveform::onLeftDown(wxMouseEvent& event)
{
    pressedInside = true;
    const wxPoint p = event.GetPosition();
    if (!waveArea_.Contains(p))
        return;
    if (!(event.ControlDown() && selectionStart_ >= 0 && selectionEnd_ >= 0))
        clearSelection();
    anchor_ = timeAtX(p.x);
}

void Waveform::onMotion(wxMouseEvent& event)
{
    const int oldX = lastMouseX_, oldY = lastMouseY_;
    lastMouseX_ = event.GetX();
    lastMouseY_ = event.GetY();
    if (pressedInside && event.Dragging()) {
        if (waveArea_.Contains(event.GetPosition())) {
            selecting_ = true;
            const int t = timeAtX(lastMouseX_);
            if (t > anchor_) {
                selectionStart_ = anchor_;
                selectionEnd_ = t;
            } else if (t < anchor_) {
                selectionStart_ = t;
                selectionEnd_ = anchor_;
            } else {
                selectionStart_ = selectionEnd_ = -1;
            }
            Refresh(false);
        }
        return;
    }
    if (oldX != lastMouseX_ || oldY != lastMouseY_)
        Refresh(false);
}

void Waveform::onLeftUp(wxMouseEvent& event)
{
    if (!pressedInside)
        return;
    selecting_ = false;
    const wxPoint p = event.GetPosition();
    if (!waveArea_.Contains(p))
        return;
    const int t = timeAtX(p.x);
    followOffset_ = (selectionStart_ > 0 ? selectionStart_ : t) - viewStart_;
    postSeek(t);
    Refresh(false);
}

void Waveform::onEnterWindow(wxMouseEvent&)
{
    mouseInside_ = true;
    Refresh(false);
}

void Waveform::onLeaveWindow(wxMouseEvent&)
{
    pressedInside = false;
    mouseInside_ = false;
    Refresh(false);
}

void Waveform::onWheel(wxMouseEvent& event)
{
    if (!event.AltDown() || event.GetWheelRotation() == 0) {
        event.Skip();
        return;
    }
    // The same request as a click on the zoom buttons, which the main window answers.
    wxCommandEvent* click = new wxCommandEvent(wxEVT_BUTTON, event.GetWheelRotation() > 0 ? ZOOM_IN_ID : ZOOM_OUT_ID);
    click->SetEventObject(this);
    if (parent_)
        wxQueueEvent(parent_->GetEventHandler(), click);
    else
        delete click;
}

void Waveform::onSize(wxSizeEvent& event)
{
    const int oldHeight = waveArea_.height;
    resetWaveArea();
    statusBound_ = wxRect();
    if (waveArea_.height != oldHeight) {
        rebuildDisplay();  // from the pairs as delivered, never from columns scaled for the old height
        resetView();
        Layout();
    }
    Refresh(false);
    event.Skip();
}

int Waveform::holdInside(int x, int x0, int right)
{
    if (x < x0)
        x = x0;
    if (x + LABEL_WIDTH > right)
        x = right - 72;
    return x;
}
