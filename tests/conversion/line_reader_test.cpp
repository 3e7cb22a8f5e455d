// Tests of splitting the input into lines.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/line_reader.hpp"

namespace lumdat {
namespace {

// Collects every line a line_reader gives for `input`, read in blocks of `block_size` bytes and
// keeping at most `kept` bytes of each line; the long-line test below passes 8 and gets a line cut
// to eight bytes.
std::vector<std::string> lines_read(const std::string& input,
                                    std::size_t block_size,
                                    std::size_t kept = 64) {
    std::stringbuf buffer(input);
    line_reader reader(buffer, kept, block_size);
    std::vector<std::string> lines;
    // Each view is copied into the vector before the next call, so the result does not depend on
    // what the reader later does with its buffer.
    std::string_view line;
    while (reader.next(line)) lines.emplace_back(line);
    return lines;
}

// Lone CR, LF and CR LF each end one line, while LF CR and CR CR LF each count as two, with an
// empty line between them; a last line with no line end is still returned, and empty input gives
// no lines at all.
TEST(LineReader, EveryLineEndConventionAtEveryBlockBoundary) {
    using lines = std::vector<std::string>;
    const struct {
        const char* name;
        std::string input;
        lines expected;
    } cases[] = {
        {"empty input", "", {}},
        {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
        {"LF", "ab\ncd\n", {"ab", "cd"}},
        {"lone CR", "ab\rcd\r", {"ab", "cd"}},
        {"mixed", "ab\r\ncd\nef\rgh", {"ab", "cd", "ef", "gh"}},
        {"last line without line end", "ab\r\ncd", {"ab", "cd"}},
        {"blank lines", "\r\n\r\n", {"", ""}},
        {"LF CR is two line ends", "ab\n\rcd", {"ab", "", "cd"}},
        {"CR CR LF", "ab\r\r\ncd", {"ab", "", "cd"}},
        {"single line end", "\n", {""}},
        {"NUL and 8-bit bytes pass", std::string("a\0\xff\r\n", 5),
         {std::string("a\0\xff", 3)}},
    };
    // Block sizes from one byte up put every line end across a boundary.
    for (std::size_t block : {1u, 2u, 3u, 4u, 5u, 7u, 4096u}) {
        for (const auto& c : cases)
            EXPECT_EQ(lines_read(c.input, block), c.expected)
                << c.name << ", block size " << block;
    }
}

// Ten million bytes span thousands of blocks at either block size; with 8 kept, only the first
// eight bytes come back, and the reader still finds the CR LF after the rest, so "cd" is the third
// line.
TEST(LineReader, KeepsOnlyTheStartOfALongLine) {
    const std::string long_line(10'000'000, 'x');
    for (std::size_t block : {3u, 1u << 16}) {
        const auto lines = lines_read("ab\r\n" + long_line + "\r\ncd", block, 8);
        // Stops the test here if the count is wrong, so lines[1] and lines[2] are never read past
        // the end.
        ASSERT_EQ(lines.size(), 3u) << "block size " << block;
        EXPECT_EQ(lines[0], "ab");
        EXPECT_EQ(lines[1], "xxxxxxxx");
        EXPECT_EQ(lines[2], "cd");
    }
}

}  // namespace
}  // namespace lumdat
