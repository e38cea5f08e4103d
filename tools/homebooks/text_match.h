// Text compared as people read it: a rule's text and a statement's text are both brought to one
// form (Unicode compatibility normalisation with full case folding, utf8proc's NFKC_Casefold:
// "CAFÉ", "café" and "cafe" + a combining acute accent all read "café", "STRASSE" and "Straße"
// both "strasse", a no-break space a blank) before they are compared.
//
// A pattern is written either as plain text, found anywhere in the text (or, compared whole,
// equal to it), or as /REGEX/, a POSIX extended regular expression (as grep -E reads it) run on
// the folded text in UTF-8, its own letters folded the same way (those after a backslash are
// kept, so that \S stays \S).
#pragma once

#include <memory>
#include <string>

namespace homebooks {

// The text in its compared form. Bytes that are not UTF-8 leave the text as it was, its ASCII
// letters in lower case.
std::string folded_text(const std::string& utf8);

class TextPattern {
  public:
    // Reads a pattern as the rules write it: "/REGEX/" or plain text. False with *error set (a
    // bad regular expression, with the library's words for it).
    static bool parse(const std::string& written, TextPattern* pattern, std::string* error);

    // Whether a text in its compared form (folded_text) holds the pattern: plain text anywhere
    // in it, a regular expression matching some part of it.
    bool found_in(const std::string& folded) const;
    // Whether the whole text is the pattern: plain text equal to it (blanks at its ends aside);
    // a regular expression matching some part of it (anchor it with ^...$ to ask for all).
    bool is_whole(const std::string& folded) const;

    // The pattern as the rules wrote it.
    const std::string& written() const { return written_; }

  private:
    struct Regex;
    std::string written_;
    std::string folded_;            // plain text in its compared form
    std::shared_ptr<Regex> regex_;  // null for plain text
};

}  // namespace homebooks
