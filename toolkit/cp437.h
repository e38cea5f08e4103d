// Code page 437, the character set of the text buffer, and its mapping to Unicode.
//
// Every byte has a glyph: 0x00 shows as a blank, 0x01-0x1F as the PC's symbols (smiley, card
// suits, arrows), 0x7F as the house and 0xFF as a no-break space. The reverse map, from Unicode to
// code page 437, is what typed characters and UTF-8 text go through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace toolkit {

// The Unicode code point shown for a code page 437 byte.
char32_t cp437_to_unicode(uint8_t ch);
// The same glyph as a NUL-terminated UTF-8 string (static storage).
const char* cp437_to_utf8(uint8_t ch);
// The code page 437 byte of a code point, or -1 where code page 437 has no such character. Every
// glyph maps back to its byte (the smiley U+263A to 0x01), and a few look-alike code points map
// too (Greek beta to 0xE1, the sharp s). Key input takes only results of 0x80 and above from
// here, so that a typed symbol never arrives as a control key.
int unicode_to_cp437(char32_t code_point);

// Converts code page 437 text for a UTF-8 stream (a printer, standard error): bytes below 0x80
// (line ends, form feeds and other control bytes included) pass unchanged; the upper half becomes
// the UTF-8 of its glyph.
std::string cp437_text_to_utf8(const char* data, size_t n);
// The same conversion, appended to out.
void cp437_append_utf8(const char* data, size_t n, std::string& out);

// Decodes one UTF-8 character at the start of bytes: returns its length (1-4) and sets
// *code_point; 0 when the bytes are a valid beginning but n is too short; -1 when they are not
// valid UTF-8 (an overlong form, a surrogate, a stray continuation byte).
int utf8_decode(const uint8_t* bytes, size_t n, char32_t* code_point);

}  // namespace toolkit
