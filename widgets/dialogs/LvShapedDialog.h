#pragma once
// A dialog whose window takes the outline of what drawBackground() paints: everything left in the
// key colour becomes a hole (the desktop shows through, clicks fall through, and the click-outside
// rule treats it as outside). Where the window system cannot shape windows it stays a rectangle.
#include "widgets/dialogs/LvDialog.h"

class LvShapedDialog : public LvDialog {
public:
    // Pixels of this colour in the rendered mask are outside the shape.
    static const wxColour& keyColour();

    LvShapedDialog(wxWindow* parent, const wxPoint& position, const wxSize& size);

    void onShow(bool show) override;
    void setDialogSize(const wxSize& size) override;
    // Renders the mask from drawBackground() and sets shape and hit-test region.
    virtual void updateShape();
    // Whether the last updateShape() shaped the window (false where shaping is unavailable).
    bool isShaped() const { return shaped_; }

private:
    bool shaped_ = false;
};
