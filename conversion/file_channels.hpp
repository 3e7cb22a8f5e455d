// The run's files: the input it reads and the reports it replaces whole.
#pragma once

#include <span>
#include <streambuf>
#include <string>

namespace lumdat {

// The input file, read as a stream buffer. Failures throw conversion_error
// naming the path and the system's error text.
class input_channel : public std::streambuf {
public:
    explicit input_channel(std::string path);
    ~input_channel() override;
    input_channel(const input_channel&) = delete;
    input_channel& operator=(const input_channel&) = delete;

protected:
    std::streamsize xsgetn(char* buffer, std::streamsize count) override;
    int_type underflow() override;

private:
    std::string path_;
    int fd_ = -1;
    char single_ = 0;
};

// A report, written to a temporary file beside its path; reports_land moves
// it into place. Until then the file at the path is untouched; destroying a
// report that has not landed removes its temporary.
class report_channel : public std::streambuf {
public:
    // `role` names the report in messages ("std report").
    report_channel(std::string path, std::string role);
    ~report_channel() override;
    report_channel(const report_channel&) = delete;
    report_channel& operator=(const report_channel&) = delete;

    const std::string& path() const noexcept { return path_; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    friend void reports_land(std::span<report_channel* const> reports);

    // Gives the temporary the mode of the report it replaces, writes it to
    // the disk and closes it.
    void durable_close();
    // Moves the closed temporary over the report's path.
    void move_into_place();
    void discard() noexcept;

    std::string path_;
    std::string role_;
    std::string temporary_;
    int fd_ = -1;
    bool replaces_ = false;  // a file stood at the path when the run began
    unsigned mode_ = 0;      // that file's permission bits
};

// Lands a run's reports as one: every temporary is written to the disk and
// closed, then each is moved over its report, then the folders that hold
// them are written to the disk. A failure before the first move leaves every
// earlier report as it was and removes the temporaries. Throws
// conversion_error.
void reports_land(std::span<report_channel* const> reports);

}  // namespace lumdat
