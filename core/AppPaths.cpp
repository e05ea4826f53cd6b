#include "core/AppPaths.h"

#include <wx/stdpaths.h>

#include <cstdlib>
#include <unistd.h>

#ifndef VELLORO_RESOURCES_DIR
#define VELLORO_RESOURCES_DIR ""
#endif
#ifndef VELLORO_BUILD_DIR
#define VELLORO_BUILD_DIR ""
#endif

namespace {
wxString executableDir()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        return wxFileName(wxString::FromUTF8(buf)).GetPath();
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
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = wxString::FromUTF8(xdg);
    } else {
        const char* home = std::getenv("HOME");
        base = (home && home[0] == '/') ? wxString::FromUTF8(home) : wxGetHomeDir();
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

void AppPaths::setDataDir(const wxFileName& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    dataDir_ = dir;
}

void AppPaths::setExtraDir(const wxFileName& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    extraDir_ = dir;
}
