// libFuzzer target: any bytes through the RTF reader, then the writer.
#include "transcript/formats/tests/FuzzTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return formats_fuzz::loadRtf(data, size);
}
