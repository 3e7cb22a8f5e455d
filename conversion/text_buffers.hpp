// Runs in memory, with no files: an input read from a text in place, and
// reports appended to strings.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace lumdat {

// Reads `text` in place, without the copy a string stream makes; the text
// must outlive it. Only ever read: nothing is written through its pointer.
class text_source : public std::streambuf {
public:
    explicit text_source(std::string_view text) {
        char* first = const_cast<char*>(text.data());
        setg(first, first, first + text.size());
    }
};

// Appends what is written to `text`.
class text_sink : public std::streambuf {
public:
    text_sink() = default;
    // With room for `expected` bytes at once: growing a long report step
    // by step copies it each time.
    explicit text_sink(std::size_t expected) { text.reserve(expected); }

    std::string text;

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        text.append(data, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
};

}  // namespace lumdat
