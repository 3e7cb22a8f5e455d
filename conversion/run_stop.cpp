// A run's progress hook, and the stop it asks for handed on to the work of
// the run's end.
#include "conversion/run_stop.hpp"

namespace lumdat {
namespace {

void (*stop_watch)(run_stage) = nullptr;

}  // namespace

bool run_stop::is_stopped_now() {
    if (stopped_ || !progress_ || !*progress_) return stopped_;
    if (stop_watch) stop_watch(stage_);
    stopped_ = !(*progress_)(lines_);
    return stopped_;
}

void run_stop_watch_set(void (*watch)(run_stage stage)) { stop_watch = watch; }

}  // namespace lumdat
