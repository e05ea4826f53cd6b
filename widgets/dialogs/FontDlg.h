#pragma once
// The one font and colour chooser of the process: a small shaped pop-up with an arrow at its top
// centre that carries a format bar (face, size, bold, italic, underline, colour) on a grey panel.
// It decides nothing itself: a caller loads the current font and colour into the bar, attaches
// itself to the bar, places the pop-up with moveOnDisplay() and shows it.
//
// The bar comes from the editor's side (the format bar of the transcript editor), which sits above
// this library: it registers a factory with setBarFactory() before the chooser is first used.
#include <functional>
#include <memory>

#include <wx/weakref.h>

#include "widgets/dialogs/LvShapedDialog.h"

class wxPanel;
class wxSizer;

// What the chooser needs of the format bar it carries.
class FontDlgBar {
public:
    virtual ~FontDlgBar() = default;
    // The bar's horizontal sizer of controls; the chooser installs it on its panel.
    virtual wxSizer* getSizer() = 0;
    // Disconnects the bar from its current target.
    virtual void detach() = 0;
    // The face and size fields, which get 4 px above and below instead of stretching; none means
    // the second and fourth items of the sizer.
    virtual wxWindow* getFaceField() { return nullptr; }
    virtual wxWindow* getSizeField() { return nullptr; }
};

class FontDlg : public LvShapedDialog {
public:
    static constexpr int kWindowId = 106;
    using BarFactory = std::function<std::unique_ptr<FontDlgBar>(wxWindow* panel)>;

    // Builds the bar on the chooser's panel; set before the first instance().
    static void setBarFactory(BarFactory factory);
    // The one chooser, created hidden on first use as a child of the main window (id 99), or without
    // a parent when there is none. Should the main window (and the chooser with it) be destroyed,
    // the next call builds a new one.
    static FontDlg* instance();
    // The chooser if it has been made (and still lives), else none; never makes one.
    static FontDlg* existing();

    FontDlg(wxWindow* parent, const wxPoint& position);
    ~FontDlg() override;

    // The bar, or none when no factory was registered.
    FontDlgBar* getFormatBar() { return bar_.get(); }
    wxPanel* getPanel() { return panel_; }

    // Puts the tip of the arrow on the point (kept on the display).
    void moveOnDisplay(wxPoint point) override;
    void onPaint(wxPaintEvent& event) override;
    void drawBackground(wxDC& dc) override;

private:
    static wxWeakRef<FontDlg>& theChooser();
    void onEraseBackground(wxEraseEvent&) {}

    wxPanel* panel_ = nullptr;
    std::unique_ptr<FontDlgBar> bar_;
};
