#pragma once
// The program's folders. The user folder is the XDG data folder of the program:
// $XDG_DATA_HOME/velloro when XDG_DATA_HOME is set to an absolute path, else ~/.local/share/velloro.
// Program data (images, presets) comes from the install's data folder or, in a build tree, from the
// source's resources/ folder. Nothing is taken from the working directory.
#include <wx/filename.h>
#include <wx/string.h>

#include <mutex>

class AppPaths {
public:
    static AppPaths& instance();

    // The user folder as a folder name (computed at each call).
    wxFileName userDir() const;
    // Folder of the executable with a trailing separator.
    wxString programDir() const;
    // The shipped presets folder ("presets" in the program data folder).
    wxFileName presetsDir() const;
    // The program data folder: "<prefix>/share/velloro" of an install, "resources" beside the
    // executable, or the source's resources/ folder of a build tree; the first that exists.
    wxFileName resourcesDir() const;
    // "log.txt" in the user folder: the toolkit's log.
    wxFileName logFile() const;

    void setUserDir(const wxFileName& dir);

private:
    AppPaths() = default;
    wxFileName userDir_;
    mutable std::mutex mutex_;
};
