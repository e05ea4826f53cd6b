#pragma once
// Where the test programs find this tree's sources, its build and the program they start. The places are
// written into one generated source at configure time, rather than into every test's compile line, so
// that the other sources compile the same wherever the tree was checked out (a fresh clone then finds
// them in the compiler cache).
#include <string>

namespace velloro::test {

const char* sourceDir();
const char* buildDir();
// The built program (a plain constant: the crash runs name it in a forked child, where nothing may
// allocate).
const char* programPath();

inline std::string sourcePath(const std::string& relative)
{
    return std::string(sourceDir()) + "/" + relative;
}

inline std::string buildPath(const std::string& relative)
{
    return std::string(buildDir()) + "/" + relative;
}

// The folder of a library's screenshots (build/gallery/<library>), for looking at what the tests drew.
inline std::string galleryDir(const std::string& library)
{
    return buildPath("gallery/" + library);
}

} // namespace velloro::test
