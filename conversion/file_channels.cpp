// The run's files: the input it reads and the reports it replaces whole.
#include "file_channels.hpp"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "conversion_error.hpp"

namespace lumdat {
namespace {

// A name in the report's folder, hidden, that no other run will pick.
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

// The folder that holds `path`, as open() takes it.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Writes a folder's entries (the names just moved into it) to the disk.
void folder_sync(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw system_error_make(folder, errno, "cannot sync folder");
    // Some file systems cannot sync a folder and say so; nothing to do then.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int code = errno;
        ::close(fd);
        throw system_error_make(folder, code, "cannot sync folder");
    }
    ::close(fd);
}

}  // namespace

input_channel::input_channel(std::string path) : path_(std::move(path)) {
    if (path_.empty())
        throw conversion_error({}, 0, ENOENT, "no input file given");
    do {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw system_error_make(path_, errno, "cannot open input");
    struct stat identity {};
    if (::fstat(fd_, &identity) != 0 || S_ISDIR(identity.st_mode)) {
        const int code = S_ISDIR(identity.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw system_error_make(path_, code, "cannot read input");
    }
}

input_channel::~input_channel() { ::close(fd_); }

std::streamsize input_channel::xsgetn(char* buffer, std::streamsize count) {
    std::streamsize total = 0;
    while (total < count) {
        const ssize_t got = ::read(fd_, buffer + total,
                                   static_cast<std::size_t>(count - total));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw system_error_make(path_, errno, "cannot read input");
        }
        if (got == 0) break;
        total += got;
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
    if (::stat(path_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            throw system_error_make(path_, EISDIR, "cannot create " + role_);
        replaces_ = true;
        mode_ = existing.st_mode & 07777;
    }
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
    return total;
}

report_channel::int_type report_channel::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

void report_channel::durable_close() {
    if (replaces_ && ::fchmod(fd_, mode_) != 0)
        throw system_error_make(path_, errno, "cannot write " + role_);
    if (::fsync(fd_) != 0)
        throw system_error_make(path_, errno, "cannot write " + role_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw system_error_make(path_, errno, "cannot write " + role_);
}

void report_channel::move_into_place() {
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw system_error_make(path_, errno, "cannot replace " + role_);
    temporary_.clear();
}

void reports_land(std::span<report_channel* const> reports) {
    // All written and closed before any is moved, so that a failure here
    // leaves every earlier report in place, and the moves put a complete
    // set of reports on the disk.
    for (report_channel* report : reports) report->durable_close();
    std::set<std::string> folders;
    for (report_channel* report : reports) {
        report->move_into_place();
        folders.insert(folder_of(report->path_));
    }
    for (const std::string& folder : folders) folder_sync(folder);
}

}  // namespace lumdat
