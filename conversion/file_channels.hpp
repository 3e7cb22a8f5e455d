// The run's files: the input it reads and the reports it replaces whole.
#pragma once

#include <memory>
#include <streambuf>
#include <string>
#include <sys/stat.h>

namespace lumdat {

// The input file, read as a stream buffer. Failures throw conversion_error
// naming the path and the system's error text.
class input_channel : public std::streambuf {
public:
    explicit input_channel(std::string path);
    ~input_channel() override;
    input_channel(const input_channel&) = delete;
    input_channel& operator=(const input_channel&) = delete;

    // Returns the identity (device and inode) of the open file.
    const struct stat& identity() const noexcept { return identity_; }

    // Returns a second reading of the same open file, from its start and
    // independent of this one; null when the input is not a regular file
    // (a pipe, say), which can be read only once.
    std::unique_ptr<input_channel> reading_again() const;

protected:
    std::streamsize xsgetn(char* buffer, std::streamsize count) override;
    int_type underflow() override;

private:
    input_channel(const std::string& path, int fd, const struct stat& identity);

    std::string path_;
    int fd_ = -1;
    struct stat identity_ {};
    off_t offset_ = 0;  // where the next read starts
    char single_ = 0;
};

// A report, written to a temporary file beside its path and moved into place
// by commit(). Until then the file at the path is untouched; destroying an
// uncommitted channel removes the temporary.
class report_channel : public std::streambuf {
public:
    // `role` names the report in messages ("std report").
    report_channel(std::string path, std::string role);
    ~report_channel() override;
    report_channel(const report_channel&) = delete;
    report_channel& operator=(const report_channel&) = delete;

    // Closes the temporary and moves it over the report's path.
    void commit();

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    void discard() noexcept;
    void writeback_start() noexcept;

    std::string path_;
    std::string role_;
    std::string temporary_;
    int fd_ = -1;
    off_t written_ = 0;          // bytes written to the temporary
    off_t writeback_started_ = 0; // bytes handed to the disk so far
};

}  // namespace lumdat
