// libFuzzer entry point of the substitution-file and preset-file readers (build with -DVELLORO_FUZZ=ON
// and clang): whatever the bytes, the readers return a result, and an accepted file written again
// reads back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "autotext/SubstitutionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto read = SubstitutionFile::parseSubstitutions(bytes);
    if (read.ok() && SubstitutionFile::parseSubstitutions(SubstitutionFile::formatSubstitutions(read.entries)).entries !=
                         read.entries)
        std::abort();
    SubstitutionFile::parsePresets(bytes);
    return 0;
}
