// Key texts as the program reads them, and the queue that holds keys until they are read.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace korvane {

// An ordinary key is one character; an extended key is NUL followed by its PC scan code.
std::string ordinaryKey(unsigned char code);
std::string extendedKey(unsigned char scanCode);

// Key texts written one after another (a script of keys) read back one at a time: the key that
// starts at `at`, which moves past it. Unambiguous because no ordinary key is NUL.
std::string nextKey(std::string_view keys, std::size_t& at);

namespace scan {
inline constexpr unsigned char kF1 = 59;  // F1..F10 are 59..68
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPgUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPgDn = 81;
inline constexpr unsigned char kIns = 82;
inline constexpr unsigned char kDel = 83;
// Alt with a letter gives the scan code of the letter's key; 0 for anything else.
unsigned char altLetter(char letter);
}  // namespace scan

// Keys in order of arrival. Front ends push; the console pops.
class KeyQueue {
 public:
  void push(std::string key);
  std::string pop();  // empty text when empty
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::deque<std::string> keys_;
};

}  // namespace korvane
