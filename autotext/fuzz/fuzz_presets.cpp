// libFuzzer target: any bytes as a legacy preset file (".pre"); a broken property or a toolkit
// assertion ends the run.
#include "autotext/tests/FuzzTestSupport.h"
#include "testsupport/AssertHandlers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velloro::test::installAbortingAssertHandler();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!autotext_fuzz::presetFile(data, size))
        std::abort();
    return 0;
}
