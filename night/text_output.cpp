// Text on its way to an unbuffered stream, handed over in large pieces.
#include "text_output.hpp"

#include <cerrno>
#include <cstring>

#include "conversion_error.hpp"

namespace lumdat {

// The buffer holds twice piece_size, so while fewer than piece_size characters are held, room()
// can hand out up to another piece_size without flushing or growing.
text_output::text_output(std::streambuf& stream, std::string role)
    : stream_(stream),
      role_(std::move(role)),
      data_(std::make_unique_for_overwrite<char[]>(2 * piece_size)),
      capacity_(2 * piece_size) {}

void text_output::room_make(std::size_t size) {
    // Flushing first leaves used_ at 0, so replacing the buffer loses nothing, and a grown buffer
    // is kept for later calls.
    flush();
    if (size > capacity_) {
        data_ = std::make_unique_for_overwrite<char[]>(size);
        capacity_ = size;
    }
}

void text_output::append(std::string_view text) {
    char* out = room(text.size());
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    advance(out + text.size());
}

void text_output::flush() {
    if (used_ == 0) return;
    const auto size = static_cast<std::streamsize>(used_);
    // On a short write used_ is not reset, so the held text stays.
    if (stream_.sputn(data_.get(), size) != size)
        throw conversion_error({}, 0, EIO, "cannot write " + role_);
    used_ = 0;
}

}  // namespace lumdat
