/*
 * Works out the program's folders from the environment and from the executable's own location.
 * instance() hands out one shared object. userDir() reads XDG_DATA_HOME or HOME at each call.
 * programDir() and resourcesDir() both start from executableDir(), which reads the /proc link and
 * falls back to the toolkit's executable path. presetsDir() and logFile() only append a name to
 * resourcesDir() and userDir().
 */
#include "core/AppPaths.h"

#include "core/OutsideText.h"

#include <wx/stdpaths.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#ifndef VELLORO_RESOURCES_DIR
// Empty when the build names no folder, and resourcesDir() skips empty candidates.
#define VELLORO_RESOURCES_DIR ""
#endif
#ifndef VELLORO_BUILD_DIR
#define VELLORO_BUILD_DIR ""
#endif

namespace {
wxString executableDir()
{
    char buf[4096];
    // One byte is held back for the terminator, which readlink does not write.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        wxString path;
        // A link target that is not valid UTF-8 is not used, and the toolkit's executable path
        // serves instead.
        if (OutsideText::fromUtf8(buf, static_cast<std::size_t>(n), path))
            return wxFileName(path).GetPath();
    }
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}
}  // namespace

AppPaths& AppPaths::instance()
{
    static AppPaths paths;  // thread-safe one-time creation
    return paths;
}

wxFileName AppPaths::userDir() const
{
    wxString base;
    // Folders named in the environment count only when they are absolute and UTF-8.
    auto folderFrom = [](const char* name, wxString& out) {
        const char* value = std::getenv(name);
        return value && value[0] == '/' && OutsideText::fromUtf8(value, std::strlen(value), out);
    };
    if (!folderFrom("XDG_DATA_HOME", base)) {
        if (!folderFrom("HOME", base))
            base = wxGetHomeDir();
        // Only the fallbacks get this suffix; an XDG_DATA_HOME value is used as given.
        base += "/.local/share";
    }
    wxFileName dir = wxFileName::DirName(base);
    dir.AppendDir("velloro");
    dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return dir;
}

wxString AppPaths::programDir() const
{
    wxFileName dir = wxFileName::DirName(executableDir());
    return dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxFileName AppPaths::resourcesDir() const
{
    const wxString exe = executableDir();
    // The source's folder only serves a program that runs from its build tree: an installed copy
    // never reaches back into the machine it was built on.
    const wxString buildDir = wxString::FromUTF8(VELLORO_BUILD_DIR);
    // Both sides get a trailing "/" so that a build folder "/a/b" does not claim an executable in
    // "/a/bc".
    const bool inBuildTree = !buildDir.empty() && (exe + "/").StartsWith(buildDir + "/");
    const wxString candidates[] = {
        exe + "/../share/velloro",
        exe + "/resources",
        inBuildTree ? wxString::FromUTF8(VELLORO_RESOURCES_DIR) : wxString(),
    };
    for (const wxString& c : candidates) {
        if (!c.empty() && wxFileName::DirExists(c)) {
            wxFileName dir = wxFileName::DirName(c);
            dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            return dir;
        }
    }
    // When no candidate exists, the "resources" folder beside the executable is returned without
    // normalising, even though it is absent.
    return wxFileName::DirName(exe + "/resources");
}

wxFileName AppPaths::presetsDir() const
{
    wxFileName dir = resourcesDir();
    dir.AppendDir("presets");
    return dir;
}

wxFileName AppPaths::logFile() const
{
    return wxFileName(userDir().GetPath(), "log.txt");
}

void AppPaths::setUserDir(const wxFileName& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    userDir_ = dir;
}
