// The encodings statements come in, decoded to UTF-8, and the look of bytes that are no text a
// reader should take as it stands: UTF-16 (a byte order mark, or NUL bytes at every other place)
// and other NUL bytes.
#pragma once

#include <cstddef>
#include <string>

namespace homebooks {

enum class TextEncoding { kUtf8, kLatin1, kWindows1252, kUtf16, kUtf16Le, kUtf16Be };

enum class BytesLook { kText, kUtf16, kNulBytes };

// What the bytes look like; *first_nul is the offset of the first NUL byte, if any.
BytesLook look_of_bytes(const std::string& bytes, size_t* first_nul);

// The words for a file whose bytes look so (kUtf16, kNulBytes), without the file name.
// can_set_encoding: the file is one whose encoding the rules may name.
std::string bytes_look_text(BytesLook look, size_t first_nul, bool can_set_encoding);

// Decodes the bytes to UTF-8 (a leading byte order mark dropped). UTF-8 is returned as it is,
// to be checked line by line; UTF-16 without a byte order mark is taken as the NUL bytes show
// it (little-endian when they do not). False with *error for UTF-16 that is not.
bool decode_to_utf8(const std::string& bytes, TextEncoding encoding, std::string* utf8,
                    std::string* error);

}  // namespace homebooks
