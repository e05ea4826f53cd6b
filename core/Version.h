#pragma once
// Version texts of the form major.minor.patch, optionally followed by "-" and a pre-release part and
// by "+" and a build part (7.0.10, 7.1.0-beta.2, 7.1.0-rc.1+b12). Plain value; any thread.
#include <cstdint>
#include <ostream>
#include <string>

class Version {
public:
    Version() = default;
    Version(std::uint32_t major, std::uint32_t minor, std::uint32_t patch, std::string preRelease = {},
            std::string build = {});

    // Never fails. Numbers are decimal (leading zeros do not make them octal); a missing major or
    // minor number reads as 0, a missing patch number as 1 (7 is 7.0.1), an empty one as 0; the build part follows the first "+", the pre-release part the first "-"
    // before it.
    static Version parse(const std::string& text);

    Version nextMinor() const;
    Version nextPatch() const;
    // Compares the numbers only.
    bool isAtLeast(const Version& other) const;
    // Precedence: numbers first, then a pre-release comes before the release, pre-release identifiers
    // compared one by one (numbers numerically, below texts). The build part is never compared.
    static bool lessThan(const Version& a, const Version& b);
    // Numbers and pre-release equal; the build part is not looked at.
    static bool equals(const Version& a, const Version& b);
    // Like equals, and the build parts must be equal too.
    bool isIdentical(const Version& other) const;
    static std::ostream& print(std::ostream& out, const Version& v);
    std::string toString() const;
    // Both parts are valid identifier lists: non-empty identifiers of ASCII letters, digits and "-",
    // numeric ones without a leading zero.
    bool isValid() const;

    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    std::string preRelease;
    std::string build;
};
