// libFuzzer entry point of the substitution-file and preset-file readers (scripts/run-fuzz.sh):
// whatever the bytes, the readers return a result, and an accepted file written again reads back to the
// same entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "autotext/SubstitutionFile.h"
#include "testsupport/AssertHandlers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velloro::test::installAbortingAssertHandler();
    return 0;
}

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
