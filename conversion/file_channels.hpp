// The run's files: the input it reads and the reports it replaces whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <span>
#include <streambuf>
#include <string>

#include "conversion/failure.hpp"

namespace lumdat {

// The input file, read as a stream buffer; or, with a role, an output read
// to be added to (a table of minima), which must be a regular file: it is
// opened without waiting for a FIFO's writer, and a FIFO, a device or a
// socket is refused (not_regular_file). Failures throw conversion_error
// naming the path and the system's error text.
class input_channel : public std::streambuf {
public:
    explicit input_channel(std::string path, output_role role = output_role::none);
    ~input_channel() override;
    input_channel(const input_channel&) = delete;
    input_channel& operator=(const input_channel&) = delete;

    // Returns the file's size in bytes when it was opened (0 for one that
    // is not a regular file).
    std::uint64_t size() const noexcept { return size_; }

protected:
    std::streamsize xsgetn(char* buffer, std::streamsize count) override;
    int_type underflow() override;

private:
    system_action read_action() const {
        return role_ == output_role::none ? system_action::read_input : system_action::read_output;
    }
    std::string path_;
    output_role role_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    char single_ = 0;
};

// Returns true when `a` and `b` name one file: the same inode where both
// exist (through any symbolic links), else the same absolute path once "."
// and ".." are resolved.
bool is_same_file(const std::string& a, const std::string& b);

// Refuses, before anything is written, a report that cannot be made at
// `path` (or where a symbolic link there leads): a folder, a FIFO, a device
// or a socket, a link that leads nowhere, or an existing file the user may
// not write (one with no write permission bit counts as such for every
// user). Throws conversion_error; `role` names the report.
void report_target_check(const std::string& path, output_role role);

// Refuses a report whose path names anything, even a link to nowhere:
// throws conversion_error with EEXIST, "the std report exists".
void report_absent_check(const std::string& path, output_role role);

// A report, written to an unnamed file in its folder (a hidden temporary
// beside its path where the file system has no unnamed files); reports_land
// moves it into place. Until then the file at the path is untouched;
// destroying a report that has not landed removes its temporary. A report
// whose path is a symbolic link is written where the chain of links ends,
// once followed when the channel is made: the temporary is made in that
// file's folder and lands there, and the link stays; messages name `path`.
class report_channel : public std::streambuf {
public:
    // `role` says which report it is. With
    // `keep_existing`, landing never replaces a file: one that appeared at
    // the path meanwhile stops it, as report_absent_check would have.
    report_channel(std::string path, output_role role, bool keep_existing = false);
    ~report_channel() override;
    report_channel(const report_channel&) = delete;
    report_channel& operator=(const report_channel&) = delete;

    const std::string& path() const noexcept { return path_; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    friend void reports_land(std::span<report_channel* const> reports);

    // How the report came to its path while landing.
    enum class placing { none, exchanged, created, renamed };

    // Gives the file the mode of the report it replaces and writes it to
    // the disk.
    void durable_write();
    // Gives an unnamed file its temporary name, and closes it.
    void name_give();
    // Moves the named temporary to the report's path; with `exchange`, the
    // report it replaces stays under the temporary's name. `exchange` is
    // cleared when the file system refuses exchanges.
    void move_into_place(bool& exchange);
    // Undoes move_into_place; returns what it could not undo (the earlier
    // report kept under its temporary name, or the new one left in place),
    // or nothing.
    std::optional<leftover> put_back() noexcept;
    void discard() noexcept;

    std::string path_;       // as given, for messages
    std::string target_;     // where the links at `path_` lead: the file written
    output_role role_;
    std::string temporary_;  // empty while the file has no name
    int fd_ = -1;
    bool keep_existing_ = false;
    bool replaces_ = false;  // a file stood at the path when the run began
    unsigned mode_ = 0;      // that file's permission bits
    placing placed_ = placing::none;
};

// Writes `text` to `path` as a run writes a report of role `role`: to a
// temporary beside it, made durable and moved into place only once whole,
// never over a write-protected file (nor, with `keep_existing`, over any).
// Throws conversion_error.
void text_land(const std::string& path, std::string_view text, output_role role,
               bool keep_existing = false);

// The most bytes text_read reads of a file: 64 MiB, some 480,000 minima
// of a table of minima (a line is about 140 bytes).
inline constexpr std::uint64_t text_read_limit = std::uint64_t{64} << 20;

// Reads the whole file at `path`, of role `role` (such as a table of minima
// a run adds to); none when there is no file there. Throws conversion_error
// when it cannot be read, is not a regular file (input_channel), or holds
// more than `limit` bytes (file_too_large), when opened or as it is read.
std::optional<std::string> text_read(const std::string& path, output_role role,
                                     std::uint64_t limit = text_read_limit);

// Lands a run's reports as one: every file is written to the disk and
// named, then each is exchanged with the report it replaces (or moved to
// its path), and only when all are in place are the earlier reports removed
// and the folders written to the disk. A failure before all are in place
// puts every earlier report back, byte for byte, and removes the
// temporaries. Throws conversion_error.
void reports_land(std::span<report_channel* const> reports);

// The steps of making and landing a report at which tests make the file
// layer fail.
enum class file_step {
    unnamed_create,  // opening an unnamed file in the report's folder
    sync,            // giving the file its mode and writing it to the disk
    link,            // naming the unnamed file
    exchange,        // exchanging it with the report it replaces
    rename,          // moving it to a path where no report stands
    put_back,        // undoing an exchange or a move after a failure
    remove,          // removing an earlier report once all are in place
    folder_sync,     // writing a folder to the disk
};

// Called before each step with the report's path (the folder's for
// folder_sync); returns 0 to let the step go on, or the error number the
// step fails with.
using file_fault = std::function<int(file_step step, const std::string& path)>;

// Makes the file layer call `fault` before each step, for tests; an empty
// function ends that.
void file_fault_set(file_fault fault);

}  // namespace lumdat
