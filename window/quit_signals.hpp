// The signals that ask the program to end, delivered as a Qt signal.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace lumdat {

// Makes a pipe as pipe2(2) does: fills `ends` (reading, writing) and
// returns 0, or returns -1 with errno set.
using pipe_maker = int (*)(int ends[2]);

// Makes the pipe quit_signals uses: both ends close on exec and never block.
int pipe_open(int ends[2]);

// Catches SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl-C)
// while it lives and hands each to the thread that made it as received().
// The handler only writes the signal's number to a pipe; the rest happens
// in the event loop. One at a time in a program.
class quit_signals final : public QObject {
    Q_OBJECT

public:
    // Makes the pipe with `make` and installs the handlers; throws
    // std::system_error, installing nothing, when no pipe can be made.
    explicit quit_signals(QObject* parent = nullptr,
                          pipe_maker make = pipe_open);
    // Puts the earlier handlers back, then closes the pipe once no handler
    // of this one is still running on any thread.
    ~quit_signals() override;

    quit_signals(const quit_signals&) = delete;
    quit_signals& operator=(const quit_signals&) = delete;

signals:
    // `signal_number` arrived.
    void received(int signal_number);

private:
    void pipe_read();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction earlier_[3] = {};
};

}  // namespace lumdat
