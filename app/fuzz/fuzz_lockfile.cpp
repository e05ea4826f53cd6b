// libFuzzer target: any bytes as the lock file of a crashed instance; a broken property or a toolkit
// assertion ends the run.
#include "app/tests/FuzzTestSupport.h"
#include "testsupport/AssertHandlers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velloro::test::installAbortingAssertHandler();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!app_fuzz::lockFile(data, size))
        std::abort();
    return 0;
}
