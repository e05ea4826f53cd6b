#pragma once
// The media engines' libraries (libVLC; GStreamer with its app, video and base-utility libraries) are
// not linked into the program: they are loaded by their system names the first time an engine needs
// them, so that the program starts without them and their many dependencies. The engines call the
// libraries' functions as usual; MediaLibs.cpp defines each function the program uses as a forwarder
// to the loaded library.
//
// A library that cannot be loaded makes its engine's start fail as usual (no instance, no GStreamer):
// the engines check that before calling anything else, so no forwarder is ever reached without its
// library. Thread-safe: the player loads on the GUI thread, the waveform on its engine thread.
#include <string>

namespace lv::player {

enum class MediaLibrary { Vlc, Gstreamer };

// Loads the library (once; later calls return the first answer). False: why() tells the reason.
bool loadMediaLibrary(MediaLibrary library);
// Empty, or why the library cannot be loaded (its name and the loader's message); loads it if nobody has.
std::string mediaLibraryProblem(MediaLibrary library);
// Why the libraries tried so far could not be loaded, one line each; empty when none failed. Loads nothing.
std::string mediaLibraryProblems();

}  // namespace lv::player
