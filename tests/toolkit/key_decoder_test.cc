// Terminal bytes to DOS key codes, as sent by xterm, rxvt, the Linux console, screen and tmux.
#include "toolkit/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/keys.h"

namespace toolkit {
namespace {

struct KeyCase {
    const char* terminal;
    std::string bytes;
    int key;
};

// Feeds the reads to a KeyInput as the terminal back end does and returns the keys: each read
// arrives within the wait of the one before, an empty read stands for the wait passing with
// nothing new, and after the last read nothing more comes. A read longer than the space left is
// taken in parts, as read() would return it.
std::vector<int> keys_from_reads(const std::vector<std::string>& reads) {
    KeyInput input;
    std::vector<int> keys;
    auto take_keys = [&](bool more_may_follow) {
        while (!input.empty()) {
            DecodeResult r = input.next(more_may_follow);
            if (r.status == DecodeStatus::kNeedMore) {
                EXPECT_TRUE(more_may_follow);
                return;
            }
            EXPECT_GT(r.consumed, 0u);
            if (r.status == DecodeStatus::kKey) keys.push_back(r.key);
        }
    };
    for (const std::string& read : reads) {
        if (read.empty()) take_keys(false);
        for (size_t at = 0; at < read.size();) {
            size_t part = std::min(read.size() - at, input.space_left());
            std::memcpy(input.space(), read.data() + at, part);
            input.add_read(part);
            at += part;
            take_keys(true);
        }
    }
    take_keys(false);
    return keys;
}

// Decodes a whole input that came in one read, once nothing more arrives: key after key.
std::vector<int> decode_all(const std::string& input) {
    return keys_from_reads({input});
}

DecodeResult decode_one_read(const std::string& bytes, bool more_may_follow) {
    return decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bytes.size(),
                      more_may_follow);
}

const KeyCase kKeyCases[] = {
    // Cursor keys: normal mode (CSI) and application mode (SS3).
    {"xterm", "\x1b[A", kKeyUp},
    {"xterm", "\x1b[B", kKeyDown},
    {"xterm", "\x1b[C", kKeyRight},
    {"xterm", "\x1b[D", kKeyLeft},
    {"xterm app", "\x1bOA", kKeyUp},
    {"xterm app", "\x1bOB", kKeyDown},
    {"xterm app", "\x1bOC", kKeyRight},
    {"xterm app", "\x1bOD", kKeyLeft},
    {"xterm", "\x1b[1;2A", kKeyUp},  // Shift-Up: plain Up
    {"xterm", "\x1b[1;5D", kKeyCtrlLeft},
    {"xterm", "\x1b[1;5C", kKeyCtrlRight},
    {"rxvt", "\x1bOa", kKeyCtrlUp},
    {"rxvt", "\x1bOd", kKeyCtrlLeft},
    {"rxvt", "\x1b[b", kKeyDown},  // Shift-Down
    // Home and End in every form.
    {"xterm", "\x1b[H", kKeyHome},
    {"xterm", "\x1b[F", kKeyEnd},
    {"xterm app", "\x1bOH", kKeyHome},
    {"xterm app", "\x1bOF", kKeyEnd},
    {"linux, screen, tmux", "\x1b[1~", kKeyHome},
    {"linux, screen, tmux", "\x1b[4~", kKeyEnd},
    {"rxvt", "\x1b[7~", kKeyHome},
    {"rxvt", "\x1b[8~", kKeyEnd},
    {"rxvt shift", "\x1b[7$", kKeyHome},
    // Ctrl-Home and Ctrl-End.
    {"xterm, tmux", "\x1b[1;5H", kKeyCtrlHome},
    {"xterm, tmux", "\x1b[1;5F", kKeyCtrlEnd},
    {"xterm Ctrl-Shift", "\x1b[1;6H", kKeyCtrlHome},
    {"vt220 style", "\x1b[1;5~", kKeyCtrlHome},
    {"vt220 style", "\x1b[4;5~", kKeyCtrlEnd},
    {"rxvt", "\x1b[7^", kKeyCtrlHome},
    {"rxvt", "\x1b[8^", kKeyCtrlEnd},
    {"rxvt Ctrl-Shift", "\x1b[7@", kKeyCtrlHome},
    {"xterm app", "\x1bO5H", kKeyCtrlHome},
    // Page keys, Ins and Del.
    {"all", "\x1b[5~", kKeyPgUp},
    {"all", "\x1b[6~", kKeyPgDn},
    {"all", "\x1b[2~", kKeyIns},
    {"all", "\x1b[3~", kKeyDel},
    {"xterm", "\x1b[5;5~", kKeyCtrlPgUp},
    {"rxvt", "\x1b[6^", kKeyCtrlPgDn},
    {"xterm", "\x1b[3;5~", kKeyCtrlDel},
    // Function keys.
    {"xterm", "\x1bOP", function_key(1)},
    {"xterm", "\x1bOS", function_key(4)},
    {"xterm", "\x1b[15~", function_key(5)},
    {"xterm", "\x1b[21~", function_key(10)},
    {"xterm", "\x1b[24~", function_key(12)},
    {"rxvt", "\x1b[11~", function_key(1)},
    {"linux", "\x1b[[A", function_key(1)},
    {"linux", "\x1b[[E", function_key(5)},
    // Shift-Tab.
    {"all", "\x1b[Z", kKeyShiftTab},
    // Alt-letters (Esc prefix), either case, and Alt-digits.
    {"meta as Esc",
     "\x1b"
     "a",
     alt_key('A')},
    {"meta as Esc",
     "\x1b"
     "A",
     alt_key('A')},
    {"meta as Esc",
     "\x1b"
     "b",
     alt_key('B')},
    {"meta as Esc",
     "\x1b"
     "c",
     alt_key('C')},
    {"meta as Esc",
     "\x1b"
     "d",
     alt_key('D')},
    {"meta as Esc",
     "\x1b"
     "e",
     alt_key('E')},
    {"meta as Esc",
     "\x1b"
     "f",
     alt_key('F')},
    {"meta as Esc",
     "\x1b"
     "h",
     alt_key('H')},
    {"meta as Esc",
     "\x1b"
     "m",
     alt_key('M')},
    {"meta as Esc",
     "\x1b"
     "r",
     alt_key('R')},
    {"meta as Esc",
     "\x1b"
     "s",
     alt_key('S')},
    {"meta as Esc",
     "\x1b"
     "T",
     alt_key('T')},
    {"meta as Esc",
     "\x1b"
     "u",
     alt_key('U')},
    {"meta as Esc",
     "\x1b"
     "x",
     alt_key('X')},
    {"meta as Esc",
     "\x1b"
     "X",
     alt_key('X')},
    {"meta as Esc",
     "\x1b"
     "z",
     alt_key('Z')},
    {"meta as Esc",
     "\x1b"
     "q",
     alt_key('Q')},
    {"meta as Esc",
     "\x1b"
     "1",
     alt_digit_key('1')},
    {"meta as Esc",
     "\x1b"
     "0",
     alt_digit_key('0')},
    {"Alt-O, nothing after", "\x1bO", alt_key('O')},
    // Plain keys.
    {"CR", "\r", kKeyEnter},
    {"LF", "\n", kKeyEnter},
    {"DEL as Backspace", "\x7f", kKeyBackspace},
    {"BS as Backspace", "\x08", kKeyBackspace},
    {"Tab", "\t", kKeyTab},
    {"lone Esc", "\x1b", kKeyEsc},
    {"Ctrl-A", "\x01", ctrl_key('A')},
    {"Ctrl-C", "\x03", ctrl_key('C')},
    {"Ctrl-Q", "\x11", ctrl_key('Q')},
    {"Ctrl-S", "\x13", ctrl_key('S')},
    {"Ctrl-V", "\x16", ctrl_key('V')},
    {"Ctrl-Y", "\x19", ctrl_key('Y')},
    {"Ctrl-Z", "\x1a", ctrl_key('Z')},
    {"Ctrl-@", std::string(1, '\0'), kKeyCtrlAt},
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
        DecodeResult r = decode_one_read(c.bytes, false);
        EXPECT_EQ(r.status, DecodeStatus::kKey) << c.terminal;
        EXPECT_EQ(r.key, c.key) << c.terminal << " " << std::hex << r.key;
        EXPECT_EQ(r.consumed, c.bytes.size()) << c.terminal;
    }
}

TEST(KeyDecoder, EveryUnfinishedPrefixWaitsWhileMoreMayFollow) {
    // A sequence begun in one read and cut anywhere short of its end asks for more bytes, so a
    // slow terminal cannot split a key into characters. Cut after the Esc alone, it waits only
    // while the Esc's read may still go on; an Esc that ended its read is Esc at once.
    for (const KeyCase& c : kKeyCases) {
        if (c.bytes.size() < 2 || c.bytes[0] != '\x1b') continue;
        if (c.bytes.size() == 2 && c.bytes[1] != '[' && c.bytes[1] != 'O') continue;  // Alt-key
        const uint8_t* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        for (size_t cut = 2; cut < c.bytes.size(); ++cut) {
            DecodeResult r = decode_key(p, cut, cut, true);
            EXPECT_EQ(r.status, DecodeStatus::kNeedMore) << c.terminal << " cut at " << cut;
        }
        EXPECT_EQ(decode_key(p, 1, kReadGoesOn, true).status, DecodeStatus::kNeedMore)
            << c.terminal;
        EXPECT_EQ(decode_key(p, 1, 1, true).key, kKeyEsc) << c.terminal;
    }
    const uint8_t pound_start[] = {0xC2};
    EXPECT_EQ(decode_key(pound_start, 1, 1, true).status, DecodeStatus::kNeedMore);
}

TEST(KeyDecoder, LoneEscAtTheEndOfItsReadIsEscAtOnce) {
    const uint8_t esc[] = {0x1B};
    struct Case {
        const char* what;
        size_t first_read;
        bool more_may_follow;
        DecodeStatus status;
    } cases[] = {
        {"its read ended, more may follow", 1, true, DecodeStatus::kKey},
        {"its read ended, nothing follows", 1, false, DecodeStatus::kKey},
        {"its read may go on", kReadGoesOn, true, DecodeStatus::kNeedMore},
        {"its read may go on, but nothing follows", kReadGoesOn, false, DecodeStatus::kKey},
    };
    for (const Case& c : cases) {
        DecodeResult r = decode_key(esc, 1, c.first_read, c.more_may_follow);
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status == DecodeStatus::kKey) {
            EXPECT_EQ(r.key, kKeyEsc) << c.what;
            EXPECT_EQ(r.consumed, 1u) << c.what;
        }
    }
}

// An Esc is taken with the byte after it only when both came in one read, as a terminal sends
// an Alt-key or a cursor key; Esc pressed and then a key are two reads and two keys.
TEST(KeyDecoder, EscJoinsOnlyBytesOfItsOwnRead) {
    struct Case {
        const char* what;
        std::vector<std::string> reads;
        std::vector<int> keys;
    } cases[] = {
        {"Alt-N in one read", {"\x1bn"}, {alt_key('N')}},
        {"Esc, then n in a later read", {"\x1b", "n"}, {kKeyEsc, 'n'}},
        {"Esc, then N in a later read", {"\x1b", "N"}, {kKeyEsc, 'N'}},
        {"Esc, then a digit in a later read", {"\x1b", "1"}, {kKeyEsc, '1'}},
        {"typed ahead: Alt-N twice in one read", {"\x1bn\x1bn"}, {alt_key('N'), alt_key('N')}},
        {"Esc at the end of a read after a key", {"x\x1b", "n"}, {'x', kKeyEsc, 'n'}},
        {"Esc Esc in one read", {"\x1b\x1b"}, {kKeyEsc, kKeyEsc}},
        {"Esc Esc in two reads", {"\x1b", "\x1b"}, {kKeyEsc, kKeyEsc}},
        {"Esc, then Esc and n together", {"\x1b", "\x1bn"}, {kKeyEsc, alt_key('N')}},
        {"Esc, then Enter", {"\x1b", "\r"}, {kKeyEsc, kKeyEnter}},
        // A sequence begun in one read (Esc with '[' or 'O') is completed from later ones.
        {"Up split after ESC [", {"\x1b[", "A"}, {kKeyUp}},
        {"application Up split after ESC O", {"\x1bO", "A"}, {kKeyUp}},
        {"Ctrl-Home in three reads", {"\x1b[1", ";5", "H"}, {kKeyCtrlHome}},
        {"F5 split in its number", {"\x1b[1", "5~"}, {function_key(5)}},
        {"a split sequence, then Esc ending the later read",
         {"\x1b[", "A\x1b", "n"},
         {kKeyUp, kKeyEsc, 'n'}},
        {"a split sequence, then Alt-N in the later read",
         {"\x1b[", "A\x1bn"},
         {kKeyUp, alt_key('N')}},
        // An Esc that ended its read does not begin a sequence with later bytes.
        {"Esc, then [A in a later read", {"\x1b", "[A"}, {kKeyEsc, '[', 'A'}},
        {"Esc, then OA in a later read", {"\x1b", "OA"}, {kKeyEsc, 'O', 'A'}},
        // The wait passing ends a begun sequence: what comes after is keys of its own.
        {"ESC [ alone, the wait passes, then A", {"\x1b[", "", "A"}, {kKeyAltLeftBracket, 'A'}},
        {"ESC O alone, the wait passes, then A", {"\x1bO", "", "A"}, {alt_key('O'), 'A'}},
        // A UTF-8 character split over reads.
        {"pound split over two reads", {"\xc2", "\xa3"}, {0x9C}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_from_reads(c.reads), c.keys) << c.what;
}

// A read that filled all the space it was given may have left the rest of the terminal's write
// waiting: an Esc at its very end still takes the byte read next.
TEST(KeyDecoder, ReadThatFilledTheBufferGoesOnIntoTheNextRead) {
    const std::string filling(KeyInput::kCapacity - 1, 'a');
    std::vector<int> keys(filling.size(), 'a');
    keys.push_back(alt_key('N'));
    EXPECT_EQ(keys_from_reads({filling + "\x1b", "n"}), keys);
    // One byte short of filling it, the read ended with the Esc.
    const std::string short_of_full(KeyInput::kCapacity - 2, 'a');
    std::vector<int> apart(short_of_full.size(), 'a');
    apart.push_back(kKeyEsc);
    apart.push_back('n');
    EXPECT_EQ(keys_from_reads({short_of_full + "\x1b", "n"}), apart);
    // A long paste in one write: the parts read() returns make the same keys.
    std::string paste;
    std::vector<int> pasted;
    for (int i = 0; i < 200; ++i) {
        paste += "\x1b[Bq";
        pasted.push_back(kKeyDown);
        pasted.push_back('q');
    }
    EXPECT_EQ(keys_from_reads({paste}), pasted);
}

TEST(KeyDecoder, KeysAfterOneAnotherInOneRead) {
    // Typed ahead or pasted: each sequence ends where the next key starts.
    EXPECT_EQ(decode_all("\x1b[A\x1bOBx\x1b[5~\r\x1b\x1b[Z\xc2\xa3q"),
              (std::vector<int>{kKeyUp, kKeyDown, 'x', kKeyPgUp, kKeyEnter, kKeyEsc, kKeyShiftTab,
                                0x9C, 'q'}));
    // Esc then a control key: both arrive.
    EXPECT_EQ(decode_all("\x1b\r"), (std::vector<int>{kKeyEsc, kKeyEnter}));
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
    EXPECT_EQ(decode_all("\x1b[1;\r"), std::vector<int>{kKeyEnter});
    // A new Esc inside a sequence starts the next key.
    EXPECT_EQ(decode_all("\x1b[2\x1b[B"), std::vector<int>{kKeyDown});
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedOnceTheWaitIsOver) {
    const std::string cut = "\x1b[1;5";
    DecodeResult r = decode_one_read(cut, false);
    EXPECT_EQ(r.status, DecodeStatus::kDropped);
    EXPECT_EQ(r.consumed, cut.size());
}

TEST(KeyDecoder, OverlongSequenceIsDroppedInsteadOfWaitedFor) {
    std::string endless = "\x1b[" + std::string(40, '1');
    DecodeResult r = decode_one_read(endless, true);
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
        DecodeResult r = decode_one_read(c.bytes, false);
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
