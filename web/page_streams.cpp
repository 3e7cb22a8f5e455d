// The page's input and reports as streams, over the page's two functions
// that hand the bytes over.
#include "web/page_streams.hpp"

#include <cerrno>
#include <cstddef>

#include "conversion/conversion_error.hpp"

// Puts the next at most `room` bytes of the input at `at`; returns how many,
// 0 at its end, or input_unreadable when the browser could not read it.
extern "C" __attribute__((import_module("lumdat_page"),
                          import_name("input_read"))) std::size_t
input_read(char* at, std::size_t room);

// Takes the next `size` bytes of report `output` (a page_output) at `at`:
// the page copies them out before the core goes on.
extern "C" __attribute__((import_module("lumdat_page"),
                          import_name("output_write"))) void
output_write(int output, const char* at, std::size_t size);

namespace lumdat {
namespace {

// input_read's answer when the file could not be read (it changed or went
// away since it was picked).
constexpr std::size_t input_unreadable = static_cast<std::size_t>(-1);

}  // namespace

std::streamsize page_source::xsgetn(char* s, std::streamsize n) {
    std::streamsize got = 0;
    while (got < n) {
        const std::size_t part = input_read(s + got, static_cast<std::size_t>(n - got));
        if (part == input_unreadable) throw system_error_make({}, EIO, system_action::read_input);
        if (part == 0) break;
        got += static_cast<std::streamsize>(part);
    }
    consumed_ += static_cast<double>(got);
    return got;
}

page_source::int_type page_source::underflow() {
    const std::size_t got = input_read(&byte_, 1);
    if (got == input_unreadable) throw system_error_make({}, EIO, system_action::read_input);
    if (got == 0) return traits_type::eof();
    consumed_ += 1;
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
}

page_sink::page_sink(int output) : output_(output) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

std::streamsize page_sink::xsputn(const char* data, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        traits_type::copy(pptr(), data, size);
        pbump(static_cast<int>(size));
        return count;
    }
    sync();
    output_write(output_, data, size);
    return count;
}

page_sink::int_type page_sink::overflow(int_type c) {
    sync();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int page_sink::sync() {
    if (pptr() != pbase())
        output_write(output_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return 0;
}

}  // namespace lumdat
