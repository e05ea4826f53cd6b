#pragma once
// What a toolkit assertion (or a wxASSERT of the program) does in the test programs: the shipped
// program logs it and carries on (core/Logging.h); a test must see it.

namespace velloro::test {

// Every assertion fails the running test, naming the assertion (installed by the test programs'
// main(), with and without a display).
void installFailingAssertHandler();
// Every assertion ends the process with abort() after printing it, so that a fuzzer keeps the input
// that led to it (installed by the fuzz programs).
void installAbortingAssertHandler();

}  // namespace velloro::test
