// The widget gallery: one window with every control in its states, written to a PNG beside the test
// program (widget-gallery.png) so that anyone can look at the kit at a glance. It also checks a few
// painted pixels that the looks depend on.
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>

#include "core/GuiUtil.h"
#include "core/Images.h"
#include "core/SharedConstants.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvAutoToolTip.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvInvisibleSplitter.h"
#include "widgets/LvLabel.h"
#include "widgets/LvSpinner.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollPanel.h"
#include "widgets/Sizers.h"
#include "widgets/Slider.h"
#include "widgets/tests/WidgetTestSupport.h"

#include <gdk/gdk.h>

using namespace widgettest;

namespace {
// All shared pictures side by side.
class PictureSheet : public wxPanel {
public:
    PictureSheet(wxWindow* parent, const Images& pictures) : wxPanel(parent, wxID_ANY), pictures_(pictures)
    {
        // The minimum size is what the root sizer reserves for the sheet; the paint handler then
        // flows the pictures into rows within the client width.
        SetMinSize(wxSize(1180, 420));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            // Row-flow layout with a 4 px margin: x and y mark where the next picture goes, and
            // rowHeight is the tallest picture so far in the current row, which sets how far down
            // the next row starts.
            int x = 4, y = 4, rowHeight = 0;
            // Every id from 0 up to but not including Images::COUNT is drawn, by casting the index
            // to Images::Id.
            for (int i = 0; i < Images::COUNT; ++i) {
                const wxImage& image = this->pictures_.get(static_cast<Images::Id>(i));
                // A picture that would pass the right margin starts a new row. Example: with a
                // client width of 1180 and x at 1100, a 100 px picture would end at 1200, past
                // 1176, so x goes back to 4 and y moves down by the row's height plus 4.
                if (x + image.GetWidth() > GetClientSize().x - 4) {
                    x = 4;
                    y += rowHeight + 4;
                    rowHeight = 0;
                }
                // The last argument asks the DC to honour the bitmap's mask, so masked areas let
                // the sheet's background through.
                dc.DrawBitmap(wxBitmap(image), x, y, true);
                x += image.GetWidth() + 4;
                rowHeight = std::max(rowHeight, image.GetHeight());
            }
        });
    }

private:
    // A reference, not a copy, so the Images must stay alive for as long as the sheet can paint.
    const Images& pictures_;
};

// Builds a row heading: a label in a fixed light grey, placed at the start of each row of the
// gallery.
LvLabel* caption(wxWindow* parent, const wxString& text)
{
    auto* label = new LvLabel(parent, text);
    label->SetForegroundColour(wxColour(187, 187, 187));
    return label;
}

// The pixel as the X server shows it now, read from the screen each time.
wxColour screenPixel(wxWindow* window, const wxPoint& local)
{
    // The point is turned into screen coordinates and a 1×1 pixbuf is read from the root window,
    // so the colour is what is on the screen now, not what the widget believes it painted.
    const wxPoint p = window->ClientToScreen(local);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), p.x, p.y, 1, 1);
    // A failed read gives a default-constructed wxColour instead of a pixel.
    if (!pixbuf)
        return wxColour();
    const guchar* rgb = gdk_pixbuf_get_pixels(pixbuf);
    // For a 1×1 pixbuf the first three bytes are the red, green and blue of the only pixel; the
    // colour is built before the unref because rgb points into the pixbuf's memory.
    const wxColour c(rgb[0], rgb[1], rgb[2]);
    g_object_unref(pixbuf);
    return c;
}
}  // namespace

// Adds nothing to WidgetTest, which supplies frame, panel and the focus, pointer and key helpers
// used below.
class GalleryTest : public WidgetTest {};

TEST_F(GalleryTest, EveryControlInItsStates)
{
    // Lives for the whole test: PictureSheet keeps a reference to it and every picture below is
    // taken from it.
    Images pictures;
    frame->SetSize(1200, 960);
    auto* root = new wxBoxSizer(wxVERTICAL);

    // Buttons: normal, hovered, focused, toggled, disabled, grouped, bitmap.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(caption(panel, "Buttons"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* normal = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(90, 25), "Normal");
    auto* hovered = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(90, 25), "Hovered");
    auto* focused = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(90, 25), "Focused");
    auto* toggled = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(90, 25), "Toggled");
    // Toggle mode is switched on and the button set, so it paints in its toggled look, which is
    // checked below with the orange fill.
    toggled->setToggleMode(true);
    toggled->setToggled(true);
    auto* disabled = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(90, 25), "Disabled");
    disabled->Enable(false);
    auto* left = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(120, 25), "Left aligned");
    left->setLabelAlignment(0);
    for (LvButton* b : {normal, hovered, focused, toggled, disabled, left})
        buttons->Add(b, 0, wxRIGHT, 6);
    // The grouped buttons are collected first and each is handed the group only once all three
    // exist, so every button sees the same three members, itself included.
    std::vector<LvButton*> group;
    for (const char* name : {"Left", "Centre", "Right"}) {
        auto* g = new LvGroupedButton(panel, wxID_ANY, wxDefaultPosition, wxSize(60, 25));
        g->setLabel(name);
        group.push_back(g);
        buttons->Add(g, 0, wxRIGHT, 2);
    }
    for (LvButton* g : group)
        static_cast<LvGroupedButton*>(g)->setGroup(group);
    // Clicking the centre one selects it; the checks below expect it orange and the left one still
    // dark grey.
    group[1]->click();
    auto* bitmapButton = new LvButton(panel, wxID_ANY, wxDefaultPosition, wxSize(32, 32));
    // Normal and hover pictures for the options icon; the second bitmap is left null.
    bitmapButton->setBitmaps(wxBitmap(pictures.get(Images::OPTIONS)), wxNullBitmap,
                             wxBitmap(pictures.get(Images::OPTIONS_HOVER)));
    buttons->Add(bitmapButton, 0, wxLEFT, 10);
    root->Add(buttons, 0, wxALL, 8);

    // Image buttons: normal, highlighted, with a badge, inactive.
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(caption(panel, "Image buttons"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    // Builds an image button from a normal and a hover picture, adds it to the row and returns it
    // so the caller can set one more state on it.
    auto tool = [&](Images::Id normalId, Images::Id hoverId) {
        auto* b = new BitmapButton(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   new wxBitmap(pictures.get(normalId)), new wxBitmap(pictures.get(hoverId)));
        tools->Add(b, 0, wxRIGHT, 10);
        return b;
    };
    tool(Images::PLAY, Images::PLAY_HOVER);
    tool(Images::PAUSE, Images::PAUSE_HOVER)->setHighlighted(true);
    tool(Images::OPEN, Images::OPEN_HOVER)->setLabel("3");
    // A greyscale copy of the zoom picture serves as the inactive look; it is a local and only its
    // address is passed on, so it lives until the end of the test, past every paint and the
    // capture.
    wxBitmap inactive(pictures.get(Images::ZOOM_IN).ConvertToGreyscale());
    auto* zoom = tool(Images::ZOOM_IN, Images::ZOOM_IN_HOVER);
    zoom->setInactiveBitmap(&inactive);
    zoom->setActive(false);
    // Each of these ids is paired with id + 1 as its hover picture, so the code relies on each one
    // being followed in Images::Id by its hover variant.
    for (Images::Id id : {Images::REWIND, Images::FORWARD, Images::SEARCH, Images::BOLD, Images::ITALIC,
                          Images::UNDERLINE, Images::COLOUR})
        tool(id, static_cast<Images::Id>(id + 1));
    root->Add(tools, 0, wxALL, 8);

    // Labels and fields.
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    fields->Add(caption(panel, "Labels, fields"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    fields->Add(new LvLabel(panel, "Plain label"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* greyed = new LvLabel(panel, "Disabled label");
    greyed->Enable(false);
    fields->Add(greyed, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* shortened = new LvLabel(panel, "A label far too long for its place", wxDefaultSize, true);
    // A minimum width of 120 px, far less than the text needs, shows how the label fits a long
    // text into a short place.
    shortened->SetMinSize(wxSize(120, -1));
    fields->Add(shortened, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* text = new LvTextCtrl(panel, wxID_ANY, "Interview 3", 130, 24);
    fields->Add(text, 0, wxRIGHT, 8);
    auto* hinted = new LvTextCtrl(panel, wxID_ANY, "", 130, 24);
    hinted->setHint("Search");
    fields->Add(hinted, 0, wxRIGHT, 8);
    auto* off = new LvTextCtrl(panel, wxID_ANY, "Read only", 130, 24);
    off->Enable(false);
    fields->Add(off, 0, wxRIGHT, 8);
    // Value 7 within a range of 0 to 59; the spinner beside it is handed this control and
    // stretches to the row's height with wxEXPAND.
    auto* number = new LvNumberCtrl(panel, wxID_ANY, 7, 40, 24);
    number->setRange(0, 59);
    fields->Add(number, 0, 0, 0);
    fields->Add(new LvSpinner(panel, 170, number), 0, wxEXPAND | wxLEFT, 2);
    root->Add(fields, 0, wxALL, 8);

    // Check boxes.
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(caption(panel, "Check boxes"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* ticked = new LvCheckBox(panel, wxID_ANY, "Ticked");
    ticked->setValue(true);
    auto* unticked = new LvCheckBox(panel, wxID_ANY, "Not ticked");
    auto* highlighted = new LvCheckBox(panel, wxID_ANY, "Highlighted with a frame");
    // The highlight is given its background, its frame colour and a 1 px border, then turned on.
    highlighted->setHighlightBackgroundColour(wxColour(98, 98, 98));
    highlighted->setHighlightFrameColour(ORANGE_COLOUR);
    highlighted->setBorderWidth(1);
    highlighted->setHighlighted(true);
    auto* wrapped = new LvCheckBox(panel, wxID_ANY, "A long check box label that wraps onto a second line");
    for (LvCheckBox* c : {ticked, unticked, highlighted})
        checks->Add(c, 0, wxRIGHT, 16);
    checks->Add(wrapped, 0, wxRIGHT, 16);
    // 36 px of height leaves room for the label's second line within 220 px of width.
    wrapped->SetMinSize(wxSize(220, 36));
    root->Add(checks, 0, wxALL, 8);

    // Sliders.
    auto* sliders = new wxBoxSizer(wxHORIZONTAL);
    sliders->Add(caption(panel, "Sliders"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* volume = new Slider(wxID_ANY, panel, wxDefaultPosition, wxSize(73, 16));
    // Range 0 to 200 with snap points at both ends and the middle, set to the middle.
    volume->setRange(0, 200);
    for (int p : {0, 100, 200})
        volume->addSnapPoint(p);
    volume->setValue(100, false);
    auto* wide = new Slider(wxID_ANY, panel, wxDefaultPosition, wxSize(300, 16), true);
    // 0 to 10000 with a snap point every 1000, 11 in all, set to 3000.
    wide->setRange(0, 10000);
    for (int p = 0; p <= 10000; p += 1000)
        wide->addSnapPoint(p);
    wide->setValue(3000, false);
    sliders->Add(volume, 0, wxRIGHT, 20);
    sliders->Add(wide, 0, wxRIGHT, 20);
    root->Add(sliders, 0, wxALL, 8);

    // A scroll panel with rows, a wrap sizer and a sash.
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* scroll = new ScrollPanel(panel, wxDefaultPosition, wxSize(240, 150), 100);
    scroll->SetBackgroundColour(wxColour(116, 116, 116));
    // Twelve rows of 25 px with 3 px above and below each take 12 × 31 = 372 px, more than the 150
    // px panel, so the panel's scroll bar has to show, which is checked below.
    for (int i = 0; i < 12; ++i) {
        auto* row = new LvButton(scroll->getContentPanel(), wxID_ANY, wxDefaultPosition, wxSize(200, 25),
                                 wxString::Format("Row %d in a scroll panel", i + 1));
        row->setLabelAlignment(0);
        scroll->getContentPanel()->GetSizer()->Add(row, 0, wxALL, 3);
    }
    scroll->SetMinSize(wxSize(240, 150));
    bottom->Add(scroll, 0, wxRIGHT, 4);
    auto* sash = new Sash(panel);
    sash->SetBackgroundColour(wxColour(98, 98, 98));
    // The sash gets the same 150 px height as its neighbours so the bottom row lines up.
    sash->SetMinSize(wxSize(8, 150));
    bottom->Add(sash, 0, wxRIGHT, 12);
    auto* wrapHolder = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(320, 150));
    wrapHolder->SetBackgroundColour(wxColour(98, 98, 98));
    auto* wrap = new WrapSizer;
    wrap->SetSpacing(6, 6);
    // Eight buttons do not fit on one line of the 320 px holder with 6 px spacing, so the
    // WrapSizer moves the last ones to a later line; the check below compares the last child's y
    // with the first's.
    for (const char* word : {"Find", "Replace", "All", "Match case", "Whole words", "Up", "Down", "Close"})
        wrap->Add(new LvButton(wrapHolder, wxID_ANY, wxDefaultPosition, wxDefaultSize, word));
    wrapHolder->SetSizer(wrap);
    bottom->Add(wrapHolder, 0, wxRIGHT, 12);
    auto* tipHolder = new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxSize(300, 150));
    tipHolder->SetBackgroundColour(*wxWHITE);
    bottom->Add(tipHolder, 0, 0, 0);
    root->Add(bottom, 0, wxALL, 8);

    root->Add(new PictureSheet(panel, pictures), 0, wxALL, 8);
    // Layout runs from the outside in: the panel places every child, then the wrap holder lays out
    // its own sizer at its final size and the scroll panel recomputes its content and bar, all
    // before pending events are drained for the first paint.
    panel->SetSizer(root);
    panel->Layout();
    wrapHolder->Layout();
    scroll->relayout();
    velloro::test::drain();
    // The toolkit draws a new window on a clock of its own: the gallery is on the screen before the
    // pointer and the focus change the looks of its buttons.
    velloro::test::waitUntil([&] { return screenPixel(hovered, wxPoint(3, 3)) == DARK_GREY_COLOUR; }, 10000,
                             "the gallery is on the screen");
    // The tip is made only once the gallery is on the screen and shown for 60000, far longer than
    // the checks and the capture take.
    auto* tip = new LvAutoToolTip(tipHolder);
    tip->showFor("Zoom 120 %", 60000);
    ASSERT_TRUE(focus(focused));
    moveToCentre(hovered);
    // The looks are on the screen once the last ones asked for (the hover, the tip) are painted.
    velloro::test::waitUntil([&] {
        // (89, 24) is the bottom-right pixel of the 90×25 hovered button; the wait ends only when
        // all three looks show together.
        return screenPixel(hovered, wxPoint(89, 24)) == ORANGE_COLOUR &&
               screenPixel(tip, wxPoint(0, 0)) == wxColour(252, 166, 45) &&
               screenPixel(focused, wxPoint(0, 0)) == *wxWHITE;
    }, 10000, "the hovered and focused buttons and the tip are painted");

    // What the looks rest on.
    EXPECT_EQ(screenPixel(normal, wxPoint(3, 3)), DARK_GREY_COLOUR);
    EXPECT_EQ(screenPixel(hovered, wxPoint(3, 3)), ORANGE_COLOUR);
    // The top-left and bottom-right corners of the 90×25 button are both in the hover colour, so
    // the hover fill reaches the button's very edges.
    EXPECT_EQ(screenPixel(hovered, wxPoint(0, 0)), ORANGE_COLOUR);
    EXPECT_EQ(screenPixel(hovered, wxPoint(89, 24)), ORANGE_COLOUR);
    EXPECT_EQ(screenPixel(focused, wxPoint(0, 0)), *wxWHITE);  // the focus border
    // Inside the white focus border the fill stays the normal dark grey.
    EXPECT_EQ(screenPixel(focused, wxPoint(3, 3)), DARK_GREY_COLOUR);
    EXPECT_EQ(screenPixel(toggled, wxPoint(3, 3)), ORANGE_COLOUR);
    EXPECT_EQ(screenPixel(disabled, wxPoint(0, 0)), wxColour(98, 98, 98));
    EXPECT_EQ(screenPixel(group[1], wxPoint(3, 3)), ORANGE_COLOUR);
    EXPECT_EQ(screenPixel(group[0], wxPoint(3, 3)), DARK_GREY_COLOUR);
    EXPECT_EQ(screenPixel(tip, wxPoint(0, 0)), wxColour(252, 166, 45));
    EXPECT_TRUE(scroll->getScrollBar()->IsShown());
    // A larger y for the last wrapped button than for the first shows that the wrap sizer broke
    // the line.
    EXPECT_GT(wrap->GetChildren().back()->GetPosition().y, wrap->GetChildren().front()->GetPosition().y);

    // The gallery itself.
    const wxString path =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "widget-gallery.png";
    // Captures the frame's client area, writes it to the PNG at path and returns the image for the
    // scan below.
    const wxImage image = velloro::test::captureClientArea(frame, path.utf8_string());
    EXPECT_TRUE(wxFileName::FileExists(path)) << path;

    // No pixel in the mask colour, or in a blend of it with a grey (the fringe of an anti-aliased edge
    // on a masked picture), shows anywhere.
    int maskColoured = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            // red and blue are each channel's excess over green. A pixel counts when red is at
            // least 24 and blue lies within 12 of 0.8 × red, since |5·blue − 4·red| ≤ 60 is |blue
            // − 0.8·red| ≤ 12. Greys have equal channels, so red is 0 and they never count;
            // blending with a grey scales both excesses by the same factor and keeps their ratio.
            // Example: (140, 100, 132) gives red 40 and blue 32, and 5·32 − 4·40 = 0, so it
            // counts.
            const int red = image.GetRed(x, y) - image.GetGreen(x, y);
            const int blue = image.GetBlue(x, y) - image.GetGreen(x, y);
            if (red >= 24 && std::abs(blue * 5 - red * 4) <= 5 * 12)
                ++maskColoured;
        }
    }
    EXPECT_EQ(maskColoured, 0);
}
