/*
 * The slider's pixel arithmetic and capping rules as pure functions, used by MediaSlider's draw,
 * hover box and setValue.
 */
#include "player/MediaSliderMath.h"

#include <cstdlib>

namespace MediaSliderMath {

float scale(int trackWidth, int minimum, int maximum)
{
    if (maximum == minimum)
        return 0.0f;
    return static_cast<float>(static_cast<double>(trackWidth) / (static_cast<double>(maximum) - minimum));
}

int xOf(int value, int minimum, float scale)
{
    return static_cast<int>((static_cast<double>(value) - minimum) * static_cast<double>(scale));
}

int boxX(int trackX, int trackWidth, int hoverX)
{
    const int right = trackX + trackWidth;
    // Example: a track from 0 to 400 with the pointer at 350 gives 400 < 431, so the box starts at
    // 328.
    if (right < hoverX + BOX_WIDTH + 10)
        return right - BOX_WIDTH - 1;
    return hoverX + 10;
}

int capAtSelectionEnd(int value, int selectionEnd)
{
    if (selectionEnd > 0 && selectionEnd < value)
        return selectionEnd;
    return value;
}

Span between(int a, int b)
{
    // Example: between(120, 80) gives x 80, width 40.
    return a <= b ? Span{a, b - a} : Span{b, a - b};
}

}  // namespace MediaSliderMath
