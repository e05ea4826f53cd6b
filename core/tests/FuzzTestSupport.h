#pragma once
// Entry points of the fuzz targets of core's readers of outside text: the settings files ("prefs.pref",
// "hotkeys.pref": one key/value store) and the time-stamp template with a text to search. Each returns
// false when a property of the reader does not hold (a toolkit assertion fails the test or ends the
// fuzzer on its own). Used by the libFuzzer programs (fuzz/) and by the short fuzz run of the tests.
#include <cstddef>
#include <cstdint>

namespace core_fuzz {

// The bytes as a settings file: it loads or is kept aside (never both, never neither); every value
// loaded converts with the toolkit's own conversions; a loaded file saved again loads to the same
// values.
bool settingsFile(const std::uint8_t* data, std::size_t size);

// The bytes up to the first line feed as a time-stamp template, the rest as a text: searching, writing,
// reading and stripping stamps never fail, and the stripped text holds no stamp (stripping it again
// changes nothing; blanking keeps its length).
bool stampTemplate(const std::uint8_t* data, std::size_t size);

}  // namespace core_fuzz
