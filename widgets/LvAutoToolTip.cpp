/*
 * Shows text in a self-painted panel centred over its parent. showFor stores the text and sizes
 * the panel to it, then starts a one-shot timer, shows the panel and raises it. The timer or a
 * click hides it. Every resize refits the panel to the text and centres it again.
 */
#include "widgets/LvAutoToolTip.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

LvAutoToolTip::LvAutoToolTip(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxPoint(100, 100), wxSize(183, 68), wxBORDER_NONE | wxTAB_TRAVERSAL, "test"),
      owner_(parent),
      hideTimer_(this)
{
    // The paint style together with the empty erase handler leaves all painting to the buffered
    // paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxColour(207, 207, 207));
    Hide();
    Bind(wxEVT_PAINT, &LvAutoToolTip::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, &LvAutoToolTip::onEraseBackground, this);
    Bind(wxEVT_LEFT_UP, &LvAutoToolTip::onLeftUp, this);
    Bind(wxEVT_TIMER, &LvAutoToolTip::onTimer, this);
    Bind(wxEVT_SIZE, &LvAutoToolTip::onSize, this);
}

LvAutoToolTip::~LvAutoToolTip()
{
    hideTimer_.Stop();
}

wxFont LvAutoToolTip::font()
{
    return wxFont(14, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT);
}

void LvAutoToolTip::showFor(const wxString& newText, int ms)
{
    text_ = newText;
    fitToText();
    // A new call restarts the timer, so the latest duration wins.
    hideTimer_.StartOnce(ms);
    Show();
    Raise();
    Refresh();
}

void LvAutoToolTip::fitToText()
{
    wxClientDC dc(this);
    dc.SetFont(font());
    wxCoord tw = 0, th = 0;
    dc.GetMultiLineTextExtent(text_, &tw, &th);
    // Adds 5 px of padding on each side of the text.
    const wxSize size(tw + 10, th + 10);
    SetMinSize(size);
    SetSize(size);
    // Equal minimum and maximum sizes keep sizers from stretching it.
    SetMaxSize(size);
    const wxSize p = owner_->GetSize();
    // Centres the panel in its owner; a 400x300 owner and a 110x40 panel give a position of
    // (145,130).
    Move((p.x - size.x) / 2, (p.y - size.y) / 2);
}

void LvAutoToolTip::onPaint(wxPaintEvent& /*event*/)
{
    wxBufferedPaintDC dc(this);
    const wxSize s = GetClientSize();
    const int w = s.x, h = s.y;
    auto rect = [&dc](const wxColour& c, int x, int y, int rw, int rh) {
        dc.SetPen(wxPen(c, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(c, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(x, y, rw, rh);
    };
    rect(wxColour(252, 166, 45), 0, 0, w, h);
    // The two rectangles leave a lighter top edge above the gradient, which starts at y = 4.
    rect(wxColour(250, 122, 32), 1, 1, w - 1, h - 1);
    rect(wxColour(236, 94, 9), 1, 4, w - 1, h - 4);
    dc.GradientFillLinear(wxRect(1, 4, w - 2, h - 7), wxColour(250, 122, 32), wxColour(236, 94, 9), wxDOWN);
    dc.SetFont(font());
    dc.SetTextForeground(*wxWHITE);
    // Each line centred on its own.
    wxCoord tw = 0, th = 0;
    dc.GetMultiLineTextExtent(text_, &tw, &th);
    // Starts the lines so the whole block is vertically centred.
    int y = (h - th) / 2;
    for (const wxString& line : wxSplit(text_, '\n', '\0')) {
        wxCoord lw = 0, lh = 0;
        // An empty line is measured as a space so blank lines still move y down.
        dc.GetTextExtent(line.empty() ? wxString(" ") : line, &lw, &lh);
        dc.DrawText(line, (w - lw) / 2, y);
        y += lh;
    }
}

void LvAutoToolTip::onLeftUp(wxMouseEvent& /*event*/)
{
    Hide();
}

void LvAutoToolTip::onTimer(wxTimerEvent& /*event*/)
{
    Hide();
}

void LvAutoToolTip::onSize(wxSizeEvent& /*event*/)
{
    // Refits after any resize, so outside size changes do not keep the panel at that size.
    fitToText();
    Refresh();
}
