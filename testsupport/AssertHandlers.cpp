/*
 * Turns toolkit assertions into test outcomes. Both handlers build their text through describe(),
 * which reuses the logging module's assertion wording as UTF-8. failTest records a non-fatal gtest
 * failure and lets the code carry on, while abortProcess prints the text and ends the process.
 * Each installer replaces the toolkit's one global handler.
 */
#include "testsupport/AssertHandlers.h"

#include "core/Logging.h"
#include "core/OutsideText.h"

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <cstdio>
#include <cstdlib>

namespace velloro::test {

namespace {

std::string describe(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message)
{
    return OutsideText::toUtf8(Logging::assertionText(file, line, function, condition, message));
}

void failTest(const wxString& file, int line, const wxString& function, const wxString& condition,
              const wxString& message)
{
    // A non-fatal failure: the asserting code returns and the test keeps running.
    ADD_FAILURE() << "toolkit " << describe(file, line, function, condition, message);
}

void abortProcess(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    std::fprintf(stderr, "==%s\n", describe(file, line, function, condition, message).c_str());
    // abort() does not flush stdio streams, so the text is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void installFailingAssertHandler()
{
    wxSetAssertHandler(failTest);
}

void installAbortingAssertHandler()
{
    wxSetAssertHandler(abortProcess);
}

}  // namespace velloro::test
