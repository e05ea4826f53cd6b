/*
 * Parses, prints, orders and checks version texts. parse cuts off the build part at the first "+",
 * then the pre-release part at the first "-", then reads the dot-separated numbers with
 * readNumber. lessThan orders by the three numbers and then by pre-release identifiers, using
 * identifiers, isNumeric and compareNumeric. equals, isIdentical and isAtLeast are looser or
 * stricter checks. print always writes all three numbers, so toString of a parsed "7.2" gives
 * "7.2.1"; isValid checks both text parts with validList.
 */
#include "core/Version.h"

#include <sstream>
#include <vector>

namespace {

// Reads leading decimal digits and stops at the first other character, so "12rc" gives 12 and ""
// or "x" gives 0. The 64-bit sum cannot overflow before the check, and anything above UINT32_MAX
// saturates to it.
std::uint32_t readNumber(const std::string& piece)
{
    std::uint64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

// Split at every "."; an empty text gives nothing, a trailing "." adds no empty identifier.
std::vector<std::string> identifiers(const std::string& text)
{
    // Example: "a..b" gives "a", "", "b", and ".a" gives "", "a".
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t dot = text.find('.', start);
        if (dot == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    return out;
}

bool isNumeric(const std::string& id)
{
    for (char c : id)
        if (c < '0' || c > '9')
            return false;
    return true;  // the empty identifier counts as numeric
}

// Compares two numeric identifiers of any length: -1, 0 or 1.
int compareNumeric(const std::string& a, const std::string& b)
{
    // Leading zeros are stripped, so "007" equals "7", and an all-zero or empty identifier becomes
    // empty. The longer digit string is then larger ("10" against "9" gives 1), and equal lengths
    // compare as text.
    const std::size_t za = a.find_first_not_of('0');
    const std::size_t zb = b.find_first_not_of('0');
    const std::string da = za == std::string::npos ? std::string() : a.substr(za);
    const std::string db = zb == std::string::npos ? std::string() : b.substr(zb);
    if (da.size() != db.size())
        return da.size() < db.size() ? -1 : 1;
    return da.compare(db) < 0 ? -1 : (da == db ? 0 : 1);
}

bool validList(const std::string& part)
{
    if (part.empty())
        return true;
    for (const std::string& id : identifiers(part)) {
        if (id.empty())
            return false;
        for (char c : id) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            if (!ok)
                return false;
        }
        // Any all-digit identifier that starts with 0 is refused, for example "007".
        if (isNumeric(id) && id[0] == '0')
            return false;
    }
    return true;
}

}  // namespace

Version::Version(std::uint32_t ma, std::uint32_t mi, std::uint32_t pa, std::string pre, std::string bu)
    : major(ma), minor(mi), patch(pa), preRelease(std::move(pre)), build(std::move(bu))
{
}

Version Version::parse(const std::string& text)
{
    Version v;
    v.patch = 1;  // a text without a patch number names the first patch release (7.2 is 7.2.1)
    // The build part is cut first, so a "-" after "+" stays in it: "1.0+a-b" has build "a-b" and
    // no pre-release. Trace of "7.1.0-rc.1+b12": build "b12", pre-release "rc.1", then the numbers
    // 7, 1 and 0.
    std::string rest = text;
    const std::size_t plus = rest.find('+');
    if (plus != std::string::npos) {
        v.build = rest.substr(plus + 1);
        rest.erase(plus);
    }
    const std::size_t dash = rest.find('-');
    if (dash != std::string::npos) {
        v.preRelease = rest.substr(dash + 1);
        rest.erase(dash);
    }
    const std::size_t d1 = rest.find('.');
    v.major = readNumber(rest.substr(0, d1));
    if (d1 == std::string::npos)
        return v;
    const std::size_t d2 = rest.find('.', d1 + 1);
    v.minor = readNumber(rest.substr(d1 + 1, d2 == std::string::npos ? std::string::npos : d2 - d1 - 1));
    if (d2 == std::string::npos)
        return v;
    v.patch = readNumber(rest.substr(d2 + 1));
    return v;
}

Version Version::nextMinor() const
{
    // Both drop the pre-release and build parts; nextMinor also resets patch to 0.
    return Version(major, minor + 1, 0);
}

Version Version::nextPatch() const
{
    return Version(major, minor, patch + 1);
}

bool Version::isAtLeast(const Version& o) const
{
    if (major != o.major)
        return major > o.major;
    if (minor != o.minor)
        return minor > o.minor;
    // The pre-release is ignored, so 7.1.0-beta counts as at least 7.1.0.
    return patch >= o.patch;
}

bool Version::lessThan(const Version& a, const Version& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    if (a.patch != b.patch)
        return a.patch < b.patch;
    // When either side lacks a pre-release, only a pre-release against a release is less; two
    // releases give false.
    if (a.preRelease.empty() || b.preRelease.empty())
        return !a.preRelease.empty() && b.preRelease.empty();
    const std::vector<std::string> ia = identifiers(a.preRelease);
    const std::vector<std::string> ib = identifiers(b.preRelease);
    for (std::size_t i = 0; i < ia.size() && i < ib.size(); ++i) {
        const bool na = isNumeric(ia[i]);
        const bool nb = isNumeric(ib[i]);
        if (na && nb) {
            const int c = compareNumeric(ia[i], ib[i]);
            if (c != 0)
                return c < 0;
        } else if (na != nb) {
            return na;
        } else if (ia[i] != ib[i]) {
            return ia[i] < ib[i];  // byte by byte; a prefix comes first
        }
    }
    // When all shared identifiers are equal, the shorter list comes first, so rc.1 sorts before
    // rc.1.x.
    return ia.size() < ib.size();
}

bool Version::equals(const Version& a, const Version& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch && a.preRelease == b.preRelease;
}

bool Version::isIdentical(const Version& o) const
{
    return equals(*this, o) && build == o.build;
}

std::ostream& Version::print(std::ostream& out, const Version& v)
{
    out << v.major << '.' << v.minor << '.' << v.patch;
    if (!v.preRelease.empty())
        out << '-' << v.preRelease;
    if (!v.build.empty())
        out << '+' << v.build;
    return out;
}

std::string Version::toString() const
{
    std::ostringstream s;
    print(s, *this);
    return s.str();
}

bool Version::isValid() const
{
    return validList(preRelease) && validList(build);
}
