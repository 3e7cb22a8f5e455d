// The lines of one report on their way to its stream.
#pragma once

#include <cerrno>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "conversion/conversion_error.hpp"
#include "conversion/report_lines.hpp"

namespace lumdat {

// A report's text written straight into a buffer and handed to its stream
// in pieces of 64 KiB: a report's stream makes one system call per piece it
// is given.
class report_buffer {
public:
    report_buffer(std::streambuf& stream, output_role role)
        : stream_(stream),
          role_(role),
          data_(std::make_unique_for_overwrite<char[]>(flush_size + line_room)),
          capacity_(flush_size + line_room) {}

    // Adds the line `write` (std_line_write or vsnet_line_write) makes of
    // `numbers` with `texts`, and its line end.
    template <auto write>
    void line_add(const report_numbers& numbers, const line_texts& texts) {
        char* out = room(texts.line_room + 2);
        out = write(out, numbers, texts);
        *out++ = '\r';
        *out++ = '\n';
        advance(out);
    }

    // Returns where up to `size` more characters go; advance() says how
    // many went there.
    char* room(std::size_t size) {
        if (used_ + size > capacity_) {
            flush();
            if (size > capacity_) {
                data_ = std::make_unique_for_overwrite<char[]>(size);
                capacity_ = size;
            }
        }
        return data_.get() + used_;
    }

    // Takes the characters from the last room() up to `end`.
    void advance(const char* end) {
        used_ = static_cast<std::size_t>(end - data_.get());
        if (used_ >= flush_size) flush();
    }

    // Adds `text`.
    void append(std::string_view text) {
        char* out = room(text.size());
        text.copy(out, text.size());
        advance(out + text.size());
    }

    // Hands what is held to the stream; a plain stream that takes less has
    // failed.
    void flush() {
        if (used_ == 0) return;
        const auto size = static_cast<std::streamsize>(used_);
        if (stream_.sputn(data_.get(), size) != size)
            throw output_error_make({}, failure_kind::output_short, role_, EIO);
        used_ = 0;
    }

private:
    static constexpr std::size_t flush_size = 1 << 16;
    // Room for one usual line past flush_size; a longer one grows the buffer.
    static constexpr std::size_t line_room = 1 << 10;

    std::streambuf& stream_;
    output_role role_;
    std::unique_ptr<char[]> data_;  // not zero-filled: only written parts are read
    std::size_t capacity_;
    std::size_t used_ = 0;
};

}  // namespace lumdat
