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
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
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
            dc.SetFont(AppFonts::largeBoldFont.IsOk() ? AppFonts::largeBoldFont : GetFont());
            const int widest = dc.GetTextExtent(widestLoadingText()).x + 16;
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

void Waveform::drawCentredText(wxDC& dc, const wxString& text)
{
    dc.SetFont(AppFonts::largeBoldFont.IsOk() ? AppFonts::largeBoldFont : GetFont());
    const wxSize e = dc.GetTextExtent(text);
    const int x = waveArea_.x + (waveArea_.width - e.x) / 2;
    const int y = waveArea_.y + (waveArea_.height - e.y) / 2;
    if (!paintBox_.Intersects(wxRect(x, y, e.x, e.y).Inflate(4, 2)))  // (glyphs may reach a hair past it)
        return;
    fill(dc, WAVEFORM_BACKGROUND_COLOUR, x, y, e.x, e.y);
    dc.SetTextForeground(kPlayLine);
    dc.DrawText(text, x, y);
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
    drawWave(dc, viewStart_, waveArea_.x, waveArea_.y, waveArea_.width, waveArea_.height);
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

void Waveform::drawWave(wxDC& dc, int v, int x0, int y, int w, int h)
{
    const int cy = y + h / 2;
    const int pps = pixelsPerSecond();
    const long first = 2L * static_cast<long>(v / 1000.0 * pps);
    const long last = first + 2L * w;
    const bool mark = prefsStore && prefsStore->getInt(SPEAKERMARK) == 1;
    ParTimeManager::Table paragraphs;
    if (mark)
        paragraphs = ParTimeManager::instance()->paragraphsBetween(v, v + timeAtX(w));
    auto X = [pps, v](long t) { return static_cast<int>(pps * t / 1000.0) - static_cast<int>(pps * v / 1000.0); };

    // The columns of one colour are filled together as one path of pixel-aligned one-pixel rectangles:
    // one call per run of a colour, not one stroked line per column (a thousand strokes cost the paint
    // more than everything else in it). The path goes straight to the paint's cairo context where there
    // is one: a path of the toolkit's own would be built in a context of its own and then copied over.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    cairo_t* cr = gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer()
                      ? static_cast<cairo_t*>(gc->GetNativeContext())
                      : nullptr;
    std::vector<wxRect> columns;
    wxColour current = WAVEFORM_LINE_COLOUR;
    auto flush = [&] {
        if (columns.empty())
            return;
        if (cr) {
            cairo_new_path(cr);
            for (const wxRect& r : columns)
                cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_set_source_rgba(cr, current.Red() / 255.0, current.Green() / 255.0, current.Blue() / 255.0,
                                  current.Alpha() / 255.0);
            cairo_fill(cr);
        } else if (gc) {
            wxGraphicsPath path = gc->CreatePath();
            for (const wxRect& r : columns)
                path.AddRectangle(r.x, r.y, r.width, r.height);
            gc->SetPen(wxNullPen);
            gc->SetBrush(wxBrush(current, wxBRUSHSTYLE_SOLID));
            gc->FillPath(path);
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(current, wxBRUSHSTYLE_SOLID));
            for (const wxRect& r : columns)
                dc.DrawRectangle(r);
        }
        columns.clear();
    };
    auto colour = [&](const wxColour& c) {
        if (current == c)
            return;
        flush();
        current = c;
    };
    columns.reserve(static_cast<size_t>(std::max(0, w)) + 1);
    long p = -1;
    int nextStart = x0;
    int segEnd = x0 - 1;
    // Only the columns in the area being repainted are scaled, here.
    const long count = static_cast<long>(columnCount());
    const long size = 2 * count;
    const long firstColumn = std::clamp(first / 2 + std::max(0, paintBox_.x - x0), 0L, count);
    const long endColumn = std::clamp(first / 2 + std::min(paintBox_.GetRight(), x0 + w) - x0 + 1, firstColumn, count);
    const std::vector<int> inView = scaledColumns(static_cast<size_t>(firstColumn), static_cast<size_t>(endColumn));
    int x = x0;
    for (long i = first; i + 1 < size && i <= last; i += 2, ++x) {
        if (mark) {
            if (x >= nextStart) {
                ++p;
                if (p < static_cast<long>(paragraphs.size())) {
                    const ParTimeManager::Paragraph& par = paragraphs[static_cast<size_t>(p)];
                    segEnd = X(static_cast<long>(par.start) + par.duration());
                    if (Speaker* speaker = SpeakerRegistry::instance().speakerForLine(par.number))
                        colour(wxColour(speaker->red(), speaker->green(), speaker->blue()));
                    nextStart = p + 1 < static_cast<long>(paragraphs.size())
                                    ? X(paragraphs[static_cast<size_t>(p + 1)].start)
                                    : x0 + w;
                }
            }
            if (segEnd < x) {
                colour(WAVEFORM_LINE_COLOUR);
                segEnd = nextStart;
            }
        }
        if (i < 2 * firstColumn || i >= 2 * endColumn || x < paintBox_.x || x > paintBox_.GetRight())
            continue;
        // Up to cy - pos (2 pixels for 1), down to cy - neg (2 pixels for -1), the end points left out:
        // one column of pixels over both.
        const int pos = inView[static_cast<size_t>(i - 2 * firstColumn)];
        const int neg = inView[static_cast<size_t>(i - 2 * firstColumn + 1)];
        const int top = pos > 1 ? cy - pos + 1 : pos == 1 ? cy - 1 : cy;
        const int end = neg < -1 ? cy - neg : neg == -1 ? cy + 2 : cy + 1;
        if (pos > 0 || neg < 0)
            columns.emplace_back(x, top, 1, end - top);
    }
    flush();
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
