// The run's files: the input it reads and the reports it replaces whole.
#include "file_channels.hpp"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "conversion_error.hpp"

namespace lumdat {
namespace {

// A name in the report's directory, hidden, that no other run will pick.
std::string temporary_name_make(const std::string& path) {
    static std::mt19937_64 generator{std::random_device{}()};
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix(8, ' ');
    for (char& c : suffix) c = letters[generator() % (sizeof letters - 1)];
    return path.substr(0, name_start) + "." + path.substr(name_start) +
           ".tmp-" + suffix;
}

// A report is handed to the disk in steps of this size while it is being
// written. Replacing an earlier report by rename makes the file system
// write the new one out first; done as the run goes, that leaves little for
// the end to wait for.
constexpr off_t writeback_step = off_t{2} << 20;

}  // namespace

input_channel::input_channel(std::string path) : path_(std::move(path)) {
    if (path_.empty())
        throw conversion_error({}, 0, ENOENT, "no input file given");
    do {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw system_error_make(path_, errno, "cannot open input");
    if (::fstat(fd_, &identity_) != 0 || S_ISDIR(identity_.st_mode)) {
        const int code = S_ISDIR(identity_.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw system_error_make(path_, code, "cannot read input");
    }
}

input_channel::input_channel(const std::string& path, int fd,
                             const struct stat& identity)
    : path_(path), fd_(fd), identity_(identity) {}

input_channel::~input_channel() {
    if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<input_channel> input_channel::reading_again() const {
    if (!S_ISREG(identity_.st_mode)) return nullptr;
    // Each reading keeps its own offset and reads with pread, so the two
    // share nothing but the open file.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw system_error_make(path_, errno, "cannot read input");
    return std::unique_ptr<input_channel>(
        new input_channel(path_, fd, identity_));
}

std::streamsize input_channel::xsgetn(char* buffer, std::streamsize count) {
    std::streamsize total = 0;
    while (total < count) {
        const auto size = static_cast<std::size_t>(count - total);
        const ssize_t got = S_ISREG(identity_.st_mode)
                                ? ::pread(fd_, buffer + total, size, offset_)
                                : ::read(fd_, buffer + total, size);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw system_error_make(path_, errno, "cannot read input");
        }
        if (got == 0) break;
        total += got;
        offset_ += got;
    }
    return total;
}

input_channel::int_type input_channel::underflow() {
    if (xsgetn(&single_, 1) != 1) return traits_type::eof();
    setg(&single_, &single_, &single_ + 1);
    return traits_type::to_int_type(single_);
}

report_channel::report_channel(std::string path, std::string role)
    : path_(std::move(path)), role_(std::move(role)) {
    if (path_.empty())
        throw conversion_error({}, 0, ENOENT,
                               "no file name given for the " + role_);
    struct stat existing {};
    if (::stat(path_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        throw system_error_make(path_, EISDIR, "cannot create " + role_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporary_name_make(path_);
        fd_ = ::open(temporary_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
        if (errno != EEXIST && errno != EINTR) break;
    }
    const int code = errno;
    temporary_.clear();
    throw system_error_make(path_, code, "cannot create " + role_);
}

report_channel::~report_channel() { discard(); }

void report_channel::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::streamsize report_channel::xsputn(const char* data,
                                       std::streamsize count) {
    std::streamsize total = 0;
    while (total < count) {
        const ssize_t put = ::write(fd_, data + total,
                                    static_cast<std::size_t>(count - total));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw system_error_make(path_, errno, "cannot write " + role_);
        }
        total += put;
    }
    written_ += total;
    if (written_ - writeback_started_ >= writeback_step) writeback_start();
    return total;
}

void report_channel::writeback_start() noexcept {
#ifdef __linux__
    // Only a request to start writing; whether and when the data reaches
    // the disk is the file system's business, as for any write.
    ::sync_file_range(fd_, writeback_started_, written_ - writeback_started_,
                      SYNC_FILE_RANGE_WRITE);
#endif
    writeback_started_ = written_;
}

report_channel::int_type report_channel::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

void report_channel::commit() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int code = errno;
        discard();
        throw system_error_make(path_, code, "cannot write " + role_);
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int code = errno;
        discard();
        throw system_error_make(path_, code, "cannot replace " + role_);
    }
    temporary_.clear();
}

}  // namespace lumdat
