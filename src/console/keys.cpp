// Key texts and the key queue.
#include "console/keys.h"

#include <cctype>
#include <string_view>
#include <utility>

namespace korvane {

// Turns key codes into key texts, cuts a run of such texts back into single keys, and hands queued
// keys out first in, first out. Texts are told apart by their first character alone, so a run
// needs no separators.
std::string ordinaryKey(unsigned char code) {
  return std::string(1, static_cast<char>(code));
}

std::string extendedKey(unsigned char scanCode) {
  std::string key(2, '\0');
  key[1] = static_cast<char>(scanCode);
  return key;
}

std::string nextKey(std::string_view keys, std::size_t& at) {
  // Needs `at` below keys.size(), as keys[at] is read first. A NUL in the last place has nothing
  // after it and counts as one character.
  const std::size_t length = keys[at] == '\0' && at + 1 < keys.size() ? 2 : 1;
  const std::string key(keys.substr(at, length));
  at += length;
  return key;
}

unsigned char scan::altLetter(char letter) {
  // The PC keyboard's letter keys, row by row: Q..P from 16, A..L from 30, Z..M from 44.
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr unsigned char kFirst[] = {16, 30, 44};
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int i = 0; i < 3; ++i) {
    const auto at = kRows[i].find(upper);
    // 'S' is at index 1 of the second row: 30 + 1 = 31.
    if (at != std::string_view::npos) return static_cast<unsigned char>(kFirst[i] + at);
  }
  return 0;
}

void KeyQueue::push(std::string key) {
  keys_.push_back(std::move(key));
}

std::string KeyQueue::pop() {
  // front() on an empty deque is undefined, hence the early return.
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace korvane
