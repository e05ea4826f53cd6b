// Which typed font sizes the format bar accepts: whole numbers up to 90 that stay positive at the
// lowest zoom step.
#include <gtest/gtest.h>

#include "transcript/TextCtrls.h"

TEST(FormatBarSize, AcceptsWholeSizesThatStayPositiveAtEveryZoom)
{
    struct Case {
        const char* text;
        int minZoomDelta;
        int accepted;  // 0: refused
    };
    const Case cases[] = {
        {"12", -2, 12}, {"90", -2, 90}, {"3", -2, 3}, {"2", -2, 0}, {"1", 0, 1}, {"0", 0, 0},
        {"95", -2, 0},  {"91", 0, 0},   {"", -2, 0},  {"abc", -2, 0}, {"1a", -2, 0}, {"-5", -2, 0},
        {" 12", -2, 0}, {"012", -2, 12}, {"99999999999", -2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextCtrls::acceptedSize(wxString::FromUTF8(c.text), c.minZoomDelta), c.accepted)
            << "'" << c.text << "' with zoom delta " << c.minZoomDelta;
}
