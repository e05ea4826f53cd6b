#pragma once
// The small pictures the controls draw themselves with, made in code (mask colour where transparent).
#include <wx/image.h>

namespace ControlImages {

// 14x14 check-box squares: grey with a lighter band along the top and right edges; the ticked one
// carries a white tick.
wxImage emptyBox();
wxImage tickedBox();
// 16x16 round slider knob on the mask colour.
wxImage sliderKnob();
// 14x12 spinner arrows: up or down, normal or hovered.
wxImage spinnerArrow(bool up, bool hover);
// 6x6 dark grip of the sash.
wxImage sashGrip();

}  // namespace ControlImages
