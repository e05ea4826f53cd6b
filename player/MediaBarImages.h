#pragma once
// The pictures of the control bar's buttons, drawn in code on the mask colour (transparent in a
// BitmapButton). GUI thread only.
#include <wx/image.h>

namespace MediaBarImages {

enum Look { NORMAL, HOVER, INACTIVE };

// 40x65: a light key with a play triangle (normal) or, held while playing, an orange pause sign.
wxImage playPause(bool playing);
// 16x16 magnifier with "+" (in) or "-" (out): white, orange when hovered, grey when inactive.
wxImage zoom(bool in, Look look);
// 20x16 double arrow back or forward: white, orange when hovered.
wxImage skip(bool forward, bool hover);

}  // namespace MediaBarImages
