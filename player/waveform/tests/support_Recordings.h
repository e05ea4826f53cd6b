#pragma once
// Recordings the waveform tests make from the reference recordings at test time.
#include <string>

namespace waveform_test {

// speech.ogg with a fifth of its bytes zeroed in the middle: the decoders skip the damaged pages and
// go on at the time stamps of the next good one (about 4 s later). Empty when it cannot be made.
std::string damagedInTheMiddle();
// speech.wav 24 times over as a 64 kbit/s MP3 (about five minutes).
std::string fiveMinutes();

}  // namespace waveform_test
