// The signals that ask the program to end, delivered as a Qt signal.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace lumdat {

// Catches SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl-C)
// while it lives and hands each to the thread that made it as received().
// The handler only writes the signal's number to a pipe; the rest happens
// in the event loop. One at a time in a program.
class quit_signals final : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; the earlier ones come back on destruction.
    explicit quit_signals(QObject* parent = nullptr);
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
