// libFuzzer target: any bytes through the plain-text reader, then the writer.
#include "transcript/formats/tests/FuzzTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return formats_fuzz::loadTxt(data, size);
}
