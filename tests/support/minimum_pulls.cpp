// The pulls of the times of minimum on made-up nights.
#include "support/minimum_pulls.hpp"

#include <cmath>
#include <optional>
#include <variant>


namespace lumdat::test {
namespace {

// Pulls and counts gathered for one way of timing.
struct pull_gathering {
    // The counts for one way of timing, filled by take and finished with the pulls' mean,
    // deviation and share beyond 3.
    pull_summary summary;
    std::vector<double> pulls;

    // Takes the times found on `night` with their errors.
    void take(const synthetic_night& night,
              const std::vector<std::pair<double, double>>& times_and_errors) {
        ++summary.nights;
        summary.minima += night.minima.size();
        // A night that gave no time counts as refused, even a night with no true minimum.
        if (times_and_errors.empty()) ++summary.refused;
        // A time within half an eclipse of a true minimum times it.
        const double near = night.duration / 24 / 2;
        // Each time is matched to the nearest true minimum within half the eclipse's length; a
        // 2-hour eclipse gives near = 2/24/2 ≈ 0.042 day, an hour either side.
        for (const auto& [time, error] : times_and_errors) {
            std::optional<double> truth;
            for (const double minimum : night.minima)
                if (std::abs(time - minimum) < near &&
                    (!truth || std::abs(time - minimum) < std::abs(time - *truth)))
                    truth = minimum;
            // A time with no minimum in reach counts as false and adds no pull.
            if (!truth) {
                ++summary.false_times;
                continue;
            }
            ++summary.timed;
            // A zero error (Deeg's, where its root is undefined) is a pull
            // beyond any bound.
            pulls.push_back(error > 0 ? (time - *truth) / error : INFINITY);
        }
    }

    // The pulls' figures; those beyond any bound count only beyond 3.
    pull_summary finish() {
        if (pulls.empty()) return summary;
        double sum = 0, squares = 0, beyond = 0, finite = 0;
        for (const double p : pulls)
            if (std::isfinite(p)) {
                sum += p;
                ++finite;
            }
        // The mean and deviation use only finite pulls, since one infinite pull would swamp them.
        summary.mean = finite > 0 ? sum / finite : 0;
        for (const double p : pulls) {
            if (std::isfinite(p)) squares += (p - summary.mean) * (p - summary.mean);
            // Infinite pulls do count here, so pulls {1, -4, inf} give a mean of -1.5 and beyond_3
            // = 2/3.
            if (std::abs(p) > 3) ++beyond;
        }
        // The sample deviation divides by n-1, and it is 0 with fewer than two finite pulls.
        summary.deviation = finite > 1 ? std::sqrt(squares / (finite - 1)) : 0;
        summary.beyond_3 = beyond / static_cast<double>(pulls.size());
        return summary;
    }
};

}  // namespace

// Each night is rebuilt from its kind and number, so the same arguments give the same figures.
std::vector<kind_pulls> pulls_measure(std::size_t count, std::uint64_t first, bool noisy) {
    std::vector<kind_pulls> all;
    for (const night_kind kind : night_kinds) {
        pull_gathering fit, kvw_window, kvw_night;
        // There is one slot per refusal reason, indexed by the enum's value, up to
        // vertex_outside_folds.
        constexpr auto reasons =
            static_cast<std::size_t>(minimum_refusal_reason::vertex_outside_folds) + 1;
        std::vector<std::size_t> refusals(reasons);
        std::vector<minimum_refusal> first_refusals(reasons);
        for (std::uint64_t number = first; number < first + count; ++number) {
            synthetic_night night = synthetic_night_make(kind, number, noisy);
            // On noise-free nights the magnitudes are rounded to 0.001 mag, as input lines carry
            // them, so rounding is the only noise.
            if (!noisy)
                for (double& magnitude : night.magnitudes)
                    magnitude = std::round(magnitude * 1000) / 1000;
            std::vector<std::pair<double, double>> fitted, folded, whole;
            for (const minimum_outcome& outcome :
                 eclipse_minima_find(night.times, night.magnitudes))
                if (const auto* found = std::get_if<minimum_found>(&outcome)) {
                    fitted.emplace_back(found->time, found->error);
                    if (const auto* kvw = std::get_if<eclipse_minimum>(&found->kvw))
                        folded.emplace_back(kvw->time, kvw->error);
                } else {
                    const minimum_refusal& refusal = std::get<minimum_refusal>(outcome);
                    const auto reason = static_cast<std::size_t>(refusal.reason);
                    // Every refusal is counted, but only the first of each reason is kept.
                    if (refusals[reason]++ == 0) first_refusals[reason] = refusal;
                }
            // The whole-night Kwee-van Woerden time is found whatever the fit gave, so the old way
            // is measured on every night.
            const auto before = kvw_minimum_find(night.times, night.magnitudes);
            if (const auto* found = std::get_if<eclipse_minimum>(&before))
                whole.emplace_back(found->time, found->error);
            fit.take(night, fitted);
            kvw_window.take(night, folded);
            kvw_night.take(night, whole);
        }
        all.push_back({kind, fit.finish(), kvw_window.finish(), kvw_night.finish(), refusals,
                       first_refusals});
    }
    return all;
}

}  // namespace lumdat::test
