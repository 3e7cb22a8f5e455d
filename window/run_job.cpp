// A conversion run on a pool thread, for the window.
#include "window/run_job.hpp"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <utility>

#include "conversion/other_lines.hpp"

#include "conversion/conversion_error.hpp"
#include "window/error_text.hpp"

namespace lumdat {
namespace {

// Converts `request`, stopping once `promise` is cancelled, and says how
// it ended. Runs on the pool thread.
run_outcome run_perform(const run_request& request, const QPromise<void>& promise) {
    run_outcome outcome;
    try {
        const run_result result = conversion_run(
            request,
            [&promise](std::uint64_t) { return !promise.isCanceled(); });
        outcome.lines = result.lines;
        outcome.stopped = result.stopped;
        outcome.other_lines = QString::fromStdString(other_lines_words(result));
    } catch (const conversion_error& error) {
        outcome.error = error_text_make(error);
    } catch (const std::exception& error) {
        outcome.error = QString::fromLocal8Bit(error.what());
    }
    return outcome;
}

}  // namespace

run_job::run_job(QObject* parent)
    : QObject(parent),
      pool_(new QThreadPool(this)),
      watcher_(new QFutureWatcher<void>(this)) {
    pool_->setMaxThreadCount(1);
    connect(watcher_, &QFutureWatcherBase::finished, this,
            &run_job::future_finish);
}

run_job::~run_job() {
    if (!running_) return;
    // The run removes its temporaries before its future finishes.
    watcher_->cancel();
    watcher_->waitForFinished();
}

bool run_job::start(run_request request) {
    if (running_) return false;
    running_ = true;
    // A run stopped before it began never says otherwise. A result added to
    // a cancelled promise would be dropped, so the run's outcome is kept
    // here instead, whenever the stop comes.
    outcome_ = {};
    outcome_.stopped = true;
    watcher_->setFuture(QtConcurrent::run(
        pool_,
        [this](QPromise<void>& promise, const run_request& taken) {
            outcome_ = run_perform(taken, promise);
        },
        std::move(request)));
    return true;
}

void run_job::stop_request() {
    if (running_) watcher_->cancel();
}

void run_job::future_finish() {
    running_ = false;
    emit finish(outcome_);
}

}  // namespace lumdat
