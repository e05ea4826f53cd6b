// The desktop's mail handler as the support mail reaches it, and its browser as the manual reaches it:
// the tool found on PATH gets the link as its one argument, and a tool that is missing or ends with a
// failure (no mail program, no browser) is reported.
#include "app/SupportMail.h"

#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using velloro::test::TempDir;
using velloro::test::readFile;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

// The processes this thread started that have not been waited for yet.
std::string unwaitedChildren()
{
    return readFile("/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/children");
}

TEST(MailLauncherTest, HandsTheLinkToTheDesktopsMailToolOrBrowser)
{
    const struct {
        const char* tool;  // the one tool on PATH, or none
        int exitStatus;
        const char* link;
        bool web;  // launchWebLink, else launchMailLink
        bool started;
        bool failedLater;
    } cases[] = {
        {"xdg-email", 0, "mailto:support@velloro.org?subject=a%20b&body=c%26d", false, true, false},
        {"xdg-open", 0, "mailto:support@velloro.org?body=x", false, true, false},
        {"xdg-email", 3, "mailto:support@velloro.org", false, true, true},  // no mail program configured
        {nullptr, 0, "mailto:support@velloro.org", false, false, false},
        {"xdg-open", 0, "https://example.org/", false, false, false},  // only mail links
        {"xdg-open", 0, "https://www.velloro.org/downloads/velloro-7-manual-en.pdf", true, true, false},
        {"xdg-open", 3, "https://www.velloro.org/downloads/velloro-7-manual-en.pdf", true, true, true},  // no browser
        {"xdg-open", 0, "mailto:support@velloro.org", true, false, false},  // only https links
        {"xdg-open", 0, "file:///etc/passwd", true, false, false},
    };
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    for (const auto& c : cases) {
        TempDir bin;
        if (c.tool) {
            const std::string script = bin.file(c.tool);
            writeFile(script, "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" + bin.file("got") + ".tmp\"\n/bin/mv \"" +
                                  bin.file("got") + ".tmp\" \"" + bin.file("got") + "\"\nexit " +
                                  std::to_string(c.exitStatus) + "\n");
            ::chmod(script.c_str(), 0755);
        }
        ::setenv("PATH", bin.path().c_str(), 1);
        bool failed = false;
        const std::string before = unwaitedChildren();
        const auto failure = [&] { failed = true; };
        const bool started = c.web ? launchWebLink(c.link, failure) : launchMailLink(c.link, failure);
        ::setenv("PATH", savedPath.c_str(), 1);
        EXPECT_EQ(started, c.started) << c.link;
        if (!started)
            continue;
        waitUntil([&] { return !readFile(bin.file("got")).empty(); }, 10000, "the tool gets the link " + std::string(c.link));
        EXPECT_EQ(readFile(bin.file("got")), std::string(c.link) + "|1");
        // The program has seen the tool end (and waited for it) once it is no child of ours any more.
        waitUntil([&] { return unwaitedChildren() == before; }, 10000, "the program sees the tool end");
        velloro::test::drain();
        EXPECT_EQ(failed, c.failedLater) << c.link;
    }
}

}  // namespace
