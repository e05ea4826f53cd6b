#pragma once
// The editors' caret as the editor paints it. The rich-text control keeps its own caret object and
// moves, sizes, shows and hides it; the editor draws the caret itself, in a colour of its own (light on
// the dark look), and blinks it with this timer. The toolkit's own caret drawing is never used.
#include <cstddef>
#include <functional>
#include <utility>

#include <wx/brush.h>

// The toolkit's caret header needs the complete window class.
#include <wx/window.h>

#include <wx/caret.h>
#include <wx/colour.h>
#include <wx/pen.h>
#include <wx/timer.h>

class wxDC;

// The caret object the window's control moves, sizes, shows and hides. It neither draws nor blinks:
// the toolkit's own caret would wake the program twice a second, for ever, for a drawing that never
// shows. Every move, resize, show and hide is told to the change handler, which has the caret's old
// and new places repainted.
//
// The toolkit's rich-text control takes its window's caret for the caret class it makes itself (a
// class of its source, not of its headers) and reads and writes two of that class's fields directly:
// whether the caret waits to be placed again (set when the view scrolls, acted on when the program is
// idle) and whether the caret's refreshes are on (around the toolkit's own paint, which never runs
// here). A caret of a smaller class is read and written past its end. The fields below stand where
// that class has its fields, in the same order and of the same sizes, so that every such access lands
// inside this object, and the one it reads means the same here (see kToolkitCaretBytes).
class PaintedCaret : public wxCaret {
public:
    PaintedCaret(wxWindowBase* window, const wxSize& size) : wxCaret(window, size) {}
    void OnSetFocus() override {}
    void OnKillFocus() override {}
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // The control asked for the caret to be placed again when the program is next idle.
    bool waitsForPlacing() const { return needsPlacing_; }

    // Size of the toolkit's own rich-text caret in its library (wxWidgets 3.2, this ABI); the toolkit
    // touches nothing of a caret beyond it.
    static constexpr size_t kToolkitCaretBytes = 0x160;

protected:
    void DoShow() override { changed(); }
    void DoHide() override { changed(); }
    void DoMove() override { changed(); }
    void DoSize() override { changed(); }

private:
    void changed()
    {
        if (changed_)
            changed_();
    }

    // The toolkit's fields, in its order: the last place, the focus, "waits to be placed", the blink
    // phase, its blink timer (with the timer's caret), its control, "refreshes on", its pen and brush.
    // Only needsPlacing_ and refreshesOn_ are ever touched, by the toolkit.
    int oldX_ = -1, oldY_ = -1;
    bool hasFocus_ = false;
    bool needsPlacing_ = false;
    bool blinkedOn_ = true;
    struct TimerPlace {
        alignas(wxTimer) unsigned char timer[sizeof(wxTimer)];
        void* caret;
    } timerPlace_{};
    void* control_ = nullptr;
    bool refreshesOn_ = true;
    wxPen pen_;
    wxBrush brush_;
    // Not the toolkit's: after its fields.
    std::function<void()> changed_;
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
