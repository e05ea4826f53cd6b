/*
 * Tests the program's command-line parser and two start-up checks. A helper builds a real argv
 * from strings. One test splits a proxy given with -p into address, user and password, and checks
 * that malformed values are refused with the usage text and that the help text holds "never
 * stored". The others check that an unset or unreachable X display is detected, and that the log
 * target made by the application's traits is a stderr log rather than a GUI log.
 */
#include "app/CommandLine.h"
#include "app/LvApp.h"

#include <gtest/gtest.h>
#include <wx/apptrait.h>
#include <wx/log.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

CommandLineResult parse(std::vector<std::string> args, StartOptions& options, wxString& text)
{
    // The program name goes in front as argv[0], so argc counts it as a real start would.
    args.insert(args.begin(), "velloro");
    // The strings are all in place before their pointers are taken; inserting into args afterwards
    // could move them and leave argv pointing at freed storage.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // argv ends with a null pointer, like the one main receives, while argc leaves it out.
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(args.size()), argv.data(), options, text);
}

}  // namespace

TEST(CommandLineTest, ProxyCredentialsAreSplitOffTheStoredAddress)
{
    const struct {
        const char* value;
        const char* address;
        const char* user;
        const char* password;
    } cases[] = {
        {"user:secret@proxy.example:3128", "proxy.example:3128", "user", "secret"},
        {"proxy.example:3128", "proxy.example:3128", "", ""},
        {"me@work:p:w@d@10.0.0.1:8080", "10.0.0.1:8080", "me@work", "p:w@d"},  // last "@", then first ":"
        {"user:pa:ss@host:8080", "host:8080", "user", "pa:ss"},
        {"alone@host:1", "host:1", "alone", ""},
        {"u:p@[::1]:65535", "[::1]:65535", "u", "p"},
    };
    // With no "@" the user and password stay empty; with no ":" in the part before the "@", only
    // the password stays empty.
    for (const auto& c : cases) {
        StartOptions options;
        wxString text;
        ASSERT_EQ(parse({"-p", c.value}, options, text), CommandLineResult::Run) << c.value;
        EXPECT_EQ(options.proxy, c.address) << c.value;
        EXPECT_EQ(options.proxyUser, c.user) << c.value;
        EXPECT_EQ(options.proxyPassword, c.password) << c.value;
    }
    // Values that are no proxy are refused with the usage, before anything is stored.
    for (const char* bad : {"::::", "host:99999999", "host:0", "host", "host:", ":8080", "host:80\n", "ho st:80",
                            "user:pw@", "a@b@:80", "[::1:80", "host:+80", "host:8o"}) {
        StartOptions options;
        wxString text;
        EXPECT_EQ(parse({"-p", bad}, options, text), CommandLineResult::Error) << bad;
        EXPECT_NE(text.Find("Usage"), wxNOT_FOUND) << bad << ": " << text;
        EXPECT_TRUE(options.proxy.empty()) << bad;
    }
    StartOptions options;
    wxString help;
    ASSERT_EQ(parse({"-h"}, options, help), CommandLineResult::Help);
    EXPECT_NE(help.Find("never stored"), wxNOT_FOUND) << help;
}

TEST(CommandLineTest, NoDisplayIsRecognised)
{
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(canOpenDisplay());
    ::setenv("DISPLAY", ":987", 1);  // no server there
    EXPECT_FALSE(canOpenDisplay());
    // The caller's DISPLAY is put back from the copy, or left unset if it was unset, so later
    // tests see the same environment.
    if (before)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    EXPECT_STREQ(kNoDisplayMessage, "Velloro needs an X11 display; DISPLAY is not set or cannot be opened\n");
}

// Whatever logs outside the program's own log file lands on standard error, never in a modal window.
TEST(CommandLineTest, TheProgramsLogTargetIsNeverTheModalWindow)
{
    std::unique_ptr<wxAppTraits> traits(LvApp::makeTraits());
    std::unique_ptr<wxLog> target(traits->CreateLogTarget());
    EXPECT_EQ(dynamic_cast<wxLogGui*>(target.get()), nullptr);
    // Both checks are needed, since a null target would also pass the first.
    EXPECT_NE(dynamic_cast<wxLogStderr*>(target.get()), nullptr);
}
