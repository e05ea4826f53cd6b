/*
 * Two fuzz entry points that return false when a property of the code under test breaks.
 * settingsFile writes the input bytes as a preferences file in the fuzz folder and loads it. If
 * the file loads, its entries must survive a save and a reload unchanged; if it is kept aside, it
 * must have moved to its ".bad" name. Both files are deleted afterwards. stampTemplate splits the
 * input at the first newline into a time-stamp template and a text, then runs formatting, parsing,
 * pattern building, finding and stripping on them. It checks that the finder and the stripper
 * agree with each other. settingsFile counts as passing, without testing anything, when there is
 * no fuzz folder or the file cannot be written.
 */
#include "core/tests/FuzzTestSupport.h"

#include "core/CommonUtil.h"
#include "core/OutsideText.h"
#include "core/Preferences.h"
#include "testsupport/FuzzShortRun.h"

#include <boost/regex.hpp>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace core_fuzz {

namespace {

// Every key with its value, in key order.
std::vector<std::pair<wxString, wxString>> entries(const Preferences& store)
{
    std::vector<std::pair<wxString, wxString>> out;
    for (const wxString& key : store.findKeysWhere([](const wxString&) { return true; }))
        out.emplace_back(key, store.getString(key));
    return out;
}

}  // namespace

bool settingsFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = velloro::test::fuzzFolder();
    // With no folder there is nowhere to write the file, so the run counts as passed.
    if (folder.empty())
        return true;
    // wxLogNull suppresses toolkit log messages until the function returns, so malformed files
    // produce no log output.
    wxLogNull quiet;
    const std::string path = folder + "/prefs.pref";
    const std::string aside = path + ".bad";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return true;  // the machine's trouble, not the reader's
    }

    bool ok = true;
    Preferences store{wxFileName(path)};
    switch (store.load()) {
    case Preferences::LoadResult::Loaded: {
        for (const auto& [key, value] : entries(store)) {
            // What the program does with settings all over: no assertion may come of it.
            ok = ok && !key.utf8_string().empty() && (value.empty() || !value.utf8_string().empty());
        }
        // save writes back to the same path. A second store then reads it, and its entries must
        // equal the first store's.
        ok = ok && store.save();
        Preferences again{wxFileName(path)};
        ok = ok && again.load() == Preferences::LoadResult::Loaded && entries(again) == entries(store);
        break;
    }
    case Preferences::LoadResult::KeptAside:
        // Keeping a file aside means the ".bad" copy exists and nothing is left at the original
        // path.
        ok = ::access(aside.c_str(), F_OK) == 0 && ::access(path.c_str(), F_OK) != 0;
        break;
    default:
        ok = false;  // the file was written just now: it is neither missing nor unreadable
        break;
    }
    ::unlink(path.c_str());
    ::unlink(aside.c_str());
    return ok;
}

bool stampTemplate(const std::uint8_t* data, std::size_t size)
{
    // Called only for its side effect; the returned folder is not used here.
    velloro::test::fuzzFolder();  // the toolkit's base
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = bytes.find('\n');
    // The template is everything before the first '\n'. With no newline, substr(0, npos) takes the
    // whole input and rest stays empty.
    const wxString tmpl = OutsideText::fromUtf8Lossy(bytes.substr(0, lf));
    const std::string rest = lf == std::string::npos ? std::string() : bytes.substr(lf + 1);
    const wxString text = OutsideText::fromUtf8Lossy(rest);

    std::uint32_t bits = 0;  // any time, negative ones too
    for (std::size_t i = 0; i < rest.size() && i < 4; ++i)
        bits = bits << 8 | static_cast<unsigned char>(rest[i]);
    const int ms = static_cast<std::int32_t>(bits);
    const wxString written = CommonUtil::formatTime(ms, tmpl);
    // Both parse results are discarded: these calls only have to finish for any input.
    Timestamp::parse(OutsideText::toUtf8(written), OutsideText::toUtf8(tmpl));
    Timestamp::parse(rest, OutsideText::toUtf8(tmpl));
    const std::string pattern = CommonUtil::templateToRegex(tmpl);
    // Templates with no time field or an invalid length give an empty pattern, which skips the
    // regex checks.
    if (!pattern.empty()) {
        boost::regex re;
        try {
            re.assign(pattern, boost::regex_constants::perl);
        } catch (const std::exception&) {
            return false;  // the estimator's pattern must compile
        }
        try {
            // The match result is not used; only compiling and searching are exercised.
            boost::regex_search(rest, re);
        } catch (const std::exception&) {
            // A search beyond the library's bounds: the estimator keeps its last table.
        }
    }

    wxString stamp;
    int time = 0;
    const int at = CommonUtil::findTimestamp(text, 0, tmpl, stamp, time);
    // A reported position must lie inside the text, and the text at that position must equal the
    // reported stamp.
    if (at >= 0 && (static_cast<std::size_t>(at) >= text.length() || text.compare(at, stamp.length(), stamp) != 0))
        return false;
    const wxString stripped = CommonUtil::stripTimestamps(text, tmpl, false);
    const wxString blanked = CommonUtil::stripTimestamps(text, tmpl, true);
    // The checks are: stripped text holds no stamp, and stripping it again changes nothing.
    // Blanked text holds no stamp and keeps its length. A stamp was found exactly when stripping
    // changed the text.
    return !CommonUtil::containsTimestamp(stripped, 0, tmpl) && CommonUtil::stripTimestamps(stripped, tmpl, false) == stripped &&
           !CommonUtil::containsTimestamp(blanked, 0, tmpl) && blanked.length() == text.length() &&
           (at >= 0) == (stripped != text);
}

}  // namespace core_fuzz
