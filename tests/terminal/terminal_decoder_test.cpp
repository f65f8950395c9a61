// The terminal input decoder: every key's byte forms, the lone Esc, unfinished and unknown
// sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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
  std::string rest = {};  // what is handed back to wait for its tail
};

void expectDecodes(const Case& c) {
  const DecodedInput out = decodeTerminalInput(c.bytes, c.moreMayFollow);
  EXPECT_EQ(out.keys, c.keys);
  EXPECT_EQ(out.rest, c.rest);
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
    expectDecodes({byte, true, {byte}});
  }
  const Case cases[] = {
      {"\x7f", true, {key(8)}},                        // Backspace as most terminals send it
      {"\x08", true, {key(8)}},                        // and as ^H
      {"\r", true, {key(13)}},                         // Enter
      {"\n", true, {key(13)}},                         // a line feed is Enter too
      {"\t", true, {key(9)}},                          // Tab
      {"\x03", true, {key(3)}},                        // Ctrl+C is left to the front end
      {std::string(1, '\0'), true, {}},                // NUL would look like half an extended key
      {"\xc3\xa9", true, {key('\xc3'), key('\xa9')}},  // other bytes, one key each
      {"12.5\r", false, {key('1'), key('2'), key('.'), key('5'), key(13)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, ExtendedKeysInEveryForm) {
  const Case cases[] = {
      {"\x1b[A", true, {extended(scan::kUp)}},
      {"\x1b[B", true, {extended(scan::kDown)}},
      {"\x1b[C", true, {extended(scan::kRight)}},
      {"\x1b[D", true, {extended(scan::kLeft)}},
      {"\x1bOA", true, {extended(scan::kUp)}},  // application cursor mode
      {"\x1bOB", true, {extended(scan::kDown)}},
      {"\x1bOC", true, {extended(scan::kRight)}},
      {"\x1bOD", true, {extended(scan::kLeft)}},
      {"\x1b[H", true, {extended(scan::kHome)}},   // xterm
      {"\x1b[1~", true, {extended(scan::kHome)}},  // tmux
      {"\x1b[7~", true, {extended(scan::kHome)}},  // rxvt
      {"\x1bOH", true, {extended(scan::kHome)}},
      {"\x1b[F", true, {extended(scan::kEnd)}},
      {"\x1b[4~", true, {extended(scan::kEnd)}},
      {"\x1b[8~", true, {extended(scan::kEnd)}},
      {"\x1bOF", true, {extended(scan::kEnd)}},
      {"\x1b[5~", true, {extended(scan::kPgUp)}},
      {"\x1b[6~", true, {extended(scan::kPgDn)}},
      {"\x1b[2~", true, {extended(scan::kIns)}},
      {"\x1b[3~", true, {extended(scan::kDel)}},
      {"\x1bOP", true, {fn(1)}},
      {"\x1bOQ", true, {fn(2)}},
      {"\x1bOR", true, {fn(3)}},
      {"\x1bOS", true, {fn(4)}},
      {"\x1b[11~", true, {fn(1)}},
      {"\x1b[12~", true, {fn(2)}},
      {"\x1b[13~", true, {fn(3)}},
      {"\x1b[14~", true, {fn(4)}},
      {"\x1b[15~", true, {fn(5)}},
      {"\x1b[17~", true, {fn(6)}},
      {"\x1b[18~", true, {fn(7)}},
      {"\x1b[19~", true, {fn(8)}},
      {"\x1b[20~", true, {fn(9)}},
      {"\x1b[21~", true, {fn(10)}},
      // F12, which the front end keeps for itself; F11 is no key.
      {"\x1b[24~", true, {extended(kF12ScanCode)}},
      {"\x1b[24;2~", true, {extended(kF12ScanCode)}},
      {"\x1b[23~", true, {}},
      {"\x1b[[A", true, {fn(1)}},  // the Linux console
      {"\x1b[[E", true, {fn(5)}},
      // With Shift, Ctrl or Alt held: the plain key.
      {"\x1b[1;5A", true, {extended(scan::kUp)}},
      {"\x1b[1;2D", true, {extended(scan::kLeft)}},
      {"\x1b[1;5H", true, {extended(scan::kHome)}},
      {"\x1b[3;5~", true, {extended(scan::kDel)}},
      {"\x1b[1;2P", true, {fn(1)}},
      {"\x1b[15;3~", true, {fn(5)}},
      {"\x1bO5A", true, {extended(scan::kUp)}},
      // The keypad in application mode types what its keys show.
      {"\x1bOp", true, {key('0')}},
      {"\x1bOy", true, {key('9')}},
      {"\x1bOn", true, {key('.')}},
      {"\x1bOM", true, {key(13)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, AltWithALetterIsTheLettersScanCode) {
  const Case cases[] = {
      {"\x1bq", true, {extended(16)}},
      {"\x1b"
       "A",
       true,
       {extended(30)}},
      {"\x1bx", true, {extended(45)}},
      {"\x1bm", true, {extended(50)}},
      {"\x1bO", false, {extended(24)}},  // Alt+O, once nothing more can come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, UnfinishedSequencesWaitOrEnd) {
  const Case cases[] = {
      {"\x1b", true, {}, "\x1b"},  // a lone Esc waits for what may follow
      {"\x1b", false, {key(27)}},
      {"\x1bO", true, {}, "\x1bO"},
      {"\x1b[", true, {}, "\x1b["},
      {"\x1b[", false, {}},  // dropped
      {"\x1b[1;5", true, {}, "\x1b[1;5"},
      {"\x1b[1;5", false, {}},
      {"\x1b[[", true, {}, "\x1b[["},
      {"a\x1b", true, {key('a')}, "\x1b"},
      {"a\x1b[1", true, {key('a')}, "\x1b[1"},
      {"\x1b\x1b", true, {key(27)}, "\x1b"},  // the first Esc is decided by the second
      {"\x1b\x1b", false, {key(27), key(27)}},
      {"\x1b\x1b[A", true, {key(27), extended(scan::kUp)}},
      {"\x1b"
       "1",
       true,
       {key(27), key('1')}},  // Esc, then a digit typed quickly
      {"\x1b\r", true, {key(27), key(13)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, UnknownSequencesAreDropped) {
  const Case cases[] = {
      {"\x1b[Z", true, {}},              // Shift+Tab
      {"\x1b[99~", true, {}},            // no such key
      {"\x1b[200~x", true, {key('x')}},  // a paste bracket, the text kept
      {"\x1b[?1;2c", true, {}},          // a terminal's answer
      {"\x1b[2;5A", true, {}},           // a letter key with a stray number
      {"\x1b[[Z", true, {}},
      {"\x1bOZ", true, {}},
      // A control byte breaks a sequence off and still counts.
      {"\x1b[1\x03", true, {key(3)}},
      {"\x1bO\r", true, {extended(24), key(13)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, LongSequencesAreDroppedWhole) {
  const std::string digits20(20, '1');
  const std::string start = "\x1b[" + std::string(17, '1');  // all that is kept of a long one
  const Case cases[] = {
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, {}},  // a terminal's long answer
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cx", true, {key('x')}},
      {"\x1b[" + digits20 + "A", true, {}},  // not the Up key
      {"\x1b[1;" + digits20 + "~", true, {}},
      {"\x1b[" + std::string(1000, ';') + "m2", true, {key('2')}},
      {"\x1b[ !\"#$%&'()*+,-./0123456789:;<=>?p", true, {}},  // intermediates too
      {"\x1bO" + digits20 + "A", true, {}},
      {"\x1bO" + digits20 + "p", true, {}},  // not the keypad's 0
      // Unfinished: only the start waits, the rest of it is dropped at once.
      {"\x1b[" + digits20, true, {}, start},
      {"\x1b[" + std::string(500, '1'), true, {}, start},
      {start + "1", true, {}, start},
      {"\x1bO" + digits20, true, {}, "\x1bO" + std::string(17, '1')},
      {"\x1b[" + digits20, false, {}},
      // A control byte still breaks a long one off and counts.
      {"\x1b[" + digits20 + "\r", true, {key(13)}},
      {"\x1bO" + digits20 + "\x7f", true, {key(8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, TerminalAnswersAndMouseReportsAreDroppedWhole) {
  const std::string up = extended(scan::kUp);
  const Case cases[] = {
      // A colour query's answer at the menu must not choose item 1.
      {"\x1b]11;rgb:0000/0000/0000\x07", true, {}},
      {"\x1b]11;?\x1b\\1", true, {key('1')}},
      {"\x1bP1$r0m\x1b\\", true, {}},  // DCS: an answer to a settings query
      {"\x1bP>|tmux 3.3a\x1b\\x", true, {key('x')}},
      {"\x1bXstart of string\x1b\\", true, {}},  // SOS
      {"\x1b^private message\x07", true, {}},    // PM
      {"\x1b_Gi=1;OK\x1b\\", true, {}},          // APC, a graphics protocol's answer
      {"\x1b]\x07", true, {}},                   // empty strings
      {"\x1bP\x1b\\", true, {}},
      {"\x1b]2;\xc3\xa9t\xc3\xa9\x07q", true, {key('q')}},  // UTF-8 inside
      {"\x1b]" + std::string(1000, 'x') + "\x07q", true, {key('q')}},
      // Unfinished: the opener, one byte of it and a possible half of ST wait.
      {"\x1b]11;rgb", true, {}, "\x1b]1"},
      {"\x1b]11;rgb\x1b", true, {}, "\x1b]1\x1b"},
      {"\x1b]\x1b", true, {}, "\x1b]\x1b"},
      {"\x1b]11;rgb", false, {}},
      {"\x1b]11;rgb\x1b", false, {}},
      // Another escape or a control byte breaks a string off and is read afresh.
      {"\x1b]11;rgb\x1b[A", true, {up}},
      {"\x1bPabc\x03", true, {key(3)}},
      {"\x1b_abc\r", true, {key(13)}},
      // X10 mouse reports, whatever their three bytes; the SGR form is an ordinary CSI.
      {"\x1b[M !!", true, {}},
      {"\x1b[M !!x", true, {key('x')}},
      {"\x1b[M\xff\x03\x1b", true, {}},
      {"\x1b[M !", true, {}, "\x1b[M !"},
      {"\x1b[M !", false, {}},
      {"\x1b[<0;10;20M", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

TEST(TerminalDecoder, AnOpenerWithNothingOfAStringIsAltOrEsc) {
  const std::string altP = extended(25);
  const std::string altX = extended(45);
  const Case cases[] = {
      {"\x1bP", true, {}, "\x1bP"},  // may yet be a string
      {"\x1bP", false, {altP}},
      {"\x1bX", false, {altX}},
      {"\x1bp", true, {altP}},             // lower case opens nothing
      {"\x1bP\r", true, {altP, key(13)}},  // broken off at once
      {"\x1bP\x1bx", true, {altP, altX}},
      {"\x1b]", false, {key(27), key(']')}},  // not a letter: Esc and the byte
      {"\x1b_\x7f", true, {key(27), key('_'), key(8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trace(c));
    expectDecodes(c);
  }
}

// Bytes fed in pieces of one size, each call given what the one before handed back: the keys, and
// the longest rest handed back on the way.
struct PieceByPiece {
  std::vector<std::string> keys;
  std::size_t longestRest = 0;
};
PieceByPiece decodeInPieces(const std::string& bytes, std::size_t piece) {
  PieceByPiece out;
  std::string pending;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    pending += bytes.substr(at, piece);
    DecodedInput part = decodeTerminalInput(pending, true);
    out.keys.insert(out.keys.end(), part.keys.begin(), part.keys.end());
    out.longestRest = std::max(out.longestRest, part.rest.size());
    pending = std::move(part.rest);
  }
  const DecodedInput last = decodeTerminalInput(pending, false);
  out.keys.insert(out.keys.end(), last.keys.begin(), last.keys.end());
  return out;
}

TEST(TerminalDecoder, PiecesGiveTheKeysOfTheWholeInLittleRoom) {
  const std::string longParameters = std::string(300, '9') + ";" + std::string(300, '1');
  const std::string inputs[] = {
      "a\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cb\x1b[A",
      "\x1b[" + longParameters + "A\x1b[1~",
      "\x1b[" + longParameters + "\x1b[B",  // broken off by the next Esc
      "\x1bO" + longParameters + "Pq\x1bOp",
      "\x1b[" + longParameters,  // never finished
      "a\x1b]11;rgb:ffff/ffff/ffff\x1b\\b\x1bP" + longParameters + "\x07\x1bPc",
      "\x1b_" + longParameters + "\x1b[A\x1b]\x1b\\\x1b[M\x1b[Mx",
      "\x1b]" + longParameters + "\x1b",  // never finished, maybe half of ST
  };
  for (const std::string& bytes : inputs) {
    const DecodedInput whole = decodeTerminalInput(bytes, false);
    for (std::size_t piece : {1, 2, 5, 16, 19, 64}) {
      SCOPED_TRACE(trace({bytes, false, {}}) + ", pieces of " + std::to_string(piece));
      const PieceByPiece pieces = decodeInPieces(bytes, piece);
      EXPECT_EQ(pieces.keys, whole.keys);
      EXPECT_LE(pieces.longestRest, kLongestUnfinishedInput);
    }
  }
}

TEST(TerminalDecoder, KeysFollowEachOtherInOneRead) {
  expectDecodes({"1\x1b[A2\x1bOB\x1b[3~\x7fq\x1bq",
                 true,
                 {key('1'), extended(scan::kUp), key('2'), extended(scan::kDown),
                  extended(scan::kDel), key(8), key('q'), extended(16)}});
}

}  // namespace
}  // namespace korvane
