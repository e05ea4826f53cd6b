// GuiUtil helpers that need windows or a display: text fitting and wrapping, window-tree walks,
// focus cycling, typing a character, display centring and the file check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/AppFonts.h"
#include "core/GuiUtil.h"
#include "core/UserMessages.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

namespace {
// Fixture for text measurement: width measures on the very DC the tests hand to the code under
// test, with the control font, so expected and reported widths come from the same font and device.
class GuiUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::init();
        dc.SetFont(AppFonts::controlFont);
    }
    int width(const wxString& s) { return dc.GetTextExtent(s).x; }
    // A reference to GuiUtil's shared measuring DC, not a DC of its own, so the font set in SetUp
    // stays on that shared DC after the test.
    wxMemoryDC& dc = GuiUtil::measureDC();
};

// Creates a 400 by 300 frame, shows it, waits until it is mapped and drains pending events, so
// focus and size checks start on a frame really on screen; the destructor likewise waits until the
// toolkit has deleted it.
struct ShownFrame {
    wxFrame* frame;
    ShownFrame() : frame(new wxFrame(nullptr, wxID_ANY, "t", wxPoint(10, 10), wxSize(400, 300)))
    {
        frame->Show();
        velloro::test::waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the frame is on the screen");
        velloro::test::drain();
    }
    ~ShownFrame()
    {
        wxFrame* closing = frame;
        closing->Destroy();
        velloro::test::waitUntil([closing] { return !wxTheApp->IsScheduledForDestruction(closing); }, 10000,
                                 "the frame is deleted");
    }
};
}  // namespace

// With full room the text comes back whole, out giving its width and the DC's line height; each
// narrower width must then give the longest prefix that fits with "..." after it.
TEST_F(GuiUtilTest, EllipsizeAtTheEndFitsTheWidthItReports)
{
    const wxString text = "Transcription of the interview";
    const int full = width(text);
    wxSize out;
    EXPECT_EQ(GuiUtil::ellipsizeText(dc, text, full, &out, false), text);
    EXPECT_EQ(out.x, full);
    EXPECT_EQ(out.y, dc.GetCharHeight());

    // The widths go from one pixel short down to just over "T...", so the cut falls at several
    // places, the last keeping a single character.
    for (int maxWidth : {full - 1, full / 2, width("Tr..."), width("T...") + 1}) {
        const wxString shown = GuiUtil::ellipsizeText(dc, text, maxWidth, &out, false);
        ASSERT_TRUE(shown.EndsWith("...")) << maxWidth;
        const wxString kept = shown.Left(shown.length() - 3);
        EXPECT_TRUE(text.StartsWith(kept));
        EXPECT_LE(out.x, maxWidth);
        // (Measured in one piece a text may differ from its partial extents by a pixel of kerning.)
        EXPECT_NEAR(out.x, width(kept) + width("..."), 1);
        // The longest beginning that fits: one more character would not.
        EXPECT_GE(width(text.Left(kept.length() + 1)) + width("..."), maxWidth);
    }
    // Not even one character and the dots fit: the dots alone, with their own width.
    EXPECT_EQ(GuiUtil::ellipsizeText(dc, text, 1, &out, false), "...");
    // Here out.x is wider than the 1 pixel allowed, so a caller cannot assume the reported width
    // fits.
    EXPECT_EQ(out.x, width("..."));
}

TEST_F(GuiUtilTest, EllipsizeAtTheStartKeepsTheEnd)
{
    const wxString text = "/home/user/transcripts/interview.rtf";
    wxSize out;
    const int maxWidth = width(text) / 2;
    const wxString shown = GuiUtil::ellipsizeText(dc, text, maxWidth, &out, true);
    ASSERT_TRUE(shown.StartsWith("..."));
    EXPECT_TRUE(text.EndsWith(shown.Mid(3)));
    EXPECT_LE(out.x, maxWidth);
    // shown.length() - 3 + 1 is the kept tail plus one character; with the dots in front that must
    // no longer fit.
    EXPECT_GT(width("..." + text.Right(shown.length() - 3 + 1)), maxWidth);
}

TEST_F(GuiUtilTest, EllipsizeLeavesShortAndSingleCharacterTextsAlone)
{
    wxSize out;
    EXPECT_EQ(GuiUtil::ellipsizeText(dc, "W", 1, &out, false), "W");
    EXPECT_EQ(out.x, width("W"));
    EXPECT_EQ(GuiUtil::ellipsizeText(dc, "", 10, &out, false), "");
    EXPECT_EQ(out, wxSize(0, dc.GetCharHeight()));
}

TEST_F(GuiUtilTest, WrappedTextBreaksAtWordsAndLines)
{
    wxBitmap bitmap(300, 200);
    wxMemoryDC target(bitmap);
    target.SetFont(AppFonts::controlFont);
    const int lineHeight = target.GetTextExtent("abc ").y;
    // room is the width of "abc " with its space, so "abc def" must break after the space: two
    // line heights.
    const int room = target.GetTextExtent("abc ").x;
    wxSize used = GuiUtil::drawWrappedText(target, 0, 0, room, "abc def");
    EXPECT_EQ(used.y, 2 * lineHeight);
    EXPECT_LE(used.x, room);
    used = GuiUtil::drawWrappedText(target, 0, 0, 300, "abc def");
    EXPECT_EQ(used.y, lineHeight);
    // A line feed ends the line even when there is room.
    used = GuiUtil::drawWrappedText(target, 0, 0, 300, "one\ntwo");
    EXPECT_EQ(used.y, 2 * lineHeight);
    // A word wider than the room is broken over several lines.
    used = GuiUtil::drawWrappedText(target, 0, 0, target.GetTextExtent("abcd").x, "abcdefghijkl");
    EXPECT_GE(used.y, 3 * lineHeight);
}

std::string rgbAt(const wxImage& image, int x, int y)
{
    return wxString::Format("%d,%d,%d", image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).ToStdString();
}

TEST_F(GuiUtilTest, TimeBoxFillsItsRectangleAndCentresWhiteText)
{
    // A black sheet; two boxes: a text that fits, and one wider than its box.
    wxBitmap sheet(200, 60);
    wxMemoryDC target(sheet);
    target.SetBackground(*wxBLACK_BRUSH);
    target.Clear();
    // The fill's green and blue are low, far from both the white text and the black sheet, so each
    // kind of pixel can be told apart.
    const wxColour red(239, 8, 8);
    const std::string redText = "239,8,8", black = "0,0,0";
    struct Case {
        wxRect box;
        wxString text;
    };
    // The second box is 20 wide, narrower than its text, so the centred text starts left of the
    // box and is cut at its edges; the bounds below clamp to the box for that reason.
    for (const Case& c : {Case{{10, 5, 71, 17}, "0:01:05-3"}, Case{{120, 30, 20, 17}, "0:00:00-0"}}) {
        GuiUtil::drawTimeBox(target, c.text, c.box.x, c.box.y, c.box.width, c.box.height, red);
        EXPECT_EQ(target.GetFont(), AppFonts::controlFont) << c.text;
        const wxSize extent = target.GetTextExtent(c.text);
        // A memory DC's bitmap is deselected before it is used elsewhere, so the conversion
        // happens between deselecting it and selecting it again for the next box.
        target.SelectObject(wxNullBitmap);
        const wxImage image = sheet.ConvertToImage();
        target.SelectObject(sheet);

        // The white text lies within its extent centred in the box (integer halving, as drawn).
        const int textX = c.box.x + (c.box.width - extent.x) / 2;
        const int textY = c.box.y + (c.box.height - extent.y) / 2;
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1, redPixels = 0;
        for (int y = c.box.y; y <= c.box.GetBottom(); ++y)
            for (int x = c.box.x; x <= c.box.GetRight(); ++x) {
                if (rgbAt(image, x, y) == redText)
                    ++redPixels;
                if (image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
            }
        ASSERT_GE(maxX, 0) << c.text << ": no white text";
        EXPECT_GE(minX, std::max(textX, c.box.x)) << c.text;
        EXPECT_LE(maxX, std::min(textX + extent.x, c.box.GetRight())) << c.text;
        EXPECT_GE(minY, textY) << c.text;
        EXPECT_LE(maxY, textY + extent.y) << c.text;
        // The whole rectangle is filled, corners included (the toolkit smooths the pen's edge a little),
        // and nothing beyond it.
        const int rx = c.box.GetRight(), by = c.box.GetBottom();
        for (const wxPoint corner : {c.box.GetTopLeft(), c.box.GetBottomRight()}) {
            EXPECT_NEAR(image.GetRed(corner.x, corner.y), 239, 20) << c.text << " " << rgbAt(image, corner.x, corner.y);
            EXPECT_LE(image.GetGreen(corner.x, corner.y), 10) << c.text << " " << rgbAt(image, corner.x, corner.y);
        }
        // More than a third of the box must be exactly the fill colour; the text and the smoothed
        // edges take the rest.
        EXPECT_GT(redPixels, c.box.width * c.box.height / 3) << c.text;
        // The pixels just right of, below and left of the box stay black, so the fill stops at its
        // rectangle.
        EXPECT_EQ(rgbAt(image, rx + 1, by), black) << c.text;
        EXPECT_EQ(rgbAt(image, rx, by + 1), black) << c.text;
        EXPECT_EQ(rgbAt(image, c.box.x - 1, c.box.y), black) << c.text;
    }
}

TEST(GuiUtilWindows, AncestorsAndRelayout)
{
    ShownFrame f;
    auto* outer = new wxPanel(f.frame);
    auto* inner = new wxPanel(outer);
    auto* leaf = new wxPanel(inner);
    EXPECT_TRUE(GuiUtil::isAncestorOf(outer, leaf));
    EXPECT_TRUE(GuiUtil::isAncestorOf(leaf, leaf));
    EXPECT_FALSE(GuiUtil::isAncestorOf(leaf, outer));
    EXPECT_FALSE(GuiUtil::isAncestorOf(nullptr, leaf));
    EXPECT_FALSE(GuiUtil::isAncestorOf(outer, nullptr));

    // Relayout: the panel holding the window is laid out, the frame is not.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* child = new wxPanel(inner, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    sizer->Add(child, 1, wxEXPAND);
    inner->SetSizer(sizer);
    inner->SetSize(200, 100);
    // The layout of inner, child's parent, is what stretches child to 200 by 100 through its
    // expanding sizer.
    GuiUtil::relayoutParents(child, 1);
    EXPECT_EQ(child->GetSize(), wxSize(200, 100));

    EXPECT_TRUE(GuiUtil::isShownOnScreen(leaf));
    // leaf is still marked shown after its parent hides, so isShownOnScreen must consult the
    // parents.
    inner->Hide();
    EXPECT_FALSE(GuiUtil::isShownOnScreen(leaf));
    EXPECT_FALSE(GuiUtil::isShownOnScreen(nullptr));
}

TEST(GuiUtilWindows, CycleFocusWrapsAround)
{
    ShownFrame f;
    auto* panel = new wxPanel(f.frame);
    auto* a = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 0));
    auto* b = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 40));
    auto* c = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(0, 80));
    const std::vector<wxWindow*> ring{a, b, c};
    // Focus changes arrive through the event loop, so each check waits for FindFocus to match
    // instead of reading it once.
    auto focusIs = [](wxWindow* w) {
        return velloro::test::waitUntil([w] { return wxWindow::FindFocus() == w; }, 10000, "the field has the keyboard focus");
    };
    c->SetFocus();
    ASSERT_TRUE(focusIs(c));
    // From c, the last of the ring, forward wraps to a; back from a wraps to c, and back again
    // reaches b.
    GuiUtil::cycleFocus(ring, true);
    EXPECT_TRUE(focusIs(a));
    GuiUtil::cycleFocus(ring, false);
    EXPECT_TRUE(focusIs(c));
    GuiUtil::cycleFocus(ring, false);
    EXPECT_TRUE(focusIs(b));
}

TEST(GuiUtilWindows, SendUnicodeCharTypesIntoTheFocusedField)
{
    ShownFrame f;
    auto* field = new wxTextCtrl(f.frame, wxID_ANY, "ab");
    ASSERT_TRUE(velloro::test::focus(field));
    field->SetInsertionPoint(1);
    GuiUtil::sendUnicodeChar(0xE9);
    // 0x1F600 lies beyond the basic plane, so a character needing more than one UTF-16 unit is
    // typed as well.
    GuiUtil::sendUnicodeChar(0x1F600);
    GuiUtil::sendUnicodeChar(0xD800);  // not a character: nothing
    EXPECT_EQ(field->GetValue(), wxString("a") + wxUniChar(0xE9) + wxUniChar(0x1F600) + "b");
}

TEST(GuiUtilWindows, CentreOnDisplayUnderThePointer)
{
    const wxRect g = wxDisplay(0u).GetGeometry();
    // Both expectations use display 0 for false and true alike; the corner is the centre less half
    // of 400 by 300, that is 200 and 150.
    const wxPoint corner = GuiUtil::centreOnDisplay(400, 300, false);
    EXPECT_EQ(corner, wxPoint(g.x + g.width / 2 - 200, g.y + g.height / 2 - 150));
    EXPECT_EQ(GuiUtil::displayCentre(true), wxPoint(g.x + g.width / 2, g.y + g.height / 2));
}

TEST(GuiUtilWindows, CheckFileReadableTellsWhy)
{
    std::vector<wxString> shown;
    UserMessages::Handlers handlers;
    // Records each shown message, so the vector's size counts the failed checks; these messages
    // must come without a key.
    handlers.show = [&shown](wxWindow*, const wxString& text, const wxString& key) {
        EXPECT_TRUE(key.empty());
        shown.push_back(text);
    };
    UserMessages::install(handlers);
    velloro::test::TempDir dir;
    const std::string file = dir.file("a.txt");
    ASSERT_TRUE(velloro::test::writeFile(file, "x"));
    EXPECT_TRUE(GuiUtil::checkFileReadable(nullptr, file));
    EXPECT_FALSE(GuiUtil::checkFileReadable(nullptr, dir.path()));        // a folder
    EXPECT_FALSE(GuiUtil::checkFileReadable(nullptr, dir.file("none")));  // missing
    EXPECT_EQ(shown.size(), 2u);
    if (geteuid() != 0) {  // root reads everything
        // Mode 0 removes every permission bit, so reading is refused and a third message is shown.
        chmod(file.c_str(), 0);
        EXPECT_FALSE(GuiUtil::checkFileReadable(nullptr, file));
        EXPECT_EQ(shown.size(), 3u);
    }
    // Reset so later tests do not call a handler capturing this test's vector, which is gone once
    // the test returns.
    UserMessages::reset();
}
