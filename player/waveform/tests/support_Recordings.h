#pragma once
// Recordings the waveform tests make from the reference recordings at test time.
#include <string>

namespace waveform_test {

// speech.ogg with a fifth of its bytes zeroed in the middle: the decoders skip the damaged pages and
// go on at the time stamps of the next good one (about 4 s later). Empty when it cannot be made.
std::string damagedInTheMiddle();
// speech.wav 24 times over as a 64 kbit/s MP3 (about five minutes).
std::string fiveMinutes();
// 20 s of a 440 Hz tone for the first second of every three (loud at 0, 3, 6, ... 18 s) as a 128 kbit/s
// MP3 (constant bitrate), with the bytes of seconds 8 to 10 overwritten by seeded random bytes: the
// decoders lose two seconds of frames there.
std::string toneDamagedAtEightSeconds();
constexpr int kToneDamageMs = 8000;
// The same tone at a variable bitrate, with the bytes from two fifths to half of its sound overwritten;
// `damageMs` receives where the first of them lies in the intact recording (its frame's time).
std::string toneVbrDamaged(int* damageMs);
// A reference recording (speech.wav, stereo.wav) encoded by ffmpeg with the given arguments (which
// name the format: "-f mp3") into a file of that name.
std::string encoded(const std::string& source, const std::string& name, const std::string& arguments);
// speech.wav three times with 4 s pauses as AMR-NB (about 50 s): the encoder sends no sound for the
// pauses (discontinuous transmission), only now and then a frame of background noise.
std::string amrWithPauses();

}  // namespace waveform_test
