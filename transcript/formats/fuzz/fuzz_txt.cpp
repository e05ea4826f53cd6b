// libFuzzer target: any bytes through the plain-text reader, then the writer; a toolkit assertion ends the run.
#include "transcript/formats/tests/FuzzTestSupport.h"
#include "testsupport/AssertHandlers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velloro::test::installAbortingAssertHandler();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return formats_fuzz::loadTxt(data, size);
}
