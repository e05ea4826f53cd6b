#include "core/Logging.h"

#include "testsupport/TestSupport.h"

#include <Poco/Logger.h>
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
