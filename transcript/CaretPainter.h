#pragma once
// The editors' caret as the editor paints it. The rich-text control keeps its own caret object and
// moves, sizes, shows and hides it; the editor draws the caret itself, in a colour of its own (light on
// the dark look), and blinks it with this timer. The toolkit's own caret drawing is never used.
#include <wx/colour.h>
#include <wx/timer.h>

class wxDC;
class wxWindow;

class CaretPainter {
public:
    // The window whose caret is painted; it outlives the painter.
    explicit CaretPainter(wxWindow* window);
    ~CaretPainter();
    CaretPainter(const CaretPainter&) = delete;
    CaretPainter& operator=(const CaretPainter&) = delete;

    void setColour(const wxColour& colour) { colour_ = colour; }
    const wxColour& colour() const { return colour_; }
    // Shows the caret at once and blinks from now: after a move and when the focus comes.
    void restart();
    // One blink: a shown caret is hidden and a hidden one shown. The blinking stops while the window
    // has no focus.
    void toggle();
    bool isShown() const { return shown_; }
    bool isBlinking() const { return timer_.IsRunning(); }
    // Draws the window's caret, while it is visible and not blinked out, at a logical position of a
    // device context: a filled bar while the window has the focus, an outline otherwise.
    void draw(wxDC& dc, const wxPoint& logicalPosition) const;

private:
    // Asks the window to repaint the caret's rectangle.
    void refresh();

    wxWindow* window_;
    wxColour colour_{0, 0, 0};
    bool shown_ = true;
    wxTimer timer_;
};
