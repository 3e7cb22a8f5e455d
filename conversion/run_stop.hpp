// A run's progress hook, and the stop it asks for handed on to the work of
// the run's end.
#pragma once

#include <cstdint>
#include <functional>

namespace lumdat {

// Told the number of lines converted so far, every few thousand lines;
// returns false to ask the run to stop. Called on the run's thread.
using run_progress = std::function<bool(std::uint64_t lines)>;

// The number of lines between two calls of a run's progress hook.
inline constexpr std::uint64_t progress_interval = 4096;

// The stages of a run's end, once its lines are converted, in order.
enum class run_stage : std::uint8_t {
    dates,     // dating the night's points, from the site where there is one
    dips,      // finding the dips of the light curve
    fits,      // timing each dip
    pictures,  // drawing the light curve
    reports,   // finishing the further reports
};

// A run's progress hook handed on to the work of the run's end, which asks
// it as it goes: each time progress_interval points have been worked on,
// and at each coarser step (a dip), telling it the lines converted. Once the
// hook has said stop, the run stays stopped: the work returns early, its
// results unfinished, and the run lands nothing.
class run_stop {
public:
    // Never stops.
    run_stop() = default;
    // Asks `progress` (which outlives it; empty: never stops), telling it
    // `lines`.
    run_stop(const run_progress& progress, std::uint64_t lines)
        : progress_(&progress), lines_(lines) {}

    // Enters `stage`: the work that follows is of it.
    void stage_enter(run_stage stage) { stage_ = stage; }
    // Counts `points` more points worked on, asking the hook each time
    // progress_interval of them have gone by. Returns whether the run is to
    // stop.
    bool is_stopped_after(std::uint64_t points) {
        points_ += points;
        if (points_ < progress_interval) return stopped_;
        points_ = 0;
        return is_stopped_now();
    }
    // Asks the hook now. Returns whether the run is to stop.
    bool is_stopped_now();
    // Returns whether the run is to stop, as the hook last said.
    bool is_stopped() const { return stopped_; }

private:
    const run_progress* progress_ = nullptr;
    std::uint64_t lines_ = 0;
    std::uint64_t points_ = 0;  // since the hook was last asked
    run_stage stage_ = run_stage::dates;
    bool stopped_ = false;
};

// For tests: has `watch` told the stage each time a run's end asks its
// progress hook, just before it is asked (none: no more); a run_stop with
// no hook asks nothing and tells nothing. One for the process; set it
// before a run.
void run_stop_watch_set(void (*watch)(run_stage stage));

}  // namespace lumdat
