// Terminal bytes to DOS key codes, as sent by xterm, rxvt, the Linux console, screen and tmux.
#include "toolkit/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

struct KeyCase {
    const char* terminal;
    std::string bytes;
    int key;
};

// Decodes a whole input as the back end does once nothing more arrives: key after key.
std::vector<int> decode_all(const std::string& input) {
    std::vector<int> keys;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(input.data());
    size_t left = input.size();
    while (left > 0) {
        DecodeResult r = decode_key(p, left, false);
        EXPECT_NE(r.status, DecodeStatus::kNeedMore);
        EXPECT_GT(r.consumed, 0u);
        if (r.consumed == 0) break;
        if (r.status == DecodeStatus::kKey) keys.push_back(r.key);
        p += r.consumed;
        left -= r.consumed;
    }
    return keys;
}

const KeyCase kKeyCases[] = {
    // Cursor keys: normal mode (CSI) and application mode (SS3).
    {"xterm", "\x1b[A", 0x4800},
    {"xterm", "\x1b[B", 0x5000},
    {"xterm", "\x1b[C", 0x4D00},
    {"xterm", "\x1b[D", 0x4B00},
    {"xterm app", "\x1bOA", 0x4800},
    {"xterm app", "\x1bOB", 0x5000},
    {"xterm app", "\x1bOC", 0x4D00},
    {"xterm app", "\x1bOD", 0x4B00},
    {"xterm", "\x1b[1;2A", 0x4800},  // Shift-Up: plain Up
    {"xterm", "\x1b[1;5D", 0x7300},  // Ctrl-Left
    {"xterm", "\x1b[1;5C", 0x7400},  // Ctrl-Right
    {"rxvt", "\x1bOa", 0x8D00},      // Ctrl-Up
    {"rxvt", "\x1bOd", 0x7300},      // Ctrl-Left
    {"rxvt", "\x1b[b", 0x5000},      // Shift-Down
    // Home and End in every form.
    {"xterm", "\x1b[H", 0x4700},
    {"xterm", "\x1b[F", 0x4F00},
    {"xterm app", "\x1bOH", 0x4700},
    {"xterm app", "\x1bOF", 0x4F00},
    {"linux, screen, tmux", "\x1b[1~", 0x4700},
    {"linux, screen, tmux", "\x1b[4~", 0x4F00},
    {"rxvt", "\x1b[7~", 0x4700},
    {"rxvt", "\x1b[8~", 0x4F00},
    {"rxvt shift", "\x1b[7$", 0x4700},
    // Ctrl-Home and Ctrl-End.
    {"xterm, tmux", "\x1b[1;5H", 0x7700},
    {"xterm, tmux", "\x1b[1;5F", 0x7500},
    {"xterm Ctrl-Shift", "\x1b[1;6H", 0x7700},
    {"vt220 style", "\x1b[1;5~", 0x7700},
    {"vt220 style", "\x1b[4;5~", 0x7500},
    {"rxvt", "\x1b[7^", 0x7700},
    {"rxvt", "\x1b[8^", 0x7500},
    {"rxvt Ctrl-Shift", "\x1b[7@", 0x7700},
    {"xterm app", "\x1bO5H", 0x7700},
    // Page keys, Ins and Del.
    {"all", "\x1b[5~", 0x4900},
    {"all", "\x1b[6~", 0x5100},
    {"all", "\x1b[2~", 0x5200},
    {"all", "\x1b[3~", 0x5300},
    {"xterm", "\x1b[5;5~", 0x8400},  // Ctrl-PgUp
    {"rxvt", "\x1b[6^", 0x7600},     // Ctrl-PgDn
    {"xterm", "\x1b[3;5~", 0x9300},  // Ctrl-Del
    // Function keys.
    {"xterm", "\x1bOP", 0x3B00},
    {"xterm", "\x1bOS", 0x3E00},
    {"xterm", "\x1b[15~", 0x3F00},
    {"xterm", "\x1b[21~", 0x4400},
    {"xterm", "\x1b[24~", 0x8600},
    {"rxvt", "\x1b[11~", 0x3B00},
    {"linux", "\x1b[[A", 0x3B00},
    {"linux", "\x1b[[E", 0x3F00},
    // Shift-Tab.
    {"all", "\x1b[Z", 0x0F00},
    // Alt-letters (Esc prefix), either case, and Alt-digits.
    {"meta as Esc",
     "\x1b"
     "a",
     0x1E00},
    {"meta as Esc",
     "\x1b"
     "A",
     0x1E00},
    {"meta as Esc",
     "\x1b"
     "b",
     0x3000},
    {"meta as Esc",
     "\x1b"
     "c",
     0x2E00},
    {"meta as Esc",
     "\x1b"
     "d",
     0x2000},
    {"meta as Esc",
     "\x1b"
     "e",
     0x1200},
    {"meta as Esc",
     "\x1b"
     "f",
     0x2100},
    {"meta as Esc",
     "\x1b"
     "h",
     0x2300},
    {"meta as Esc",
     "\x1b"
     "m",
     0x3200},
    {"meta as Esc",
     "\x1b"
     "r",
     0x1300},
    {"meta as Esc",
     "\x1b"
     "s",
     0x1F00},
    {"meta as Esc",
     "\x1b"
     "T",
     0x1400},
    {"meta as Esc",
     "\x1b"
     "u",
     0x1600},
    {"meta as Esc",
     "\x1b"
     "x",
     0x2D00},
    {"meta as Esc",
     "\x1b"
     "X",
     0x2D00},
    {"meta as Esc",
     "\x1b"
     "z",
     0x2C00},
    {"meta as Esc",
     "\x1b"
     "q",
     0x1000},
    {"meta as Esc",
     "\x1b"
     "1",
     0x7800},
    {"meta as Esc",
     "\x1b"
     "0",
     0x8100},
    {"Alt-O, nothing after", "\x1bO", 0x1800},
    // Plain keys.
    {"CR", "\r", 13},
    {"LF", "\n", 13},
    {"DEL as Backspace", "\x7f", 8},
    {"BS as Backspace", "\x08", 8},
    {"Tab", "\t", 9},
    {"lone Esc", "\x1b", 27},
    {"Ctrl-A", "\x01", 1},
    {"Ctrl-C", "\x03", 3},
    {"Ctrl-Q", "\x11", 17},
    {"Ctrl-S", "\x13", 19},
    {"Ctrl-V", "\x16", 22},
    {"Ctrl-Y", "\x19", 25},
    {"Ctrl-Z", "\x1a", 26},
    {"Ctrl-@", std::string(1, '\0'), 0x0300},
    {"letter", "k", 'k'},
    {"blank", " ", ' '},
    {"tilde", "~", '~'},
    // UTF-8 characters that code page 437 has.
    {"pound", "\xc2\xa3", 0x9C},
    {"e acute", "\xc3\xa9", 0x82},
    {"C cedilla", "\xc3\x87", 0x80},
    {"one half", "\xc2\xbd", 0xAB},
    {"sharp s", "\xc3\x9f", 0xE1},
    {"Greek beta for sharp s", "\xce\xb2", 0xE1},
    {"box double horizontal", "\xe2\x95\x90", 0xCD},
    {"no-break space", "\xc2\xa0", 0xFF},
};

TEST(KeyDecoder, DecodesEveryKeyInItsTerminalForms) {
    for (const KeyCase& c : kKeyCases) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        DecodeResult r = decode_key(p, c.bytes.size(), false);
        EXPECT_EQ(r.status, DecodeStatus::kKey) << c.terminal;
        EXPECT_EQ(r.key, c.key) << c.terminal << " " << std::hex << r.key;
        EXPECT_EQ(r.consumed, c.bytes.size()) << c.terminal;
    }
}

TEST(KeyDecoder, EveryUnfinishedPrefixWaitsWhileMoreMayFollow) {
    // A sequence cut anywhere short of its end asks for more bytes, so a slow terminal cannot
    // split a key into Esc and characters.
    for (const KeyCase& c : kKeyCases) {
        if (c.bytes.size() < 2 || c.bytes[0] != '\x1b') continue;
        if (c.bytes.size() == 2 && c.bytes[1] != '[' && c.bytes[1] != 'O') continue;  // Alt-key
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
            DecodeResult r = decode_key(p, cut, true);
            EXPECT_EQ(r.status, DecodeStatus::kNeedMore) << c.terminal << " cut at " << cut;
        }
    }
    const uint8_t pound_start[] = {0xC2};
    EXPECT_EQ(decode_key(pound_start, 1, true).status, DecodeStatus::kNeedMore);
}

TEST(KeyDecoder, LoneEscIsEscOnlyWhenNothingFollows) {
    const uint8_t esc[] = {0x1B};
    EXPECT_EQ(decode_key(esc, 1, true).status, DecodeStatus::kNeedMore);
    DecodeResult r = decode_key(esc, 1, false);
    EXPECT_EQ(r.status, DecodeStatus::kKey);
    EXPECT_EQ(r.key, 27);
}

TEST(KeyDecoder, KeysAfterOneAnotherInOneRead) {
    // Typed ahead or pasted: each sequence ends where the next key starts.
    EXPECT_EQ(decode_all("\x1b[A\x1bOBx\x1b[5~\r\x1b\x1b[Z\xc2\xa3q"),
              (std::vector<int>{0x4800, 0x5000, 'x', 0x4900, 13, 27, 0x0F00, 0x9C, 'q'}));
    // Esc then a control key: both arrive.
    EXPECT_EQ(decode_all("\x1b\r"), (std::vector<int>{27, 13}));
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"unknown tilde number", "\x1b[99~"},      {"keypad centre", "\x1b[E"},
        {"cursor position report", "\x1b[12;40R"}, {"device attributes report", "\x1b[?1;2c"},
        {"SGR mouse report", "\x1b[<0;10;5M"},     {"focus in", "\x1b[I"},
        {"bracketed paste start", "\x1b[200~"},    {"unknown SS3", "\x1bOz"},
        {"linux console unknown", "\x1b[[Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_all(c.bytes + "k"), std::vector<int>{'k'}) << c.what;
    }
}

TEST(KeyDecoder, SequenceBrokenByAControlByteIsDroppedUpToIt) {
    EXPECT_EQ(decode_all("\x1b[1;\r"), std::vector<int>{13});
    // A new Esc inside a sequence starts the next key.
    EXPECT_EQ(decode_all("\x1b[2\x1b[B"), std::vector<int>{0x5000});
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedOnceTheWaitIsOver) {
    const std::string cut = "\x1b[1;5";
    DecodeResult r = decode_key(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), false);
    EXPECT_EQ(r.status, DecodeStatus::kDropped);
    EXPECT_EQ(r.consumed, cut.size());
}

TEST(KeyDecoder, OverlongSequenceIsDroppedInsteadOfWaitedFor) {
    std::string endless = "\x1b[" + std::string(40, '1');
    DecodeResult r =
        decode_key(reinterpret_cast<const uint8_t*>(endless.data()), endless.size(), true);
    EXPECT_EQ(r.status, DecodeStatus::kDropped);
    EXPECT_GT(r.consumed, 0u);
}

TEST(KeyDecoder, CharactersOutsideCodePage437AreRefusedWhole) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"euro sign", "\xe2\x82\xac"},
        {"emoji", "\xf0\x9f\x98\x80"},
        {"smiley glyph (would be Ctrl-A)", "\xe2\x98\xba"},
        {"house glyph (would be DEL)", "\xe2\x8c\x82"},
    };
    for (const Case& c : cases) {
        DecodeResult r =
            decode_key(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), false);
        EXPECT_EQ(r.status, DecodeStatus::kRefused) << c.what;
        EXPECT_EQ(r.consumed, c.bytes.size()) << c.what;
        EXPECT_EQ(decode_all(c.bytes + "k"), std::vector<int>{'k'}) << c.what;
    }
}

TEST(KeyDecoder, BadUtf8IsDropped) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"stray continuation byte", "\x80"},
        {"overlong slash", "\xc0\xaf"},
        {"surrogate", "\xed\xa0\x80"},
        {"lead byte then ASCII", "\xc3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_all(c.bytes + "k"), std::vector<int>{'k'}) << c.what;
    }
}

}  // namespace
}  // namespace toolkit
