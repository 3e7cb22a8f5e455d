// A conversion run on a pool thread, for the window.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "conversion/conversion_run.hpp"

template <typename T>
class QFutureWatcher;
class QThreadPool;

namespace lumdat {

// How a run on a pool thread ended.
struct run_outcome {
    std::uint64_t lines = 0;  // lines converted, up to the stop when stopped
    // stop_request() came before the run's end; a run that saw it at a
    // progress call replaced nothing.
    bool stopped = false;
    QString error;  // the failure for a reader; empty on success
    // The lines that are not exposures, for a reader; empty when every one
    // is.
    QString other_lines;
};

// Runs one conversion at a time with QtConcurrent, as the window reads its
// folders, on a pool thread of its own: a run never waits for a folder
// reading, nor a reading for a run, whatever the number of cores. The
// worker gets a copy of the request and never touches a widget; a stop is
// the future's cancellation, which the run sees at its next progress call;
// its end comes back to the owner's thread as finish().
class run_job final : public QObject {
    Q_OBJECT

public:
    // Makes an idle job owned by `parent`.
    explicit run_job(QObject* parent = nullptr);
    // Stops a run still going and waits for it.
    ~run_job() override;

    // Starts converting `request` on a pool thread and returns true;
    // returns false and starts nothing while a run is going.
    bool start(run_request request);
    // Returns true from start() until finish() has been delivered.
    bool is_running() const { return running_; }
    // Makes the run stop at its next progress call (within 4096 lines).
    void stop_request();

signals:
    // The run has ended: converted, stopped or failed.
    void finish(const lumdat::run_outcome& outcome);

private:
    void future_finish();

    QThreadPool* pool_;
    QFutureWatcher<void>* watcher_;
    bool running_ = false;
    // Written by the run on its thread; read once its future has finished.
    run_outcome outcome_;
};

}  // namespace lumdat
