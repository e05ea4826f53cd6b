#pragma once
// Base64 (the RFC 4648 alphabet, "=" padding) as the speaker list inside RTF transcripts stores it.
#include <cstddef>
#include <string>
#include <string_view>

// The bytes in Base64, the last group filled up with "=". With a line length above 0, a line feed
// follows every full line and the last line, and no bytes give a single line feed.
std::string encodeBase64(std::string_view bytes, size_t lineLength = 0);

// The bytes of a Base64 text, read leniently: every character outside the alphabet (line feeds,
// "=" and any damage included) is skipped, and the bits left over at the end (fewer than a byte's)
// are dropped.
std::string decodeBase64(std::string_view text);
