#pragma once
// The time slider's arithmetic, free of windows, so that it is tested without a display.
namespace MediaSliderMath {

constexpr int TRACK_HEIGHT = 16;
constexpr int BAND_HEIGHT = 8;
constexpr int BOX_WIDTH = 71;
constexpr int BOX_HEIGHT = 17;

// Pixels per unit of the range over a track of that width, rounded to single precision (as it is
// drawn); 0 for an empty range.
float scale(int trackWidth, int minimum, int maximum);

// x of a value, measured from the track's left end: trunc((value - minimum) x scale), the product
// taken in double precision. 800,000 ms at 200,000 on 400 px: 100; 600,000 at 150,000: 99.
int xOf(int value, int minimum, float scale);

// Left edge of the hover box: 10 px right of the pointer, or 72 px left of the track's right end when
// the box would pass it.
int boxX(int trackX, int trackWidth, int hoverX);
// Top of the hover box: the track's last row.
inline int boxY(int trackY, int trackHeight) { return trackY + trackHeight - 1; }

// The value, capped at the end of a selection; an end of 0 or less caps nothing.
int capAtSelectionEnd(int value, int selectionEnd);

// The stretch between two x positions, whichever comes first.
struct Span {
    int x;
    int width;
};
Span between(int a, int b);

}  // namespace MediaSliderMath
