#pragma once
// Entry points of the fuzz targets: one input through the RTF reader, one through the plain-text
// reader, each followed by a save of what was read. Used by the libFuzzer programs (fuzz/) and by the
// short mutation run of the test suite.
#include <cstddef>
#include <cstdint>

namespace formats_fuzz {

int loadRtf(const std::uint8_t* data, std::size_t size);
int loadTxt(const std::uint8_t* data, std::size_t size);

}  // namespace formats_fuzz
