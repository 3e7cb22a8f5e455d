// A conversion run on a worker thread, for the window.
#include "run_job.hpp"

#include <QThread>
#include <exception>
#include <utility>

#include "conversion_error.hpp"
#include "error_text.hpp"

namespace lumdat {
namespace {

// Converts `request`, stopping when `stop` is set, and says how it ended.
// Runs on the worker thread.
run_outcome run_perform(const run_request& request,
                        const std::atomic<bool>& stop) {
    run_outcome outcome;
    try {
        const run_result result =
            conversion_run(request, [&stop](std::uint64_t) {
                return !stop.load(std::memory_order_relaxed);
            });
        outcome.lines = result.lines;
        outcome.stopped = result.stopped;
    } catch (const conversion_error& error) {
        outcome.error = error_text_make(error);
    } catch (const std::exception& error) {
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    return outcome;
}

}  // namespace

run_job::run_job(QObject* parent) : QObject(parent) {}

run_job::~run_job() {
    if (thread_ == nullptr) return;
    stop_request();
    thread_->wait();
}

bool run_job::start(run_request request) {
    if (is_running()) return false;
    stop_requested_.store(false);
    thread_.reset(QThread::create([this, request = std::move(request)] {
        const run_outcome outcome = run_perform(request, stop_requested_);
        // Queued: the owner's thread takes the outcome once this one has
        // handed it over.
        QMetaObject::invokeMethod(
            this, [this, outcome] { thread_end(outcome); },
            Qt::QueuedConnection);
    }));
    thread_->setObjectName(QStringLiteral("conversion run"));
    thread_->start();
    return true;
}

void run_job::stop_request() { stop_requested_.store(true); }

void run_job::thread_end(const run_outcome& outcome) {
    // The worker's last act was to queue this call: it ends at once.
    thread_->wait();
    thread_.reset();
    emit finish(outcome);
}

}  // namespace lumdat
