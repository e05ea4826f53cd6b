// The support mail's link, byte for byte, and the encoding that keeps every value inside its parameter.
#include "app/SupportMail.h"

#include "i18n/Translations.h"

#include <gtest/gtest.h>

namespace {

// Only the unreserved characters stay as they are: letters, digits and "~-_.", along with "/",
// ";", "@" and ":". Everything else is percent-encoded, so "&", "=", "?" and "#" inside a value
// can never end the body or start a new parameter. Non-ASCII text is encoded byte by byte from its
// UTF-8 form: "ä" is the two bytes C3 A4, giving "%C3%A4".
TEST(SupportMailTest, EncodesEverythingThatCouldBendTheLink)
{
    const struct {
        const char* text;  // UTF-8
        const char* encoded;
    } cases[] = {
        {"ä", "%C3%A4"},
        {"a&b+c#d?e=f", "a%26b%2Bc%23d%3Fe%3Df"},
        {"C:\\dir/x;y@z", "C:%5Cdir/x;y@z"},
        {" \n\r\t", "%20%0A%0D%09"},
        {"~-_.Az09", "~-_.Az09"},
        {"100% <\"'()>", "100%25%20%3C%22%27%28%29%3E"},
        {"{}|^`!*$,[]", "%7B%7D%7C%5E%60%21%2A%24%2C%5B%5D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(urlEncodeUtf8(wxString::FromUTF8(c.text)), c.encoded) << c.text;
}

// The whole English link is compared exactly. Major 6 and minor 1 are joined as "Linux 6.1", and
// every line break in the body becomes "%0A".
TEST(SupportMailTest, EnglishLinkByteForByte)
{
    Preferences translations;
    mergeTranslations("en", translations);
    SupportFacts facts;
    facts.osName = "Linux";
    facts.osMajor = 6;
    facts.osMinor = 1;
    facts.playerName = "VLC";
    facts.programDir = "/usr/lib/velloro/";
    facts.userDir = "/home/u/.velloro";
    EXPECT_EQ(composeSupportMailFrom(facts, translations).url(),
              "mailto:support@velloro.org?subject=Velloro%20-%20support%20request&body="
              "Dear%20Sir%20or%20Madam%2C%0A%0AYour%20request%20%28please%20write%20in%20English%29:%0A%0A%0A"
              "Necessary%20information:%0AVelloro%207.0.10%0AOperating%20system:%20Linux%206.1%0APlayer:%20VLC"
              "%0AExecution%20directory:%20/usr/lib/velloro/%0APreference%20directory:%20/home/u/.velloro");

    // Everything loaded, no minor version, and a path that tries to start a parameter of its own.
    facts.osMinor = -1;
    // This path tries to add a parameter of its own. Its "&" and "=" are encoded while "@" stays,
    // which the Contains check and the count of "&" below both confirm.
    facts.mediaPath = "/m/a&cc=x@evil.org.wav";
    facts.transcriptPath = wxString::FromUTF8("/t/Überblick.rtf");
    facts.footSwitchName = "Pedal";
    const wxString link = composeSupportMailFrom(facts, translations).url();
    EXPECT_TRUE(link.Contains("Operating%20system:%20Linux%206%0APlayer")) << link;
    EXPECT_TRUE(link.Contains("%0AActual%20media:%20/m/a%26cc%3Dx@evil.org.wav%0A")) << link;
    EXPECT_TRUE(link.Contains("%0AActual%20transcript:%20/t/%C3%9Cberblick.rtf%0A")) << link;
    // The foot switch line comes last in the body, and it appears only once a foot switch name is
    // set.
    EXPECT_TRUE(link.EndsWith("%0A%20Foot%20switch:%20Pedal")) << link;
    // Exactly one "&" and one "?" prove that no value, however crafted, added a parameter to the
    // link.
    EXPECT_EQ(link.Freq('&'), 1) << link;  // only the one before body=
    EXPECT_EQ(link.Freq('?'), 1) << link;

    // No subject: the body follows "?".
    translations.setString("SUPPORT_MAIL_SUBJECT", "");
    // An empty subject drops the subject parameter entirely, so "body=" follows the "?" directly
    // instead of an "&".
    EXPECT_TRUE(composeSupportMailFrom(facts, translations).url().StartsWith("mailto:support@velloro.org?body=Dear"));
}

// openMail returns whatever the opener reports. The opener receives the composed link; "s" and "b"
// appear unencoded because they need no escaping.
TEST(SupportMailTest, OpeningReportsWhetherAProgramTookTheLink)
{
    Mail mail("s");
    mail.addLine("b");
    std::vector<wxString> handed;
    EXPECT_TRUE(openMail(mail, [&](const wxString& link) { handed.push_back(link); return true; }));
    EXPECT_FALSE(openMail(mail, [](const wxString&) { return false; }));
    // Only the first opener stores anything, so exactly one link is recorded, even though openMail
    // was called twice.
    EXPECT_EQ(handed, std::vector<wxString>{"mailto:support@velloro.org?subject=s&body=b"});
}

}  // namespace
