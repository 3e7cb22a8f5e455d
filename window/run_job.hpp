// A conversion run on a worker thread, for the window.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "conversion_run.hpp"

class QThread;

namespace lumdat {

// How a run on a worker thread ended.
struct run_outcome {
    std::uint64_t lines = 0;  // lines converted
    bool stopped = false;     // stop_request() stopped it; nothing replaced
    QString error;            // the failure for a reader; empty on success
};

// Runs one conversion at a time on a thread of its own. The worker gets a
// copy of the request and never touches a widget; its end comes back to
// the owner's thread as the queued signal finish().
class run_job final : public QObject {
    Q_OBJECT

public:
    // Makes an idle job owned by `parent`.
    explicit run_job(QObject* parent = nullptr);
    // Stops a run still going and waits for its thread.
    ~run_job() override;

    // Starts converting `request` on a new thread and returns true; returns
    // false and starts nothing while a run is going.
    bool start(run_request request);
    // Returns true from start() until finish() has been delivered.
    bool is_running() const { return thread_ != nullptr; }
    // Makes the run stop at its next progress call (within 4096 lines).
    void stop_request();

signals:
    // The run has ended: converted, stopped or failed.
    void finish(const lumdat::run_outcome& outcome);

private:
    void thread_end(const run_outcome& outcome);

    std::unique_ptr<QThread> thread_;  // while a run goes
    std::atomic<bool> stop_requested_{false};
};

}  // namespace lumdat
