// The run's files: the input it reads and the reports it replaces whole.
#include "conversion/file_channels.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "conversion/conversion_error.hpp"

namespace lumdat {
namespace {

// The hook tests set with file_fault_set; empty in a real run.
file_fault& fault_hook() {
    static file_fault hook;
    return hook;
}

// The error number a test makes `step` fail with, or 0.
int fault_at(file_step step, const std::string& path) {
    const file_fault& hook = fault_hook();
    return hook ? hook(step, path) : 0;
}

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

// Moves `count` bytes by calls of `move(done)`, a read or a write of what is
// left after `done` bytes, again where a signal interrupted one; stops early
// where one moves nothing (the input's end). Returns the bytes moved, or -1
// with errno set.
template <typename mover>
std::streamsize all_moved(std::streamsize count, mover move) {
    std::streamsize total = 0;
    while (total < count) {
        const ssize_t moved = move(total);
        if (moved < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (moved == 0) break;
        total += moved;
    }
    return total;
}

// Writes a folder's entries (the names just moved into it) to the disk.
void folder_sync(const std::string& folder) {
    if (const int code = fault_at(file_step::folder_sync, folder))
        throw system_error_make(folder, code, system_action::sync_folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw system_error_make(folder, errno, system_action::sync_folder);
    // Some file systems cannot sync a folder and say so; nothing to do then.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        const int code = errno;
        ::close(fd);
        throw system_error_make(folder, code, system_action::sync_folder);
    }
    ::close(fd);
}

// What a file that is not a regular one is, as a not_regular_file failure
// names it.
const char* file_type_key(mode_t mode) {
    if (S_ISFIFO(mode)) return "fifo";
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISSOCK(mode)) return "socket";
    return "";
}

// The refusal of `path`, of role `role`, a file of mode `mode` that is not a
// regular one.
conversion_error not_regular_error(const std::string& path, output_role role, mode_t mode) {
    failure why;
    why.kind = failure_kind::not_regular_file;
    why.role = role;
    why.part = file_type_key(mode);
    return conversion_error(path, 0, std::move(why));
}

// The refusal of `path`, of role `role`, past `limit` bytes.
conversion_error too_large_error(const std::string& path, output_role role,
                                 std::uint64_t limit) {
    failure why;
    why.kind = failure_kind::file_too_large;
    why.role = role;
    why.code = EFBIG;
    why.limit = static_cast<std::int64_t>(limit);
    return conversion_error(path, 0, std::move(why));
}

// The file `path` leads to: `path` itself, or where the chain of symbolic
// links at its end ends (a relative link's target is read from the link's
// folder). Throws conversion_error, naming `path`, for a chain that ends at
// no file (which a report would otherwise create wherever it points) or
// that loops.
std::string link_target_follow(const std::string& path, output_role role) {
    // As many links as the system follows in one path.
    constexpr int most_links = 40;
    std::string target = path;
    for (int links = 0;; ++links) {
        struct stat entry {};
        if (::lstat(target.c_str(), &entry) != 0) {
            if (links == 0 || errno != ENOENT) return target;  // told by the steps after
            failure why;
            why.kind = failure_kind::link_dangling;
            why.role = role;
            why.code = ENOENT;
            why.text = target;
            throw conversion_error(path, 0, std::move(why));
        }
        if (!S_ISLNK(entry.st_mode)) return target;
        if (links == most_links) throw system_error_make(path, ELOOP, system_action::create, role);
        std::error_code error;
        const std::string next = std::filesystem::read_symlink(target, error).string();
        if (error) throw system_error_make(path, error.value(), system_action::create, role);
        const std::size_t slash = target.rfind('/');
        target = next.starts_with('/') || slash == std::string::npos
                     ? next
                     : target.substr(0, slash + 1) + next;
    }
}

// The file a report at `path` is written to (link_target_follow), once
// report_target_check's refusals are passed.
std::string report_target_find(const std::string& path, output_role role) {
    std::string target = link_target_follow(path, role);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return target;
    if (S_ISDIR(existing.st_mode))
        throw system_error_make(path, EISDIR, system_action::create, role);
    // A report replaces a file whole: never a FIFO or a device, which the
    // user's other programs hold by their names.
    if (!S_ISREG(existing.st_mode)) throw not_regular_error(path, role, existing.st_mode);
    // The superuser may write any file: a report without a write bit is
    // protected from it too.
    const bool is_protected =
        (existing.st_mode & 0222) == 0 ||
        (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM));
    if (is_protected)
        throw output_error_make(path, failure_kind::report_write_protected, role, EACCES);
    return target;
}

}  // namespace

bool is_same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    const bool a_exists = ::stat(a.c_str(), &sa) == 0;
    const bool b_exists = ::stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (a_exists != b_exists) return false;
    namespace fs = std::filesystem;
    std::error_code ignored;
    auto normal = [&](const std::string& p) {
        fs::path full = fs::weakly_canonical(fs::absolute(p, ignored), ignored);
        if (full.empty()) full = fs::absolute(p, ignored).lexically_normal();
        return full;
    };
    return normal(a) == normal(b);
}

input_channel::input_channel(std::string path, output_role role)
    : path_(std::move(path)), role_(role) {
    if (path_.empty())
        throw output_error_make({}, failure_kind::input_missing, output_role::none, ENOENT);
    // An output to be added to is opened without waiting: a FIFO with no
    // writer would hold the run forever, before it is refused below.
    const bool is_output = role_ != output_role::none;
    do {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | (is_output ? O_NONBLOCK : 0));
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw system_error_make(path_, errno,
                                role_ == output_role::none ? system_action::open_input
                                                           : system_action::read_output,
                                role_);
    struct stat identity {};
    if (::fstat(fd_, &identity) != 0 || S_ISDIR(identity.st_mode)) {
        const int code = S_ISDIR(identity.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw system_error_make(path_, code, read_action(), role_);
    }
    if (S_ISREG(identity.st_mode)) size_ = static_cast<std::uint64_t>(identity.st_size);
    if (!is_output) return;
    // Only a regular file is read to be added to, and replaced: a device
    // such as /dev/zero never ends.
    if (!S_ISREG(identity.st_mode)) {
        ::close(fd_);
        throw not_regular_error(path_, role_, identity.st_mode);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd_);
        throw system_error_make(path_, code, read_action(), role_);
    }
}

input_channel::~input_channel() { ::close(fd_); }

std::streamsize input_channel::xsgetn(char* buffer, std::streamsize count) {
    const std::streamsize total = all_moved(count, [&](std::streamsize done) {
        return ::read(fd_, buffer + done, static_cast<std::size_t>(count - done));
    });
    if (total < 0) throw system_error_make(path_, errno, read_action(), role_);
    return total;
}

input_channel::int_type input_channel::underflow() {
    if (xsgetn(&single_, 1) != 1) return traits_type::eof();
    setg(&single_, &single_, &single_ + 1);
    return traits_type::to_int_type(single_);
}

void report_target_check(const std::string& path, output_role role) {
    report_target_find(path, role);
}

void report_absent_check(const std::string& path, output_role role) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0)
        throw output_error_make(path, failure_kind::output_exists, role, EEXIST);
}

report_channel::report_channel(std::string path, output_role role, bool keep_existing)
    : path_(std::move(path)), role_(role), keep_existing_(keep_existing) {
    if (path_.empty())
        throw output_error_make({}, failure_kind::output_name_missing, role_, ENOENT);
    // Followed once: every step after works on the file the links lead to,
    // in its folder.
    target_ = report_target_find(path_, role_);
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        replaces_ = true;
        mode_ = existing.st_mode & 07777;
    }
    // A report that is there is written anew, not created.
    const system_action making = replaces_ ? system_action::write : system_action::create;
    // An unnamed file vanishes with the process, however it ends; it gets
    // a name only when the reports land.
    int code = fault_at(file_step::unnamed_create, path_);
    if (code == 0) {
        do {
            fd_ = ::open(folder_of(target_).c_str(),
                         O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ >= 0) return;
        code = errno;
    }
    // File systems without unnamed files refuse them in one of these ways.
    if (code != EOPNOTSUPP && code != EISDIR && code != EINVAL)
        throw system_error_make(path_, code, making, role_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = temporary_name_make(target_);
        fd_ = ::open(temporary_.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) return;
        if (errno != EEXIST && errno != EINTR) break;
    }
    code = errno;
    temporary_.clear();
    throw system_error_make(path_, code, making, role_);
}

report_channel::~report_channel() { discard(); }

void report_channel::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Once moved, the temporary's name is gone or holds an earlier report.
    if (!temporary_.empty() && placed_ == placing::none)
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::streamsize report_channel::xsputn(const char* data,
                                       std::streamsize count) {
    const std::streamsize total = all_moved(count, [&](std::streamsize done) {
        return ::write(fd_, data + done, static_cast<std::size_t>(count - done));
    });
    if (total < 0) throw system_error_make(path_, errno, system_action::write, role_);
    return total;
}

report_channel::int_type report_channel::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

void report_channel::durable_write() {
    int code = fault_at(file_step::sync, path_);
    if (code == 0 && replaces_ && ::fchmod(fd_, mode_) != 0) code = errno;
    if (code == 0 && ::fsync(fd_) != 0) code = errno;
    if (code != 0) throw system_error_make(path_, code, system_action::write, role_);
}

void report_channel::name_give() {
    if (temporary_.empty()) {
        const std::string file = "/proc/self/fd/" + std::to_string(fd_);
        int code = EEXIST;
        for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
            std::string name = temporary_name_make(target_);
            code = fault_at(file_step::link, path_);
            if (code != 0) break;
            if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = std::move(name);
                break;
            }
            code = errno;
            // Without /proc, only a privileged process can name the file.
            if (code == ENOENT &&
                ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                temporary_ = std::move(name);
                break;
            }
        }
        if (temporary_.empty())
            throw system_error_make(path_, code, system_action::replace, role_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw system_error_make(path_, errno, system_action::write, role_);
}

void report_channel::move_into_place(bool& exchange) {
    const char* from = temporary_.c_str();
    const char* to = target_.c_str();
    int code = 0;
    if (keep_existing_) {
        // Never onto a file: a rename that refuses to replace, or, where
        // the file system has none, a link, which never replaces either.
        code = fault_at(file_step::rename, path_);
        if (code == 0 && ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
            placed_ = placing::created;
            temporary_.clear();
            return;
        }
        if (code == 0) code = errno;
        if (code == EINVAL || code == ENOSYS) {
            code = 0;
            if (::link(from, to) == 0) {
                ::unlink(from);
                placed_ = placing::created;
                temporary_.clear();
                return;
            }
            code = errno;
        }
        if (code == EEXIST)
            throw output_error_make(path_, failure_kind::output_exists, role_, EEXIST);
        throw system_error_make(path_, code, system_action::create, role_);
    }
    if (exchange) {
        // Exchanged, an earlier report stays under the temporary's name
        // until every report is in place. A report made or removed by
        // someone else since the run began changes the way once.
        bool is_there = replaces_;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const file_step step =
                is_there ? file_step::exchange : file_step::rename;
            code = fault_at(step, path_);
            if (code == 0 &&
                ::renameat2(AT_FDCWD, from, AT_FDCWD, to,
                            is_there ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
                placed_ = is_there ? placing::exchanged : placing::created;
                if (!is_there) temporary_.clear();
                return;
            }
            if (code == 0) code = errno;
            if (code != (is_there ? ENOENT : EEXIST)) break;
            is_there = !is_there;
        }
        if (code != EINVAL && code != ENOSYS)
            throw system_error_make(path_, code, system_action::replace, role_);
        exchange = false;
    }
    code = fault_at(file_step::rename, path_);
    if (code == 0 && ::rename(from, to) == 0) {
        placed_ = placing::renamed;
        temporary_.clear();
        return;
    }
    throw system_error_make(path_, code != 0 ? code : errno, system_action::replace,
                            role_);
}

std::optional<leftover> report_channel::put_back() noexcept {
    const placing placed = std::exchange(placed_, placing::none);
    if (placed == placing::none) return std::nullopt;
    // A plain rename has already removed the report it replaced.
    if (placed == placing::renamed && replaces_) return std::nullopt;
    int code = fault_at(file_step::put_back, path_);
    if (placed == placing::exchanged) {
        // Moving the earlier report back also drops the new one.
        if (code == 0 && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
            temporary_.clear();
            return std::nullopt;
        }
        leftover kept{role_, true, std::move(temporary_)};
        temporary_.clear();
        return kept;
    }
    if (code == 0 && ::unlink(target_.c_str()) == 0) return std::nullopt;
    return leftover{role_, false, path_};
}

void reports_land(std::span<report_channel* const> reports) {
    // All written to the disk and named before any is moved, so that a
    // failure here leaves every earlier report in place, and the moves put a
    // complete set of reports on the disk.
    for (report_channel* report : reports) report->durable_write();
    for (report_channel* report : reports) report->name_give();
    bool exchange = true;
    std::size_t moved = 0;
    try {
        for (; moved < reports.size(); ++moved)
            reports[moved]->move_into_place(exchange);
    } catch (const conversion_error& e) {
        failure why = e.why();
        for (std::size_t i = moved; i-- > 0;)
            if (std::optional<leftover> kept = reports[i]->put_back())
                why.leftovers.push_back(std::move(*kept));
        if (why.leftovers.empty()) throw;
        throw conversion_error(e.path(), e.line(), std::move(why));
    }

    // Every report is in place: the earlier ones can go.
    std::string unremoved_path;
    failure unremoved;
    std::set<std::string> folders;
    for (report_channel* report : reports) {
        folders.insert(folder_of(report->target_));
        if (report->placed_ != report_channel::placing::exchanged) continue;
        int code = fault_at(file_step::remove, report->path_);
        if (code == 0 && ::unlink(report->temporary_.c_str()) != 0) code = errno;
        if (code != 0 && unremoved.code == 0) {
            unremoved_path = report->path_;
            unremoved.kind = failure_kind::earlier_report_unremoved;
            unremoved.code = code;
            unremoved.leftovers.push_back({report->role_, true, report->temporary_});
        }
        report->temporary_.clear();
    }
    for (const std::string& folder : folders) folder_sync(folder);
    if (unremoved.code != 0) throw conversion_error(unremoved_path, 0, std::move(unremoved));
}

void text_land(const std::string& path, std::string_view text, output_role role,
               bool keep_existing) {
    if (keep_existing) report_absent_check(path, role);
    report_target_check(path, role);
    report_channel channel(path, role, keep_existing);
    const auto size = static_cast<std::streamsize>(text.size());
    if (channel.sputn(text.data(), size) != size)
        throw output_error_make(path, failure_kind::output_short, role, EIO);
    report_channel* const landing[] = {&channel};
    reports_land(landing);
}

std::optional<std::string> text_read(const std::string& path, output_role role,
                                     std::uint64_t limit) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0 && errno == ENOENT) return std::nullopt;
    input_channel in(path, role);
    if (in.size() > limit) throw too_large_error(path, role, limit);
    std::string text;
    char block[1 << 16];
    // A file that grows while it is read stops at the limit as well.
    for (std::streamsize got; (got = in.sgetn(block, sizeof block)) > 0;) {
        if (text.size() + static_cast<std::uint64_t>(got) > limit)
            throw too_large_error(path, role, limit);
        text.append(block, static_cast<std::size_t>(got));
    }
    return text;
}

void file_fault_set(file_fault fault) { fault_hook() = std::move(fault); }

}  // namespace lumdat
