#include "tools/homebooks/text_match.h"

#include <locale.h>
#include <regex.h>
#include <utf8proc.h>

#include <cstdlib>

#include "tools/homebooks/plain_text.h"

namespace homebooks {

namespace {

// Regular expressions read UTF-8 characters (a "." is one character, not one byte) under a
// UTF-8 character type, set for this thread only around each call and made once per process.
locale_t utf8_ctype() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

class Utf8Characters {
  public:
    Utf8Characters()
        : previous_(utf8_ctype() != static_cast<locale_t>(0) ? uselocale(utf8_ctype())
                                                             : static_cast<locale_t>(0)) {}
    ~Utf8Characters() {
        if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
    }
    Utf8Characters(const Utf8Characters&) = delete;
    Utf8Characters& operator=(const Utf8Characters&) = delete;

  private:
    locale_t previous_;
};

// The length of the UTF-8 character starting with this byte (1 for a byte that starts none).
size_t character_length(unsigned char first) {
    return first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
}

// The regular expression's own text folded as the texts it is run on are, except the character
// after each backslash.
std::string folded_regex(const std::string& regex) {
    std::string folded;
    std::string run;
    size_t i = 0;
    while (i < regex.size()) {
        if (regex[i] == '\\' && i + 1 < regex.size()) {
            folded += folded_text(run);
            run.clear();
            size_t length = character_length(static_cast<unsigned char>(regex[i + 1]));
            folded.append(regex, i, 1 + length);
            i += 1 + length;
        } else {
            run += regex[i++];
        }
    }
    return folded + folded_text(run);
}

}  // namespace

struct TextPattern::Regex {
    regex_t compiled{};
    bool made = false;  // regcomp succeeded: there is something to free
    ~Regex() {
        if (made) regfree(&compiled);
    }
};

std::string folded_text(const std::string& utf8) {
    utf8proc_uint8_t* mapped = nullptr;
    const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE |
                                                        UTF8PROC_COMPAT | UTF8PROC_CASEFOLD);
    utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                     static_cast<utf8proc_ssize_t>(utf8.size()), &mapped, options);
    if (length < 0) return lower_ascii(utf8);
    std::string folded(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
    std::free(mapped);
    return folded;
}

bool TextPattern::parse(const std::string& written, TextPattern* pattern, std::string* error) {
    TextPattern read;
    read.written_ = written;
    if (written.size() >= 2 && written.front() == '/' && written.back() == '/') {
        auto regex = std::make_shared<Regex>();
        const std::string text = folded_regex(written.substr(1, written.size() - 2));
        Utf8Characters characters;
        int result = regcomp(&regex->compiled, text.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
        if (result != 0) {
            char words[200];
            regerror(result, &regex->compiled, words, sizeof words);
            *error = "bad regular expression " + written + ": " + words;
            return false;
        }
        regex->made = true;
        read.regex_ = std::move(regex);
    } else {
        read.folded_ = folded_text(written);
    }
    *pattern = std::move(read);
    return true;
}

bool TextPattern::found_in(const std::string& folded) const {
    if (!regex_) return folded.find(folded_) != std::string::npos;
    Utf8Characters characters;
    return regexec(&regex_->compiled, folded.c_str(), 0, nullptr, 0) == 0;
}

bool TextPattern::is_whole(const std::string& folded) const {
    if (!regex_) return trimmed(folded, " ") == trimmed(folded_, " ");
    return found_in(folded);
}

}  // namespace homebooks
