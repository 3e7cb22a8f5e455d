// Text on its way to an unbuffered stream, handed over in large pieces.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace lumdat {

// Collects text and hands it to a stream 256 KiB at a time: a report's
// stream makes one system call per piece it is given.
class text_output {
public:
    // `role` names the output in messages ("AAVSO report").
    text_output(std::streambuf& stream, std::string role);

    // Returns where up to `size` more characters go; advance() says how many
    // went there.
    char* room(std::size_t size) {
        if (used_ + size > capacity_ || used_ >= piece_size) room_make(size);
        return data_.get() + used_;
    }
    // Takes the characters from the last room() up to `end`.
    void advance(const char* end) {
        used_ = static_cast<std::size_t>(end - data_.get());
    }
    // Adds `text`.
    void append(std::string_view text);
    // Hands everything held to the stream. Throws conversion_error when the
    // stream takes less.
    void flush();

private:
    static constexpr std::size_t piece_size = 1 << 18;

    // Hands over what is held, and grows the buffer for `size` characters.
    void room_make(std::size_t size);

    std::streambuf& stream_;
    std::string role_;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

}  // namespace lumdat
