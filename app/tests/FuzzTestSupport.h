#pragma once
// Entry point of the fuzz target of the lock file. False when a property does not hold (a toolkit
// assertion fails the test or ends the fuzzer on its own). Used by the libFuzzer program (fuzz/) and by
// the short fuzz run of the tests.
#include <cstddef>
#include <cstdint>

namespace app_fuzz {

// The bytes as the lock file a crashed instance left in the autosave folder: the start reads it (the
// record holds UTF-8 only, a value that is not counts as missing; what the restore does with it raises
// no assertion) and removes it afterwards, whatever it holds; the text form read writes back to itself.
bool lockFile(const std::uint8_t* data, std::size_t size);

}  // namespace app_fuzz
