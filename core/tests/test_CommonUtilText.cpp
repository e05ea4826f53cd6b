// The shared text utilities: UTF-8, font and colour text forms, paths and the folder copy.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/filefn.h>
#include <wx/richtext/richtextbuffer.h>

#include "core/CommonUtil.h"
#include "testsupport/TestSupport.h"

namespace {

using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::writeFile;

TEST(Utf8, FromCodepoint)
{
    // The expected UTF-8 bytes for one code point; an empty string means no encoding.
    struct Case {
        int cp;
        std::string bytes;
    } cases[] = {
        {0x41, "\x41"},
        {0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, "\xED\xA0\x80"},  // encoded like any other three-byte value
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {-1, ""},
        {INT32_MIN, ""},
    };
    // Values above U+10FFFF and negative values give an empty string. std::hex prints a failing
    // code point in hex.
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::utf8FromCodepoint(c.cp), c.bytes) << std::hex << c.cp;
}

TEST(Utf8, LengthAndDistance)
{
    const std::string four = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // 1 + 2 + 3 + 4 bytes
    ASSERT_EQ(four.size(), 10u);
    EXPECT_EQ(CommonUtil::utf8Length(four), 4);
    EXPECT_EQ(CommonUtil::utf8Length(""), 0);
    // A malformed string gives 0, not a count of the valid part.
    EXPECT_EQ(CommonUtil::utf8Length("abc\x80"), 0);   // lone continuation byte
    EXPECT_EQ(CommonUtil::utf8Length("\x80" "abc"), 0);
    EXPECT_EQ(CommonUtil::utf8Length("ab\xF8"), 0);    // 11111xxx starts no sequence
    EXPECT_EQ(CommonUtil::utf8Length("ab\xE2\x82"), 3);  // a last sequence cut short counts as one
    // Byte offsets 1 to 6 cover the two-byte and the three-byte character, which gives 2.
    EXPECT_EQ(CommonUtil::utf8Distance(four, 1, 6), 2);
    EXPECT_EQ(CommonUtil::utf8Distance(four, 3, 3), 0);
    EXPECT_EQ(CommonUtil::utf8Distance(four, 0, 10), 4);
    // An end beyond the string is treated as its end, giving all 4 characters.
    EXPECT_EQ(CommonUtil::utf8Distance(four, 0, 999), 4);
}

TEST(Utf8, Validity)
{
    EXPECT_TRUE(CommonUtil::isValidUtf8(""));
    EXPECT_TRUE(CommonUtil::isValidUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_FALSE(CommonUtil::isValidUtf8("\xC3"));              // cut short
    EXPECT_FALSE(CommonUtil::isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(CommonUtil::isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(CommonUtil::isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    // A continuation byte after an ASCII character is invalid even though the string starts
    // validly.
    EXPECT_FALSE(CommonUtil::isValidUtf8("a\x80"));
}

TEST(FontText, WritesTheTextForm)
{
    // The text form is face:size:bold:underlined:italic.
    wxFont bold(wxFontInfo(12).FaceName("Courier New").Bold().Underlined());
    EXPECT_EQ(CommonUtil::fontToString(bold), "Courier New:12:1:1:0");
    wxFont italic(wxFontInfo(9).FaceName("Courier New").Italic());
    EXPECT_EQ(CommonUtil::fontToString(italic), "Courier New:9:0:0:1");
    wxFont regular(wxFontInfo(12).FaceName("Arial"));
    EXPECT_EQ(CommonUtil::fontToString(regular), "Arial:12:0:0:0");
    wxFont light(wxFontInfo(10).FaceName("Arial").Light().Slant());
    // Light weight and slant both write 0: only bold and italic set their flags.
    EXPECT_EQ(CommonUtil::fontToString(light), "Arial:10:0:0:0");
}

TEST(FontText, ReadsTheTextFormBack)
{
    const wxFont all = CommonUtil::fontFromString("Liberation Serif:14:1:1:1");
    ASSERT_TRUE(all.IsOk());
    EXPECT_EQ(all.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(all.GetPointSize(), 14);
    EXPECT_EQ(all.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_TRUE(all.GetUnderlined());
    EXPECT_EQ(all.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(CommonUtil::fontToString(all), "Liberation Serif:14:1:1:1");

    const wxFont normal = CommonUtil::fontFromString(CommonUtil::fontToString(wxFont(wxFontInfo(11).FaceName("Arial"))));
    EXPECT_EQ(normal.GetWeight(), wxFONTWEIGHT_LIGHT);  // a normal weight comes back light
    EXPECT_FALSE(normal.GetUnderlined());
    EXPECT_EQ(normal.GetStyle(), wxFONTSTYLE_NORMAL);

    // A leading "!" yields a font that is not IsOk.
    for (const char* none : {"!", "!Sans:12:0:0:0", "!Liberation Serif:14:1:1:1"})
        EXPECT_FALSE(CommonUtil::fontFromString(none).IsOk()) << none;
}

TEST(FontText, DamagedTextsGiveAUsableFont)
{
    struct Case {
        const char* text;
        int size;
        bool bold;
    } cases[] = {
        {"Arial", 9, false},             // nothing after the face
        {"Arial:", 9, false},
        {"Arial:x:1:1:1", 9, false},     // size is no number: the rest is not read
        {"Arial:0:1:0:0", 9, true},
        {"Arial:-5:1:0:0", 9, true},
        {"Arial:99999999999:0:0:0", 1638, false},
        {"Arial: 13 : 1", 13, false},    // ":" must follow the number directly
        {"Arial: 13: 1:0:0", 13, true},  // blanks before the numbers are allowed
    };
    // Every damaged text still yields a usable font, with 9 points and no bold when fields cannot
    // be read. When the size is 0, negative or unreadable, the size falls back to 9, but a
    // readable bold flag after it is still applied.
    for (const auto& c : cases) {
        const wxFont f = CommonUtil::fontFromString(c.text);
        ASSERT_TRUE(f.IsOk()) << c.text;
        EXPECT_EQ(f.GetPointSize(), c.size) << c.text;
        EXPECT_EQ(f.GetWeight() == wxFONTWEIGHT_BOLD, c.bold) << c.text;
    }
}

TEST(ColourText, WritesAndReads)
{
    // Writes the three channels as decimal numbers separated by commas, with no spaces.
    EXPECT_EQ(CommonUtil::colourToString(wxColour(128, 7, 255)), "128,7,255");
    struct Case {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"128,128,128", 128, 128, 128},
        {"300,0,0", 44, 0, 0},  // low eight bits
        {"-1,256,1", 255, 0, 1},
        {" 1, 2, 3", 1, 2, 3},
        {"1,2", 1, 2, 0},
        {"", 0, 0, 0},
        {"\xC3\xA9,5,5", 0, 0, 0},
    };
    // Each channel keeps only its low eight bits: 300 becomes 44 and -1 becomes 255. Missing
    // channels are 0, an unreadable first field makes all three 0, and alpha is always 255.
    for (const auto& c : cases) {
        const wxColour col = CommonUtil::colourFromString(wxString::FromUTF8(c.text));
        EXPECT_EQ(col.Red(), c.r) << c.text;
        EXPECT_EQ(col.Green(), c.g) << c.text;
        EXPECT_EQ(col.Blue(), c.b) << c.text;
        EXPECT_EQ(col.Alpha(), 255) << c.text;
    }
}

TEST(Paths, ShortenPath)
{
    // The ellipsis is a single character, U+2026.
    const wxString ellipsis(wxUniChar(0x2026));
    const wxString sixty = "/" + wxString(50, 'd') + "/file.rtf";
    ASSERT_EQ(sixty.length(), 60u);
    // A path of 60 characters or fewer comes back unchanged.
    EXPECT_EQ(CommonUtil::shortenPath(sixty), sixty);

    // 61 characters with a short file name: the whole file name stays, the folder is cut.
    const wxString sixtyOne = "/" + wxString(51, 'd') + "/file.rtf";
    const wxString shortened = CommonUtil::shortenPath(sixtyOne);
    // The folder "/" + 51 'd' is cut to "/" + 50 'd', followed by the ellipsis.
    EXPECT_EQ(shortened, ("/" + wxString(50, 'd')) + ellipsis + "/file.rtf");

    // Short folder, long file name: the whole folder and the start of the name.
    const wxString longName = "/home/u/" + wxString(70, 'n') + ".rtf";
    // "/home/u/" is 8 characters, plus 52 'n' and the ellipsis, for 61 in all.
    EXPECT_EQ(CommonUtil::shortenPath(longName), "/home/u/" + wxString(52, 'n') + ellipsis);

    // Long folder and long file name: 40 + 1 + 20 + 1 characters.
    const wxString both = "/" + wxString(60, 'd') + "/" + wxString(30, 'n') + ".rtf";
    const wxString r = CommonUtil::shortenPath(both);
    EXPECT_EQ(r.length(), 62u);
    EXPECT_EQ(r, ("/" + wxString(39, 'd')) + ellipsis + "/" + wxString(19, 'n') + ellipsis);
}

TEST(Paths, DirectoryOf)
{
    // An empty path has an empty folder.
    EXPECT_EQ(CommonUtil::directoryOf(""), "");
    EXPECT_EQ(CommonUtil::directoryOf("/tmp/x/file.rtf"), "/tmp/x");
    // Absolute paths keep their ".." parts.
    EXPECT_EQ(CommonUtil::directoryOf("/tmp/x/../y/file.rtf"), "/tmp/x/../y");
    wxString cwd = wxGetCwd();
    // A relative path is resolved against the current directory, and ".." parts are resolved along
    // the way.
    EXPECT_EQ(CommonUtil::directoryOf("file.rtf"), cwd);
    EXPECT_EQ(CommonUtil::directoryOf("./sub/../file.rtf"), cwd);
}

// Registered only for its name and the "lvtest" extension; loading and saving through it return
// false.
class TestHandler : public wxRichTextFileHandler {
public:
    TestHandler() : wxRichTextFileHandler("LvTestHandler", "lvtest", 1234) {}

protected:
    bool DoLoadFile(wxRichTextBuffer*, wxInputStream&) override { return false; }
    bool DoSaveFile(wxRichTextBuffer*, wxOutputStream&) override { return false; }
};

TEST(Paths, HasFileHandler)
{
    // wxRichTextBuffer keeps the handler until RemoveHandler at the end takes it out again, so
    // later tests no longer see the extension.
    wxRichTextBuffer::AddHandler(new TestHandler);
    EXPECT_TRUE(CommonUtil::hasFileHandler("/some/where/notes.lvtest"));
    // The extension is matched without regard to case.
    EXPECT_TRUE(CommonUtil::hasFileHandler("NOTES.LVTEST"));
    EXPECT_FALSE(CommonUtil::hasFileHandler("/some/where/notes.lvtestx"));
    EXPECT_FALSE(CommonUtil::hasFileHandler("/some/where/lvtest"));
    // An extension on a folder in the middle of the path does not count.
    EXPECT_FALSE(CommonUtil::hasFileHandler("/some/dir.lvtest/file"));
    EXPECT_FALSE(CommonUtil::hasFileHandler(""));
    wxRichTextBuffer::RemoveHandler("LvTestHandler");
    EXPECT_FALSE(CommonUtil::hasFileHandler("notes.lvtest"));
}

TEST(CopyDirectory, CopiesOnlyWhatIsMissing)
{
    namespace fs = std::filesystem;
    TempDir tmp;
    const std::string src = tmp.file("src"), dst = tmp.file("dst");
    fs::create_directories(src + "/sub");
    fs::create_directories(dst);
    ASSERT_TRUE(writeFile(src + "/a.lvSubstitutions", "new a"));
    ASSERT_TRUE(writeFile(src + "/b.pre", "new b"));
    ASSERT_TRUE(writeFile(src + "/sub/inner.txt", "inner"));
    // The destination already holds its own b.pre before the copy.
    ASSERT_TRUE(writeFile(dst + "/b.pre", "user's b"));

    EXPECT_TRUE(CommonUtil::copyDirectory(src, dst));
    EXPECT_EQ(readFile(dst + "/a.lvSubstitutions"), "new a");
    EXPECT_EQ(readFile(dst + "/b.pre"), "user's b");  // left alone
    EXPECT_TRUE(fs::is_directory(dst + "/sub"));      // created without its contents
    EXPECT_FALSE(fs::exists(dst + "/sub/inner.txt"));
    struct stat st{};
    ASSERT_EQ(stat((dst + "/a.lvSubstitutions").c_str(), &st), 0);
    // The copied file gets mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Nothing but the entries themselves is left in the destination.
    int count = 0;
    for (fs::directory_iterator it(dst), end; it != end; ++it)
        ++count;
    // The three entries are a.lvSubstitutions, b.pre and sub; a leftover temporary file would
    // raise the count.
    EXPECT_EQ(count, 3);

    // A second run changes nothing and succeeds.
    ASSERT_TRUE(writeFile(src + "/a.lvSubstitutions", "newer a"));
    // A file already in the destination is not overwritten, even after its source has changed.
    EXPECT_TRUE(CommonUtil::copyDirectory(src, dst));
    EXPECT_EQ(readFile(dst + "/a.lvSubstitutions"), "new a");
}

TEST(CopyDirectory, RefusesMissingOrWrongFolders)
{
    TempDir tmp;
    const std::string file = tmp.file("plain.txt");
    ASSERT_TRUE(writeFile(file, "x"));
    struct Case {
        std::string src, dst, message;
    } cases[] = {
        {tmp.file("missing"), tmp.path(), "Source doesn't exist: " + tmp.file("missing")},
        {file, tmp.path(), "Source is no directory: " + file},
        {tmp.path(), tmp.file("missing"), "Destination doesn't exist: " + tmp.file("missing")},
        {tmp.path(), file, "Destination is no directory: " + file},
    };
    for (const auto& c : cases) {
        // stderr is captured around each call, so each message is compared on its own, including
        // its trailing newline.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CommonUtil::copyDirectory(c.src, c.dst));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.message + "\n");
    }
}

TEST(CopyDirectory, ReportsAnEntryThatCannotBeCopied)
{
    namespace fs = std::filesystem;
    TempDir tmp;
    const std::string src = tmp.file("src"), dst = tmp.file("dst");
    fs::create_directories(src);
    fs::create_directories(dst);
    fs::create_symlink(tmp.file("nowhere"), src + "/dangling");  // a link whose target is gone
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CommonUtil::copyDirectory(src, dst));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    int count = 0;
    for (fs::directory_iterator it(dst), end; it != end; ++it)
        ++count;
    EXPECT_EQ(count, 0);  // no temporary file left behind
}

}  // namespace
