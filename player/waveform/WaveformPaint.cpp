// Painting of the waveform panel: bands, wave area, columns coloured by speaker, ruler, play line, the
// selection and the time labels, all on one buffered paint from the panel's members.
#include "player/waveform/WaveformPanel.h"

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/PreferenceKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "transcript/ParTimeManager.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace {
const wxColour kTopBand(255, 255, 255);
const wxColour kBeyondPage(237, 237, 237);
const wxColour kBottomBand(71, 71, 71);
const wxColour kPlayLine(29, 29, 29);
const wxColour kBandNote(255, 190, 110);
const wxString kLabelTemplate = wxS("H:MM:SS-m");

void fill(wxDC& dc, const wxColour& colour, int x, int y, int w, int h)
{
    dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(x, y, w, h);
}

wxString labelTime(int ms)
{
    return CommonUtil::formatTime(CommonUtil::applyTimeOffset(ms), kLabelTemplate);
}

uint32_t colourKey(const wxColour& c)
{
    return (uint32_t(c.Red()) << 24) | (uint32_t(c.Green()) << 16) | (uint32_t(c.Blue()) << 8) | c.Alpha();
}

void setSource(cairo_t* cr, uint32_t colour)
{
    cairo_set_source_rgba(cr, (colour >> 24) / 255.0, ((colour >> 16) & 0xff) / 255.0, ((colour >> 8) & 0xff) / 255.0,
                          (colour & 0xff) / 255.0);
}

// The cairo context of a paint drawn by the toolkit through cairo (null for any other).
cairo_t* cairoOf(wxDC& dc)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    return gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()
               ? static_cast<cairo_t*>(gc->GetNativeContext())
               : nullptr;
}
}  // namespace

// The first text drawn in a font loads it, shapes its glyphs and renders them: more than 10 ms of the
// GUI thread for the two fonts of the labels and the loading text, which the first paint while
// decoding runs would otherwise pay at once. It is done beforehand, in the window's own text context
// once the panel is on the screen, one font and one step at a time: from the first idle time after
// that on a step per timer tick, and what is left when a recording is loaded.
void Waveform::onIdleWarmText(wxIdleEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen())
        return;
    Unbind(wxEVT_IDLE, &Waveform::onIdleWarmText, this);
    if (textWarmStep_ < 4)
        textWarmTimer_.StartOnce(1);
}

bool Waveform::warmTextStep()
{
    if (textWarmStep_ >= 4 || !IsShownOnScreen())
        return false;
    const wxFont& font = textWarmStep_ < 2 ? AppFonts::controlFont : AppFonts::largeBoldFont;
    const wxString sample = wxS("0123456789:-|.% abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ") +
                            wxString::FromUTF8("\u2194");
    if (textWarmStep_ % 2 == 0) {
        wxClientDC dc(this);  // the fonts and the shaping of the window's paints
        dc.SetFont(font.IsOk() ? font : GetFont());
        dc.GetTextExtent(sample);
    } else {
        wxBitmap bitmap(8, 8);  // the rendering of the glyphs, drawn where nobody sees them
        wxMemoryDC dc(bitmap);
        dc.SetFont(font.IsOk() ? font : GetFont());
        dc.DrawText(sample, 0, 0);
    }
    return ++textWarmStep_ < 4;
}

// While decoding runs, a paint often covers only the columns that new pairs changed and the progress
// text: what lies wholly outside the area being repainted (labels, columns) is not drawn at all.
void Waveform::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize c = GetClientSize();
    const int w = c.x, h = c.y;
    paintBox_ = GetUpdateRegion().GetBox();
    if (paintBox_.IsEmpty())
        paintBox_ = wxRect(c);
    fill(dc, kTopBand, 0, 0, w, h / 2);
    paintedPageBand_ = pageBand_ ? pageBand_() : 0;
    if (paintedPageBand_ > 0)
        fill(dc, kBeyondPage, w - paintedPageBand_, 0, paintedPageBand_, BAND_HEIGHT);
    fill(dc, kBottomBand, 0, h - BAND_HEIGHT, w, BAND_HEIGHT);
    fill(dc, WAVEFORM_BACKGROUND_COLOUR, waveArea_.x, waveArea_.y, waveArea_.width, waveArea_.height);
    const int cy = waveArea_.y + waveArea_.height / 2;
    dc.SetPen(wxPen(WAVEFORM_LINE_COLOUR, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(waveArea_.x, cy, waveArea_.x + waveArea_.width, cy);

    const int progressNow = progress_;
    if (progressNow >= 0 && progressNow <= 1000) {
        // While decoding runs, what is decoded so far is drawn under the progress text.
        if (hasColumns())
            drawPicture(dc, w, h);
        const wxString status = statusText();
        if (progressNow < 1000 && statusBound_.IsEmpty()) {
            // Room for the progress text at any percentage (with a margin for the rounding of its
            // centre), so that a new percentage repaints just that.
            const int widest = centredTextSize(dc, widestLoadingText()).x + 16;
            statusBound_ = wxRect(waveArea_.x + (waveArea_.width - widest) / 2, waveArea_.y, widest, waveArea_.height);
        }
        const bool note = progressNow == 1000 && !notLoaded_ && damagedAfter_ >= 0;
        if (note)
            drawBandNote(dc, status);  // the picture stays whole: the note goes to the bottom band
        else if (!status.empty())
            drawCentredText(dc, status);
    } else if (hasColumns()) {
        const int x = xOfTime(position_);
        dc.SetPen(wxPen(kPlayLine, 1, wxPENSTYLE_SOLID));
        dc.DrawLine(x, waveArea_.y, x, waveArea_.y + waveArea_.height);
    }
}

// The progress text changes at nearly every paint while decoding runs: it is laid out once per paint in
// a layout kept between paints, which measures it and draws it, as the toolkit does with a layout of
// its own for each (two layouts and two shapings of the text per paint).
struct Waveform::TextLayout {
    PangoLayout* layout = nullptr;
    wxFont font;
    ~TextLayout()
    {
        if (layout)
            g_object_unref(layout);
    }
};

wxSize Waveform::centredTextSize(wxDC& dc, const wxString& text)
{
    const wxFont& font = AppFonts::largeBoldFont.IsOk() ? AppFonts::largeBoldFont : GetFont();
    cairo_t* cr = cairoOf(dc);
    if (!cr) {
        dc.SetFont(font);
        return dc.GetTextExtent(text);
    }
    if (!textLayout_)
        textLayout_ = std::make_shared<TextLayout>();
    TextLayout& t = *textLayout_;
    if (!t.layout)
        t.layout = pango_cairo_create_layout(cr);
    else
        pango_cairo_update_layout(cr, t.layout);
    if (!t.font.IsSameAs(font)) {
        pango_layout_set_font_description(t.layout, font.GetNativeFontInfo()->description);
        t.font = font;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    pango_layout_set_text(t.layout, utf8.data(), static_cast<int>(utf8.length()));
    wxSize e;
    pango_layout_get_pixel_size(t.layout, &e.x, &e.y);
    return e;
}

void Waveform::drawCentredText(wxDC& dc, const wxString& text)
{
    const wxSize e = centredTextSize(dc, text);
    const int x = waveArea_.x + (waveArea_.width - e.x) / 2;
    const int y = waveArea_.y + (waveArea_.height - e.y) / 2;
    if (!paintBox_.Intersects(wxRect(x, y, e.x, e.y).Inflate(4, 2)))  // (glyphs may reach a hair past it)
        return;
    fill(dc, WAVEFORM_BACKGROUND_COLOUR, x, y, e.x, e.y);
    cairo_t* cr = cairoOf(dc);
    if (!cr) {
        dc.SetTextForeground(kPlayLine);
        dc.DrawText(text, x, y);
        return;
    }
    // (the layout holds the text just measured)
    cairo_save(cr);
    setSource(cr, colourKey(kPlayLine));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, textLayout_->layout);
    cairo_restore(cr);
}

void Waveform::drawBandNote(wxDC& dc, const wxString& text)
{
    dc.SetFont(AppFonts::controlFont.IsOk() ? AppFonts::controlFont : GetFont());
    const wxSize e = dc.GetTextExtent(text);
    const int bottom = GetClientSize().y;
    dc.SetTextForeground(kBandNote);
    dc.DrawText(text, waveArea_.x + waveArea_.width - e.x - 6, bottom - BAND_HEIGHT + (BAND_HEIGHT - e.y) / 2);
}

void Waveform::drawPicture(wxDC& dc, int w, int h)
{
    const int right = waveArea_.x + waveArea_.width;
    const int bottom = waveArea_.y + waveArea_.height;
    const int cy = waveArea_.y + waveArea_.height / 2;
    const bool hasSelection = selectionStart_ >= 0 && selectionEnd_ >= 0 && selectionStart_ != selectionEnd_;

    // 1. Selection band.
    if (hasSelection) {
        const int x1 = xOfTime(selectionStart_);
        const int x2 = xOfTime(selectionEnd_);
        if ((x1 >= 0 || x2 >= 0) && (x2 <= waveArea_.width || x1 <= waveArea_.width)) {
            fill(dc, WAVEFORM_SELECTION_COLOUR, x1, waveArea_.y, x2 - x1, waveArea_.height);
            dc.SetPen(wxPen(WAVEFORM_MARK_COLOUR, 1, wxPENSTYLE_SOLID));
            dc.DrawLine(x1, waveArea_.y, x1, bottom);
            dc.DrawLine(x2, waveArea_.y, x2, bottom);
            drawSelectionLength(dc, x1, x2);
            dc.SetBrush(wxBrush(WAVEFORM_BACKGROUND_COLOUR, wxBRUSHSTYLE_SOLID));
        }
    }
    // 2.-4. Centre line (again, over the selection band), columns, ruler.
    if (hasSelection) {
        dc.SetPen(wxPen(WAVEFORM_LINE_COLOUR, 1, wxPENSTYLE_SOLID));
        dc.DrawLine(waveArea_.x, cy, right, cy);
    }
    drawWave(dc);
    drawRuler(dc, viewStart_, waveArea_.x, waveArea_.y, waveArea_.width, waveArea_.height);
    // 5. Play line.
    const int playX = xOfTime(position_);
    dc.SetPen(wxPen(kPlayLine, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(playX, waveArea_.y, playX, bottom);
    // 6. Labels.
    const bool pointerOver = mouseInside_ && waveArea_.Contains(lastMouseX_, lastMouseY_);
    if (pointerOver) {
        const int x1 = xOfTime(selectionStart_);
        const int x2 = xOfTime(selectionEnd_);
        if (wxGetMouseState().LeftIsDown() && hasSelection && x1 >= 0 && x2 >= 0) {
            int endX = x2 + LABEL_WIDTH <= right ? x2 : right - 72;
            int startX = endX >= x1 - 1 ? x1 - LABEL_WIDTH : endX - LABEL_WIDTH;
            startX = std::max(startX, waveArea_.x);
            endX = std::max(endX, startX + 70);
            const int y = waveArea_.y - BAND_HEIGHT;
            drawLabel(dc, [this] { return labelTime(selectionStart_); }, startX, y, LABEL_WIDTH, LABEL_HEIGHT, WAVEFORM_MARK_COLOUR);
            drawLabel(dc, [this] { return labelTime(selectionEnd_); }, endX, y, LABEL_WIDTH, LABEL_HEIGHT, WAVEFORM_MARK_COLOUR);
            drawSelectionLength(dc, x1, x2);
            return;
        }
        const int x = lastMouseX_ + 81 > right ? right - 72 : lastMouseX_ + 10;
        const int y = lastMouseY_ + LABEL_HEIGHT > bottom ? bottom - 18 : lastMouseY_;
        drawLabel(dc, [this] { return labelTime(timeAtX(lastMouseX_)); }, x, y, LABEL_WIDTH, LABEL_HEIGHT, WAVEFORM_MARK_COLOUR);
    }
    drawLabel(dc, [this] { return labelTime(position_); }, holdInside(playX - 35, waveArea_.x, right), waveArea_.y - BAND_HEIGHT,
              LABEL_WIDTH, LABEL_HEIGHT, WAVEFORM_MARK_COLOUR);
    (void)w;
    (void)h;
}

// The columns drawn so far stay in a picture like the window's own (on the X server, where the window's
// pictures are), transparent where no column stands, with what each of its pixel columns shows. A
// paint draws into it only the columns that changed since (new pairs, a new scale, another speaker),
// then lays it over the wave area in one operation: a repaint of the whole panel while decoding runs
// costs the columns that changed, not every column in view.
struct Waveform::ColumnPicture {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    std::vector<DrawnColumn> drawn;  // one per pixel column of the picture
    ~ColumnPicture()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

void Waveform::forgetDrawnColumns()
{
    picture_.reset();
}

namespace {
// The pixel columns from..from + columns.size() - 1 (those given by `pick`) as rectangles, neighbours
// that show the same merged into one, grouped by colour.
template <typename Pick>
std::vector<std::pair<uint32_t, std::vector<wxRect>>> rectsByColour(const std::vector<Waveform::DrawnColumn>& columns,
                                                                    int from, int dy, Pick pick)
{
    std::vector<std::pair<uint32_t, std::vector<wxRect>>> out;
    for (size_t k = 0; k < columns.size();) {
        const Waveform::DrawnColumn& c = columns[k];
        const bool picked = pick(k);
        size_t run = 1;
        while (k + run < columns.size() && columns[k + run] == c && pick(k + run) == picked)
            ++run;
        if (picked && c.end > c.top) {
            auto group = std::find_if(out.begin(), out.end(), [&c](const auto& g) { return g.first == c.colour; });
            if (group == out.end()) {
                out.emplace_back(c.colour, std::vector<wxRect>());
                group = out.end() - 1;
            }
            group->second.emplace_back(from + static_cast<int>(k), dy + c.top, static_cast<int>(run), c.end - c.top);
        }
        k += run;
    }
    return out;
}
}  // namespace

std::vector<Waveform::DrawnColumn> Waveform::wantedColumns(int from, int to) const
{
    const int v = viewStart_, x0 = waveArea_.x, y = waveArea_.y, w = waveArea_.width, h = waveArea_.height;
    std::vector<DrawnColumn> wanted(static_cast<size_t>(std::max(0, to - from + 1)), DrawnColumn{0, 0, 0});
    if (wanted.empty())
        return wanted;
    const int cy = y + h / 2;
    const int pps = pixelsPerSecond();
    const long firstInView = static_cast<long>(v / 1000.0 * pps);
    const bool mark = prefsStore && prefsStore->getInt(SPEAKERMARK) == 1;
    ParTimeManager::Table paragraphs;
    if (mark)
        paragraphs = ParTimeManager::instance()->paragraphsBetween(v, v + timeAtX(w));
    auto X = [pps, v](long t) { return static_cast<int>(pps * t / 1000.0) - static_cast<int>(pps * v / 1000.0); };

    // Only the columns of these pixel columns are scaled.
    const long count = static_cast<long>(columnCount());
    const long firstColumn = std::clamp(firstInView + from - x0, 0L, count);
    const long endColumn = std::clamp(firstInView + to - x0 + 1, firstColumn, count);
    const std::vector<int> inView = scaledColumns(static_cast<size_t>(firstColumn), static_cast<size_t>(endColumn));
    uint32_t current = colourKey(WAVEFORM_LINE_COLOUR);
    long p = -1;
    int nextStart = x0;
    int segEnd = x0 - 1;
    for (int x = x0; x <= to; ++x) {
        if (mark) {
            if (x >= nextStart) {
                ++p;
                if (p < static_cast<long>(paragraphs.size())) {
                    const ParTimeManager::Paragraph& par = paragraphs[static_cast<size_t>(p)];
                    segEnd = X(static_cast<long>(par.start) + par.duration());
                    if (Speaker* speaker = SpeakerRegistry::instance().speakerForLine(par.number))
                        current = colourKey(wxColour(speaker->red(), speaker->green(), speaker->blue()));
                    nextStart = p + 1 < static_cast<long>(paragraphs.size())
                                    ? X(paragraphs[static_cast<size_t>(p + 1)].start)
                                    : x0 + w;
                }
            }
            if (segEnd < x) {
                current = colourKey(WAVEFORM_LINE_COLOUR);
                segEnd = nextStart;
            }
        }
        const long c = firstInView + (x - x0);
        if (x < from || c < firstColumn || c >= endColumn)
            continue;
        // Up to cy - pos (2 pixels for 1), down to cy - neg (2 pixels for -1), the end points left out:
        // one column of pixels over both.
        const int pos = inView[static_cast<size_t>(2 * (c - firstColumn))];
        const int neg = inView[static_cast<size_t>(2 * (c - firstColumn) + 1)];
        const int top = pos > 1 ? cy - pos + 1 : pos == 1 ? cy - 1 : cy;
        const int end = neg < -1 ? cy - neg : neg == -1 ? cy + 2 : cy + 1;
        if (pos > 0 || neg < 0)
            wanted[static_cast<size_t>(x - from)] = {top - y, end - y, current};
    }
    return wanted;
}

bool Waveform::keepColumns(int from, const std::vector<DrawnColumn>& wanted)
{
    if (!picture_ || !picture_->surface || picture_->width != waveArea_.width || picture_->height != waveArea_.height)
        return false;
    ColumnPicture& picture = *picture_;
    const int at = from - waveArea_.x;
    if (at < 0 || at + static_cast<int>(wanted.size()) > picture.width)
        return false;
    DrawnColumn* drawn = picture.drawn.data() + at;
    auto changed = [&](size_t k) { return drawn[k] != wanted[k]; };
    bool any = false;
    for (size_t k = 0; k < wanted.size() && !any; ++k)
        any = changed(k);
    if (!any)
        return true;
    // Each colour is filled at once, as one path of pixel-aligned rectangles (a stroked line per column
    // costs more than everything else in a paint), after what the changed pixel columns showed is gone.
    const auto groups = rectsByColour(wanted, at, 0, changed);
    cairo_t* pc = cairo_create(picture.surface);
    cairo_set_operator(pc, CAIRO_OPERATOR_CLEAR);
    for (size_t k = 0; k < wanted.size();) {
        size_t run = 0;
        while (k + run < wanted.size() && changed(k + run))
            ++run;
        if (run > 0)
            cairo_rectangle(pc, at + static_cast<int>(k), 0, static_cast<int>(run), picture.height);
        k += run > 0 ? run : 1;
    }
    cairo_fill(pc);
    cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
    for (const auto& [colour, rects] : groups) {
        for (const wxRect& r : rects)
            cairo_rectangle(pc, r.x, r.y, r.width, r.height);
        setSource(pc, colour);
        cairo_fill(pc);
    }
    cairo_destroy(pc);
    std::copy(wanted.begin(), wanted.end(), drawn);
    return true;
}

bool Waveform::keepColumnsSlice(const wxRect& area)
{
    const int from = std::max({area.x, waveArea_.x, sliceAt_});
    const int to = std::min(area.GetRight(), waveArea_.GetRight());
    if (!picture_ || from > to || (sliceAt_ < 0 && to - from + 1 <= kSliceColumns)) {
        sliceAt_ = -1;
        return false;
    }
    const int last = std::min(to, from + kSliceColumns - 1);
    keepColumns(from, wantedColumns(from, last));
    sliceAt_ = last < to ? last + 1 : -1;
    return sliceAt_ >= 0;
}

void Waveform::drawWave(wxDC& dc)
{
    const int x0 = waveArea_.x, y = waveArea_.y, w = waveArea_.width, h = waveArea_.height;
    // Only the pixel columns in the area being repainted are worked out.
    const int from = std::max(x0, paintBox_.x);
    const int to = std::min(x0 + w - 1, paintBox_.GetRight());
    if (to < from || h <= 0)
        return;
    const std::vector<DrawnColumn> wanted = wantedColumns(from, to);
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    cairo_t* cr = cairoOf(dc);
    if (cr) {
        if (!picture_ || picture_->width != w || picture_->height != h) {
            picture_ = std::make_shared<ColumnPicture>();
            picture_->surface = cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR_ALPHA, w, h);
            if (cairo_surface_status(picture_->surface) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(picture_->surface);
                picture_->surface = nullptr;
            }
            picture_->width = w;
            picture_->height = h;
            picture_->drawn.assign(static_cast<size_t>(w), DrawnColumn());
        }
        if (keepColumns(from, wanted)) {
            cairo_save(cr);
            cairo_rectangle(cr, from, y, to - from + 1, h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, picture_->surface, x0, y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    // Without a picture to keep them in, the columns are filled straight in the paint.
    for (const auto& [colour, rects] : rectsByColour(wanted, from, y, [](size_t) { return true; })) {
        const wxColour c(colour >> 24, (colour >> 16) & 0xff, (colour >> 8) & 0xff, colour & 0xff);
        if (cr) {
            for (const wxRect& r : rects)
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            setSource(cr, colour);
            cairo_fill(cr);
        } else if (gc) {
            wxGraphicsPath path = gc->CreatePath();
            for (const wxRect& r : rects)
                path.AddRectangle(r.x, r.y, r.width, r.height);
            gc->SetPen(wxNullPen);
            gc->SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
            gc->FillPath(path);
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
            for (const wxRect& r : rects)
                dc.DrawRectangle(r);
        }
    }
}

void Waveform::drawRuler(wxDC& dc, int v, int x0, int y, int w, int h)
{
    const int right = x0 + w - 1;
    const int bottom = y + h;
    const int pps = pixelsPerSecond();
    dc.SetPen(wxPen(tickColour_, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(tickColour_, wxBRUSHSTYLE_SOLID));
    auto lines = [&](int every, int top) {
        for (long t = (v / every + 1) * static_cast<long>(every); t <= length_; t += every) {
            const int x = static_cast<int>(pps * (t - v) / 1000.0);
            if (x >= right || x > paintBox_.GetRight() + 1)
                break;
            if (x >= paintBox_.x - 1)  // (a line covers its own column of pixels only)
                dc.DrawLine(x, top, x, bottom);
        }
    };
    if (length_ > 9999)
        lines(10000, bottom - 5);
    if (length_ > 59999)
        lines(60000, y);
}

void Waveform::drawLabel(wxDC& dc, const std::function<wxString()>& text, int x, int y, int width, int height,
                         const wxColour& colour)
{
    // (the text may reach a little past the box; it is only formatted when the box is drawn)
    if (!paintBox_.Intersects(wxRect(x, y, width, height).Inflate(16, 4)))
        return;
    // The time box of the program's other time labels, with the text measured once per text: a measure
    // lays the text out anew, and a label often shows the same time paint after paint.
    const wxString shown = text();
    if (!labelFont_.IsSameAs(AppFonts::controlFont) || labelExtents_.size() > 64) {
        labelExtents_.clear();
        labelFont_ = AppFonts::controlFont;
    }
    auto known = labelExtents_.find(shown);
    if (known == labelExtents_.end()) {
        dc.SetFont(AppFonts::controlFont);
        known = labelExtents_.emplace(shown, dc.GetTextExtent(shown)).first;
    }
    GuiUtil::drawTimeBox(dc, shown, known->second, x, y, width, height, colour);
}

void Waveform::drawSelectionLength(wxDC& dc, int x1, int x2)
{
    const int right = waveArea_.x + waveArea_.width;
    const int x = holdInside(x1 + (x2 - x1) / 2 - 35, waveArea_.x, right);
    auto text = [this] { return CommonUtil::formatTime(selectionEnd_ - selectionStart_, wxString::FromUTF8("|\u2194|H:MM:SS-m")); };
    drawLabel(dc, text, x, waveArea_.y + waveArea_.height, LABEL_WIDTH, LABEL_HEIGHT, WAVEFORM_DURATION_COLOUR);
}
