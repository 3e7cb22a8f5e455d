// The languages the core words its texts in, and a text worded in each.
#pragma once

#include <cstdint>

namespace lumdat {

// A language of the texts the core makes: the failures' words, the
// summary's and the minimum's lines, the pictures' words. The reports'
// bytes are the same in every language.
enum class words_language : std::uint8_t {
    english,   // the window's, and the others' where not chosen
    japanese,  // the page's and the command line's, where chosen
};

// A text in each language, side by side, so that no text is worded in one
// alone.
template <class Text>
struct both_words {
    Text english;
    Text japanese;

    // Returns the text in `language`.
    Text in(words_language language) const {
        return language == words_language::japanese ? japanese : english;
    }
};

}  // namespace lumdat
