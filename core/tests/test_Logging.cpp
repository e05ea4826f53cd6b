#include "core/Logging.h"

#include "testsupport/AssertHandlers.h"
#include "testsupport/TestSupport.h"

#include <Poco/Logger.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <regex>

using velloro::test::TempDir;
using velloro::test::readFile;

// Each case runs in a fresh process (the loggers are process-wide): set up before any logger exists,
// as at the start of the program, and after one exists, as in a test program that made one first.
TEST(LoggingDeathTest, StatsLogIsWrittenWhateverLoggersExistBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this body again from the top: it takes the folder from the environment.
    const char* kFolderVariable = "VELLORO_LOGGING_TEST_DIR";
    std::unique_ptr<TempDir> dir;
    std::string folder;
    if (const char* given = std::getenv(kFolderVariable)) {
        folder = given;
    } else {
        dir = std::make_unique<TempDir>();
        folder = dir->path();
        ::setenv(kFolderVariable, folder.c_str(), 1);
    }
    for (const bool loggerFirst : {false, true}) {
        const std::string logFolder = folder + (loggerFirst ? "/after" : "/first");
        ::mkdir(logFolder.c_str(), 0700);
        EXPECT_EXIT(
            {
                if (loggerFirst)
                    Poco::Logger::get("Earlier");
                Logging::setupLogging(wxString::FromUTF8(logFolder));
                Poco::Logger::get("Later").information("later logger line");
                Poco::Logger::root().information("root line");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        const std::string log = readFile(logFolder + "/lvstats.log");
        EXPECT_TRUE(std::regex_search(log, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\[I\\] later logger line")))
            << "loggerFirst=" << loggerFirst << "\n" << log;
        EXPECT_NE(log.find("[I] root line"), std::string::npos) << log;
    }
    ::unsetenv(kFolderVariable);
}

// The shipped program: an assertion (here with text no UTF-8 can hold, as file bytes may bring) is one
// line in log.txt, and the program carries on past it.
TEST(AssertHandler, TheProgramLogsAnAssertionAndCarriesOn)
{
    TempDir dir;
    const std::string path = dir.file("log.txt");
    ASSERT_TRUE(Logging::setupToolkitLog(wxString::FromUTF8(path)));
    Logging::installAssertHandler();
    int reached = 0;
    wxString odd = "speaker ";
    odd += wxUniChar(0x110000);
    wxFAIL_MSG(odd);
    ++reached;
    wxASSERT_MSG(reached == 2, "second check");
    ++reached;
    velloro::test::installFailingAssertHandler();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    EXPECT_EQ(reached, 2);
    const std::string log = readFile(path);
    EXPECT_TRUE(std::regex_search(log, std::regex("Assertion failed[^\r\n]*test_Logging\\.cpp:\\d+\\)[^\r\n]*: "
                                                  "speaker \xEF\xBF\xBD\r\n")))
        << log;
    EXPECT_NE(log.find("reached == 2: second check\r\n"), std::string::npos) << log;
}

// The test programs: an assertion fails the running test, one of the toolkit's own code too.
TEST(AssertHandler, AnAssertionFailsTheRunningTest)
{
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("made to fail"), "made to fail");
    // The two conversions of the toolkit that assert on file bytes.
    EXPECT_NONFATAL_FAILURE(wxString::FromAscii("\xE9"), "Assertion failed");
    EXPECT_NONFATAL_FAILURE(wxString::FromUTF8("\xF4\x90\x80\x80").utf8_string(), "Assertion failed");
}

// A crashed run's log is the evidence of the crash: the next start keeps it beside its own as log.1.txt
// (the one before that goes), owner-only as it was; a first start has none to keep.
TEST(ToolkitLog, TheLogOfThePreviousRunIsKeptBesideTheNewOne)
{
    TempDir dir;
    const std::string log = dir.file("log.txt");
    const std::string kept = dir.file("log.1.txt");
    EXPECT_EQ(Logging::previousLogPath(wxString::FromUTF8(log)), wxString::FromUTF8(kept));

    const auto startRun = [&](const char* line) {
        ASSERT_TRUE(Logging::setupToolkitLog(wxString::FromUTF8(log)));
        wxLogMessage("%s", line);
    };
    startRun("first run");
    EXPECT_NE(readFile(log).find("first run\r\n"), std::string::npos);
    struct stat st {};
    EXPECT_NE(::stat(kept.c_str(), &st), 0) << "a first start has no previous log";

    startRun("second run, killed");
    startRun("third run");
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const std::string now = readFile(log);
    const std::string before = readFile(kept);
    EXPECT_NE(now.find("third run\r\n"), std::string::npos) << now;
    EXPECT_EQ(now.find("second run"), std::string::npos) << now;
    EXPECT_NE(before.find("second run, killed\r\n"), std::string::npos) << before;
    EXPECT_EQ(before.find("first run"), std::string::npos) << before;
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
