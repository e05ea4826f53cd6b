#pragma once
// Entry point of the fuzz target of the legacy preset reader (".pre"). False when a property of the
// reader does not hold (a toolkit assertion fails the test or ends the fuzzer on its own). Used by the
// libFuzzer program (fuzz/) and by the short fuzz run of the tests.
#include <cstddef>
#include <cstdint>

namespace autotext_fuzz {

// The bytes as a preset file: the reader returns a result; every text it accepts converts with the
// toolkit's own conversions, and the entries written again as a preset file read back the same.
bool presetFile(const std::uint8_t* data, std::size_t size);

}  // namespace autotext_fuzz
