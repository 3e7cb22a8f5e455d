// The page's input and reports as streams: the input handed over by the
// page a block at a time, straight into the reader's blocks, and each
// report handed back to the page in pieces as it is written. The core's
// memory holds neither whole.
#pragma once

#include <streambuf>
#include <vector>

namespace lumdat {

// The input, read from the page; tells how far it has been read. A file
// the browser can no longer read (changed or gone since it was picked)
// throws conversion_error.
class page_source : public std::streambuf {
public:
    double consumed() const { return consumed_; }

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    int_type underflow() override;

private:
    double consumed_ = 0;
    char byte_ = 0;
};

// Report `output` (a page_output), handed to the page in pieces of up to
// 256 KiB.
class page_sink : public std::streambuf {
public:
    explicit page_sink(int output);
    page_sink(const page_sink&) = delete;
    page_sink& operator=(const page_sink&) = delete;

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int output_;
    std::vector<char> buffer_ = std::vector<char>(256 << 10);
};

}  // namespace lumdat
