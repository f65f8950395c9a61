// The terminal input decoder: every key's byte forms, the lone Esc, unfinished and unknown
// sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/terminal/terminal_input.h"

namespace korvane {
namespace {

std::string key(char c) {
  return ordinaryKey(static_cast<unsigned char>(c));
}
std::string extended(unsigned char scanCode) {
  return extendedKey(scanCode);
}
std::string fn(int number) {
  return extendedKey(static_cast<unsigned char>(scan::kF1 + number - 1));
}

struct Case {
  std::string bytes;
  bool moreMayFollow;
  std::vector<std::string> keys;
  std::size_t consumed;
};

void expectDecodes(const Case& c) {
  const DecodedInput out = decodeTerminalInput(c.bytes, c.moreMayFollow);
  EXPECT_EQ(out.keys, c.keys);
  EXPECT_EQ(out.consumed, c.consumed);
}

// The bytes readably, for SCOPED_TRACE.
std::string trace(const Case& c) {
  std::string text;
  for (unsigned char b : c.bytes) {
    if (b == 27) {
      text += "ESC ";
    } else if (b < 32 || b > 126) {
      text += "\\x" + std::to_string(b) + " ";
    } else {
      text += std::string(1, static_cast<char>(b)) + " ";
    }
  }
  return text + (c.moreMayFollow ? "(more may follow)" : "(nothing follows)");
}

TEST(TerminalDecoder, OrdinaryBytesAreKeys) {
  for (int code = 32; code <= 126; ++code) {
    SCOPED_TRACE(code);
    const std::string byte(1, static_cast<char>(code));
    expectDecodes({byte, true, {byte}, 1});
  }
  const Case cases[] = {
      {"\x7f", true, {key(8)}, 1},          // Backspace as most terminals send it
      {"\x08", true, {key(8)}, 1},          // and as ^H
      {"\r", true, {key(13)}, 1},           // Enter
      {"\n", true, {key(13)}, 1},           // a line feed is Enter too
      {"\t", true, {key(9)}, 1},            // Tab
      {"\x03", true, {key(3)}, 1},          // Ctrl+C is left to the front end
      {std::string(1, '\0'), true, {}, 1},  // NUL would look like half an extended key
      {"\xc3\xa9", true, {key('\xc3'), key('\xa9')}, 2},  // other bytes, one key each
      {"12.5\r", false, {key('1'), key('2'), key('.'), key('5'), key(13)}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, ExtendedKeysInEveryForm) {
  const Case cases[] = {
      {"\x1b[A", true, {extended(scan::kUp)}, 3},
      {"\x1b[B", true, {extended(scan::kDown)}, 3},
      {"\x1b[C", true, {extended(scan::kRight)}, 3},
      {"\x1b[D", true, {extended(scan::kLeft)}, 3},
      {"\x1bOA", true, {extended(scan::kUp)}, 3},  // application cursor mode
      {"\x1bOB", true, {extended(scan::kDown)}, 3},
      {"\x1bOC", true, {extended(scan::kRight)}, 3},
      {"\x1bOD", true, {extended(scan::kLeft)}, 3},
      {"\x1b[H", true, {extended(scan::kHome)}, 3},   // xterm
      {"\x1b[1~", true, {extended(scan::kHome)}, 4},  // tmux
      {"\x1b[7~", true, {extended(scan::kHome)}, 4},  // rxvt
      {"\x1bOH", true, {extended(scan::kHome)}, 3},
      {"\x1b[F", true, {extended(scan::kEnd)}, 3},
      {"\x1b[4~", true, {extended(scan::kEnd)}, 4},
      {"\x1b[8~", true, {extended(scan::kEnd)}, 4},
      {"\x1bOF", true, {extended(scan::kEnd)}, 3},
      {"\x1b[5~", true, {extended(scan::kPgUp)}, 4},
      {"\x1b[6~", true, {extended(scan::kPgDn)}, 4},
      {"\x1b[2~", true, {extended(scan::kIns)}, 4},
      {"\x1b[3~", true, {extended(scan::kDel)}, 4},
      {"\x1bOP", true, {fn(1)}, 3},
      {"\x1bOQ", true, {fn(2)}, 3},
      {"\x1bOR", true, {fn(3)}, 3},
      {"\x1bOS", true, {fn(4)}, 3},
      {"\x1b[11~", true, {fn(1)}, 5},
      {"\x1b[12~", true, {fn(2)}, 5},
      {"\x1b[13~", true, {fn(3)}, 5},
      {"\x1b[14~", true, {fn(4)}, 5},
      {"\x1b[15~", true, {fn(5)}, 5},
      {"\x1b[17~", true, {fn(6)}, 5},
      {"\x1b[18~", true, {fn(7)}, 5},
      {"\x1b[19~", true, {fn(8)}, 5},
      {"\x1b[20~", true, {fn(9)}, 5},
      {"\x1b[21~", true, {fn(10)}, 5},
      {"\x1b[[A", true, {fn(1)}, 4},  // the Linux console
      {"\x1b[[E", true, {fn(5)}, 4},
      // With Shift, Ctrl or Alt held: the plain key.
      {"\x1b[1;5A", true, {extended(scan::kUp)}, 6},
      {"\x1b[1;2D", true, {extended(scan::kLeft)}, 6},
      {"\x1b[1;5H", true, {extended(scan::kHome)}, 6},
      {"\x1b[3;5~", true, {extended(scan::kDel)}, 6},
      {"\x1b[1;2P", true, {fn(1)}, 6},
      {"\x1b[15;3~", true, {fn(5)}, 7},
      {"\x1bO5A", true, {extended(scan::kUp)}, 4},
      // The keypad in application mode types what its keys show.
      {"\x1bOp", true, {key('0')}, 3},
      {"\x1bOy", true, {key('9')}, 3},
      {"\x1bOn", true, {key('.')}, 3},
      {"\x1bOM", true, {key(13)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, AltWithALetterIsTheLettersScanCode) {
  const Case cases[] = {
      {"\x1bq", true, {extended(16)}, 2},
      {"\x1b"
       "A",
       true,
       {extended(30)},
       2},
      {"\x1bx", true, {extended(45)}, 2},
      {"\x1bm", true, {extended(50)}, 2},
      {"\x1bO", false, {extended(24)}, 2},  // Alt+O, once nothing more can come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, UnfinishedSequencesWaitOrEnd) {
  const Case cases[] = {
      {"\x1b", true, {}, 0},  // a lone Esc waits for what may follow
      {"\x1b", false, {key(27)}, 1},
      {"\x1bO", true, {}, 0},
      {"\x1b[", true, {}, 0},
      {"\x1b[", false, {}, 2},  // dropped
      {"\x1b[1;5", true, {}, 0},
      {"\x1b[1;5", false, {}, 5},
      {"\x1b[[", true, {}, 0},
      {"a\x1b", true, {key('a')}, 1},
      {"a\x1b[1", true, {key('a')}, 1},
      {"\x1b\x1b", true, {key(27)}, 1},  // the first Esc is decided by the second
      {"\x1b\x1b", false, {key(27), key(27)}, 2},
      {"\x1b\x1b[A", true, {key(27), extended(scan::kUp)}, 4},
      {"\x1b"
       "1",
       true,
       {key(27), key('1')},
       2},  // Esc, then a digit typed quickly
      {"\x1b\r", true, {key(27), key(13)}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, UnknownSequencesAreDropped) {
  const Case cases[] = {
      {"\x1b[Z", true, {}, 3},              // Shift+Tab
      {"\x1b[99~", true, {}, 5},            // no such key
      {"\x1b[200~x", true, {key('x')}, 7},  // a paste bracket, the text kept
      {"\x1b[?1;2c", true, {}, 7},          // a terminal's answer
      {"\x1b[2;5A", true, {}, 6},           // a letter key with a stray number
      {"\x1b[[Z", true, {}, 4},
      {"\x1bOZ", true, {}, 3},
      // A control byte breaks a sequence off and still counts.
      {"\x1b[1\x03", true, {key(3)}, 4},
      {"\x1bO\r", true, {extended(24), key(13)}, 3},
      // A parameter list beyond any key's is dropped without waiting for its end.
      {"\x1b[" + std::string(20, '1') + "A", true, {key('A')}, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, KeysFollowEachOtherInOneRead) {
  expectDecodes({"1\x1b[A2\x1bOB\x1b[3~\x7fq\x1bq",
                 true,
                 {key('1'), extended(scan::kUp), key('2'), extended(scan::kDown),
                  extended(scan::kDel), key(8), key('q'), extended(16)},
                 16});
}

}  // namespace
}  // namespace korvane
