// What the fuzzers share: input bytes turned into key presses, a temporary folder to work in, and
// a check that stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::fuzz {

// Byte 0 makes the next byte an extended key's scan code; a line feed is Enter, as in key
// scripts, so seeds read as text; every other byte is the ordinary key of that code. Returns the
// key texts one after another, as the headless front end takes them.
std::string keysFromBytes(const std::uint8_t* data, std::size_t size);

// Makes a new temporary folder the current directory; it is removed when the fuzzer exits.
void workInTemporaryFolder();
// Removes everything in that folder, so that no file passes from one input to the next.
void emptyWorkFolder();

// Reports what broke on standard error and aborts, which libFuzzer records as a crash.
void require(bool holds, const char* what, const std::string& detail = {});

}  // namespace korvane::fuzz
