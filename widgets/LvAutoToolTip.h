#pragma once
// A small orange notice that shows a text (one line, or several each centred) over its parent window
// for a while and then hides itself (also on a click on it).
#include <wx/panel.h>
#include <wx/timer.h>

class LvAutoToolTip : public wxPanel {
public:
    explicit LvAutoToolTip(wxWindow* parent);
    ~LvAutoToolTip() override;
    void showFor(const wxString& text, int ms);
    void show(const wxString& text) { showFor(text, 2000); }
    wxString getText() const { return text_; }
    void fitToText();

private:
    static wxFont font();
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onLeftUp(wxMouseEvent& event);
    void onTimer(wxTimerEvent& event);
    void onSize(wxSizeEvent& event);

    wxWindow* owner_;
    wxString text_;
    wxTimer hideTimer_;
};
