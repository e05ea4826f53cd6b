// The shared pictures: their sizes in the fixed order, their masks, and the image handlers.
#include <gtest/gtest.h>

#include "core/Images.h"

TEST(ImagesTest, PicturesHaveTheirSizesInOrderAndAreMasked)
{
    // Each pair is a picture size and the number of consecutive ids that share it. The loop below
    // expands the pairs into one expected size per id, in enum order: the first two ids are
    // 100x100, the next is 315x46, and so on.
    const std::vector<std::pair<wxSize, int>> runs = {
        {{100, 100}, 2}, {{315, 46}, 1}, {{12, 12}, 1}, {{7, 5}, 4},     {{3, 4}, 1},     {{14, 20}, 6},
        {{22, 22}, 2},   {{32, 32}, 3},  {{32, 8}, 2},  {{15, 18}, 2},   {{18, 18}, 2},   {{21, 20}, 2},
        {{15, 18}, 2},   {{16, 18}, 2},  {{13, 16}, 2}, {{18, 17}, 2},   {{15, 15}, 2},   {{27, 27}, 4},
        {{18, 14}, 4},   {{18, 18}, 2},  {{18, 16}, 2}, {{18, 17}, 2},   {{23, 22}, 8},   {{3, 19}, 1},
        {{12, 18}, 1},   {{18, 18}, 1},  {{13, 11}, 2}, {{40, 65}, 2},   {{12, 137}, 1},  {{150, 14}, 1},
        {{147, 12}, 1},  {{27, 27}, 12}, {{8, 8}, 2},   {{7, 21}, 2},    {{100, 100}, 1}, {{36, 22}, 4},
    };
    std::vector<wxSize> expected;
    for (const auto& run : runs)
        expected.insert(expected.end(), run.second, run.first);
    // The runs must add up to exactly Images::COUNT, so adding or removing a picture requires
    // changing this table. If the total is off, this assertion stops the test before any
    // per-picture check runs.
    ASSERT_EQ(expected.size(), static_cast<size_t>(Images::COUNT));

    Images holder;
    for (int i = 0; i < Images::COUNT; ++i) {
        // The loop reaches every picture by casting 0 through COUNT-1 to Images::Id, so it relies
        // on the ids being those consecutive numbers.
        const wxImage& image = holder.get(static_cast<Images::Id>(i));
        ASSERT_TRUE(image.IsOk()) << i;
        EXPECT_EQ(image.GetSize(), expected[i]) << i;
        EXPECT_TRUE(image.HasMask()) << i;
        // Every picture is checked for the same mask colour, not only for having a mask.
        EXPECT_EQ(image.GetMaskRed(), 255);
        EXPECT_EQ(image.GetMaskGreen(), 0);
        EXPECT_EQ(image.GetMaskBlue(), 204);
    }
    // Round pictures leave their corners transparent and draw something in the middle.
    const wxImage& logo = holder.get(Images::LOGO);
    // (0,0) is a corner of the 100x100 logo, and (50,20) lies on its vertical middle line.
    EXPECT_TRUE(logo.IsTransparent(0, 0));
    EXPECT_FALSE(logo.IsTransparent(50, 20));
    // A hover picture differs from its normal one.
    const wxImage& play = holder.get(Images::PLAY);
    const wxImage& playHover = holder.get(Images::PLAY_HOVER);
    // 14 * 20 * 3 is the RGB byte count of a 14x20 image. The comparison therefore assumes both
    // play pictures are 14x20, one of the six 14x20 entries in the table above.
    EXPECT_NE(memcmp(play.GetData(), playHover.GetData(), 14 * 20 * 3), 0);
}

TEST(ImagesTest, CreatingTheHolderRegistersTheImageHandlers)
{
    Images holder;
    // The handlers are looked up only after a holder has been constructed.
    for (wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_XPM})
        EXPECT_NE(wxImage::FindHandler(type), nullptr) << type;
}

TEST(ImagesTest, ProgramIconAtEverySizeWithItsOwnTransparency)
{
    for (int size : {16, 48, 256}) {
        // programIcon is called without a holder and draws the icon at the requested pixel size.
        const wxImage icon = Images::programIcon(size);
        ASSERT_TRUE(icon.IsOk()) << size;
        EXPECT_EQ(icon.GetSize(), wxSize(size, size));
        ASSERT_TRUE(icon.HasAlpha()) << size;
        EXPECT_FALSE(icon.HasMask()) << size;  // no mask colour to fringe the edges
        // The top-left corner is fully transparent at every size.
        EXPECT_EQ(icon.GetAlpha(0, 0), 0) << size;
        // Inside the disc, left of the "V": opaque orange.
        const int x = size / 4, y = size / 2;
        EXPECT_EQ(icon.GetAlpha(x, y), 255) << size;
        EXPECT_GT(icon.GetRed(x, y), 200) << size;
        EXPECT_LT(icon.GetBlue(x, y), 120) << size;
    }
}
