// Splitting of an input stream into lines, without holding whole lines.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>
#include <memory>

namespace lumdat {

// Reads lines from a stream buffer in large blocks. CR LF, LF and a lone CR
// each end a line; a last line without a line end is a line, an empty rest
// after the last line end is not. Only the first `kept` bytes of a line are
// handed out, so a line of any length costs no more memory than that.
class line_reader {
public:
    line_reader(std::streambuf& input, std::size_t kept,
                std::size_t block_size = 1 << 16);

    // Sets `line` to the start of the next line and returns true, or returns
    // false at the end of the input. `line` stays valid until the next call.
    bool next(std::string_view& line);

private:
    bool block_fill();
    void carry_append(const char* first, const char* last);

    std::streambuf& input_;
    std::size_t kept_;
    std::unique_ptr<char[]> block_;  // not zero-filled: only read bytes are used
    std::size_t block_size_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool line_feed_skip_ = false;  // a CR ended the last block
    std::string carry_;            // a line's start from an earlier block
};

}  // namespace lumdat
