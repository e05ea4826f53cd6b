#pragma once
#include <wx/gdicmn.h>

// Something a custom scroll bar can drive: the scroll panel and the transcript editor.
// The bar asks for the sizes afresh whenever it needs them, so implementers answer from their
// current state and never notify the bar.
class Scrollable {
public:
    virtual ~Scrollable() = default;
    // Size in pixels of the visible part of the content.
    virtual wxSize visibleSize() = 0;
    // Size in pixels of the whole content; -1 along a direction the target never scrolls.
    virtual wxSize virtualSize() = 0;
    // Moves the view; each implementer gives the value its own meaning (absolute or relative pixels).
    virtual void scrollTo(int position) = 0;
};
