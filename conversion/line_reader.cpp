// Splitting of an input stream into lines, without holding whole lines.
#include "conversion/line_reader.hpp"

#include <cstring>

namespace lumdat {

line_reader::line_reader(std::streambuf& input, std::size_t kept,
                         std::size_t block_size)
    : input_(input), kept_(kept), block_(std::make_unique_for_overwrite<char[]>(block_size)),
      block_size_(block_size) {
    // Reserving `kept` up front means carry_append, which never lets carry_ pass kept_ bytes,
    // never reallocates, so a line of any length costs at most this much.
    carry_.reserve(kept);
}

bool line_reader::block_fill() {
    // A short read does not end the input. Only a read of nothing does, and then block_fill
    // returns false and next treats it as the end.
    const std::streamsize got = input_.sgetn(
        block_.get(), static_cast<std::streamsize>(block_size_));
    position_ = 0;
    end_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    return end_ != 0;
}

void line_reader::carry_append(const char* first, const char* last) {
    // carry_ never exceeds kept_, so this cannot underflow. For example, with kept 40, 35 held and
    // a 10-byte piece, 5 bytes are appended.
    const std::size_t room = kept_ - carry_.size();
    const std::size_t size = static_cast<std::size_t>(last - first);
    carry_.append(first, size < room ? size : room);
}

bool line_reader::next(std::string_view& line) {
    bool carried = false;  // the line began in an earlier block
    // Clearing here is why a `line` pointing into carry_ stays valid only until the next call.
    carry_.clear();
    for (;;) {
        if (position_ == end_ && !block_fill()) {
            // An empty rest after the last line end is not a line.
            if (!carried) return false;
            line = carry_;
            return true;
        }
        const char* const data = block_.get();
        if (line_feed_skip_) {
            // The CR that ended the previous block was the first half of a
            // CR LF.
            line_feed_skip_ = false;
            // If that LF was the block's last byte, the block is used up and the loop refills.
            if (data[position_] == '\n' && ++position_ == end_) continue;
        }
        const char* first = data + position_;
        const char* last = data + end_;
        const char* stop = static_cast<const char*>(
            std::memchr(first, '\n', static_cast<std::size_t>(last - first)));
        // The CR search stops at the first LF, so whichever comes first ends the line: in
        // "ab\r\ncd" the CR at 2 wins over the LF at 3.
        const char* cr = static_cast<const char*>(std::memchr(
            first, '\r',
            static_cast<std::size_t>((stop ? stop : last) - first)));
        if (cr) stop = cr;
        if (!stop) {
            carry_append(first, last);
            carried = true;
            position_ = end_;
            continue;
        }
        if (carried) {
            carry_append(first, stop);
            line = carry_;
        } else {
            const std::size_t size = static_cast<std::size_t>(stop - first);
            // A line wholly inside the block is a view into it, uncopied, cut to kept_.
            line = std::string_view(first, size < kept_ ? size : kept_);
        }
        position_ = static_cast<std::size_t>(stop - data) + 1;
        if (*stop == '\r') {
            if (position_ < end_) {
                if (data[position_] == '\n') ++position_;
            } else {
                // A CR ended the block, so whether an LF follows is known only after the next
                // fill.
                line_feed_skip_ = true;
            }
        }
        return true;
    }
}

}  // namespace lumdat
