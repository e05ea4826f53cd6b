#pragma once
// The editors' caret as the editor paints it. The rich-text control keeps its own caret object and
// moves, sizes, shows and hides it; the editor draws the caret itself, in a colour of its own (light on
// the dark look), and blinks it with this timer. The toolkit's own caret drawing is never used.
// The toolkit's caret header needs the complete window class.
#include <wx/window.h>

#include <wx/caret.h>
#include <wx/colour.h>
#include <wx/timer.h>

class wxDC;

// The caret object the window's control moves, sizes, shows and hides. It neither draws nor blinks:
// the toolkit's own caret would wake the program twice a second, for ever, for a drawing that never
// shows.
class PaintedCaret : public wxCaret {
public:
    PaintedCaret(wxWindowBase* window, const wxSize& size) : wxCaret(window, size) {}
    void OnSetFocus() override {}
    void OnKillFocus() override {}

protected:
    void DoShow() override {}
    void DoHide() override {}
    void DoMove() override {}
    void DoSize() override {}
};

class CaretPainter {
public:
    // The window whose caret is painted; it outlives the painter. Its caret becomes a PaintedCaret
    // (where it stands, its size and whether it is shown are kept).
    explicit CaretPainter(wxWindow* window);
    ~CaretPainter();
    CaretPainter(const CaretPainter&) = delete;
    CaretPainter& operator=(const CaretPainter&) = delete;

    void setColour(const wxColour& colour) { colour_ = colour; }
    const wxColour& colour() const { return colour_; }
    // Shows the caret at once and blinks from now: after a move and when the focus comes.
    void restart();
    // One blink: a shown caret is hidden and a hidden one shown. The blinking stops while the window
    // has no focus, and (as in the desktop's own fields) once the caret has not moved for
    // kBlinkTimeoutMs: it then stays shown, and the program is not woken for it any more.
    void toggle();
    static constexpr int kBlinkTimeoutMs = 10000;
    bool isShown() const { return shown_; }
    bool isBlinking() const { return timer_.IsRunning(); }
    // Draws the window's caret, while it is visible and not blinked out, at a logical position of a
    // device context: a filled bar while the window has the focus; without it an outline, and only
    // where typing resumes (the toolkit shows the carets of other windows too).
    void draw(wxDC& dc, const wxPoint& logicalPosition, bool typingResumesHere) const;
    // Asks the window to repaint the caret's rectangle.
    void refresh();

private:
    wxWindow* window_;
    wxColour colour_{0, 0, 0};
    bool shown_ = true;
    int blinksLeft_ = 0;  // hide-and-show cycles left before the caret stays shown
    wxTimer timer_;
};
