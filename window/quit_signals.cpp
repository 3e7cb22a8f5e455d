// The signals that ask the program to end, delivered as a Qt signal.
#include "window/quit_signals.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace lumdat {
namespace {

constexpr int caught[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's writing end, for the handler; -1 while none is installed.
std::atomic<int> write_end{-1};
// Handlers running now, on whatever thread: a handler that has read
// write_end may still write to it, so the pipe is closed only once none is.
std::atomic<int> handlers_running{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only what is safe in a handler: lock-free atomics and one write, errno
// kept. The writing end does not block: with the pipe full the program has
// plenty to act on.
extern "C" void signal_note(int signal_number) {
    const int saved = errno;
    handlers_running.fetch_add(1);
    const int fd = write_end.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal_number);
        const ssize_t put = ::write(fd, &number, 1);
        static_cast<void>(put);
    }
    handlers_running.fetch_sub(1);
    errno = saved;
}

}  // namespace

int pipe_open(int ends[2]) { return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK); }

quit_signals::quit_signals(QObject* parent, pipe_maker make)
    : QObject(parent) {
    if (write_end.load() >= 0)
        throw std::logic_error("quit_signals: one at a time");
    if (make(pipe_) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "cannot watch for quit signals");
    write_end.store(pipe_[1]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this,
            &quit_signals::pipe_read);
    struct sigaction action {};
    action.sa_handler = signal_note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(caught); ++i)
        ::sigaction(caught[i], &action, &earlier_[i]);
}

quit_signals::~quit_signals() {
    for (std::size_t i = 0; i < std::size(caught); ++i)
        ::sigaction(caught[i], &earlier_[i], nullptr);
    // A handler already running elsewhere outlives its uninstalling: once
    // the writing end is withdrawn and every such handler is done, nothing
    // can write to the pipe, and only then may its number be reused.
    write_end.store(-1);
    while (handlers_running.load() != 0) ::sched_yield();
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void quit_signals::pipe_read() {
    unsigned char numbers[16];
    ssize_t got;
    while ((got = ::read(pipe_[0], numbers, sizeof numbers)) > 0 ||
           (got < 0 && errno == EINTR))
        for (ssize_t i = 0; i < got; ++i) emit received(numbers[i]);
}

}  // namespace lumdat
