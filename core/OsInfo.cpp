/*
 * Identifies the system from os-release text and the kernel release. fromReleaseText parses the
 * KEY=value lines, picks the kind from ID and reads the version numbers from VERSION_ID, falling
 * back to the kernel release. instance reads the files and uname once and keeps the result for the
 * rest of the run.
 */
#include "core/OsInfo.h"

#include "core/SafeFile.h"
#include "core/WindowsVersion.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace {

// KEY=value lines; values may be quoted with " or ' and use backslash escapes inside double quotes.
std::map<std::string, std::string> parseOsRelease(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing CR lets files with CR LF line ends parse the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos || eq == 0)
            continue;
        const std::string key = line.substr(0, eq);
        std::string raw = line.substr(eq + 1);
        std::string value;
        if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) {
            const char quote = raw[0];
            // A quoted value ends at its matching quote, and any text after that is dropped;
            // inside double quotes a backslash takes the next character literally, so "a\"b" gives
            // a"b.
            for (std::size_t i = 1; i < raw.size() && raw[i] != quote; ++i) {
                if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value += raw[i];
            }
        } else {
            value = raw;
        }
        // A key repeated later replaces the earlier value.
        out[key] = value;
    }
    return out;
}

// "12", "22.04", "15.5", "6.1.0-13-amd64": the first two numbers, -1 where there is none.
void readVersion(const std::string& text, int& major, int& minor)
{
    major = minor = -1;
    std::size_t i = 0;
    auto number = [&](int& out) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        long v = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Capped at 1000000 so a long run of digits cannot overflow.
            v = std::min(v * 10 + (text[i] - '0'), 1000000L);
            ++i;
        }
        out = static_cast<int>(v);
        return true;
    };
    // For example, "12" gives 12 and -1, "6.1.0-13-amd64" gives 6 and 1, and "rolling" leaves both
    // at -1.
    if (!number(major))
        return;
    if (i < text.size() && text[i] == '.') {
        ++i;
        number(minor);
    }
}

}  // namespace

OsInfo OsInfo::fromReleaseText(const std::string& osRelease, const std::string& kernelRelease)
{
    OsInfo info;
    const auto fields = parseOsRelease(osRelease);
    auto field = [&](const char* k) {
        const auto it = fields.find(k);
        return it == fields.end() ? std::string() : it->second;
    };
    const std::string id = field("ID");
    if (id == "debian")
        info.kind_ = Debian;
    else if (id == "ubuntu")
        info.kind_ = Ubuntu;
    else if (id == "suse" || id == "sles" || id.rfind("opensuse", 0) == 0)
        info.kind_ = Suse;
    else if (id == "arch")
        info.kind_ = Arch;
    else
        info.kind_ = Linux;
    const std::string version = field("VERSION_ID");
    readVersion(version.empty() ? kernelRelease : version, info.major_, info.minor_);
    return info;
}

const OsInfo& OsInfo::instance()
{
    // A function-local static: the lambda runs on the first call only, and concurrent first calls
    // wait for it to finish.
    static const OsInfo info = [] {
        std::string text;
        if (SafeFile::readAll("/etc/os-release", text, 64 * 1024) != SafeFile::ReadResult::Ok)
            SafeFile::readAll("/usr/lib/os-release", text, 64 * 1024);
        struct utsname u {};
        // A failed uname leaves the kernel text empty, so without VERSION_ID both numbers stay -1.
        const std::string kernel = ::uname(&u) == 0 ? std::string(u.release) : std::string();
        return fromReleaseText(text, kernel);
    }();
    return info;
}

wxString OsInfo::typeName(int kind)
{
    static const char* const names[] = {"Debian", "Ubuntu", "Suse", "Arch", "Linux", "Windows"};
    return kind >= 0 && kind <= 5 ? wxString(names[kind]) : wxString("Unknown");
}

wxString OsInfo::typeName() const
{
    return typeName(kind_);
}

bool OsInfo::isSupportedWindows()
{
    WindowsVersionInfo info;
    if (!WindowsVersion::getVersion(info))
        return true;
    return WindowsVersion::isSupported(info);
}
