#pragma once
// Which operating system the program runs on: read once from /etc/os-release (or
// /usr/lib/os-release) and, for the version when the release file names none, from uname.
#include <wx/string.h>

class OsInfo {
public:
    enum Kind { Debian = 0, Ubuntu = 1, Suse = 2, Arch = 3, Linux = 4, Windows = 5 };

    static const OsInfo& instance();
    // Fills a record from the text of an os-release file and a kernel release ("6.1.0-13-amd64").
    static OsInfo fromReleaseText(const std::string& osRelease, const std::string& kernelRelease);

    int kind() const { return kind_; }
    int majorVersion() const { return major_; }
    int minorVersion() const { return minor_; }
    // "Debian", "Ubuntu", "Suse", "Arch", "Linux", "Windows"; "Unknown" for any other kind.
    wxString typeName() const;
    static wxString typeName(int kind);
    // The start-up's supported-system question: the Windows version rule, which passes wherever the
    // Windows version cannot be read (always on this system).
    static bool isSupportedWindows();

private:
    int kind_ = Linux;
    int major_ = -1;
    int minor_ = -1;
};
