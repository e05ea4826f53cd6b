/*
 * Checks one fuzz input against the legacy preset reader and returns false when a rule breaks: a
 * refused input must yield no entries, accepted entries carry no mnemonic and convert to UTF-8,
 * and writing them back as numbered key=value lines with escaped values and CRLF ends must read
 * back to the same entries.
 */
#include "autotext/tests/FuzzTestSupport.h"

#include "autotext/SubstitutionFile.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"

#include <string>

namespace autotext_fuzz {

bool presetFile(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const SubstitutionFile::ReadResult read = SubstitutionFile::parsePresets(bytes);
    if (!read.ok())
        return read.entries.empty();  // a refused file gives nothing
    std::string again;
    for (std::size_t i = 0; i < read.entries.size(); ++i) {
        const SubstitutionFile::Entry& e = read.entries[i];
        // What the autotext list does with its texts: no assertion may come of it.
        if (!e.mnemonic.empty() || (!e.text.empty() && e.text.utf8_string().empty()))
            return false;
        again += OutsideText::toUtf8(Preferences::numberedKey(AUTOTEXT_, static_cast<int>(i)) + "=" +
                                     Preferences::escapeValue(e.text)) +
                 "\r\n";
    }
    // Comparing the whole entry lists also checks that order survives the round trip.
    const SubstitutionFile::ReadResult reread = SubstitutionFile::parsePresets(again);
    return reread.ok() && reread.entries == read.entries;
}

}  // namespace autotext_fuzz
