// The times of minimum light of a night's eclipses: each dip the search
// finds timed by a symmetric curve fitted to it, with an error checked
// against made-up nights, and the Kwee-van Woerden time on the same points
// beside it; or why a dip gives none.
#include "eclipse/eclipse_minimum.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "eclipse/dip_search.hpp"
#include "eclipse/point_values.hpp"
#include "eclipse/symmetric_fit.hpp"

namespace lumdat {
namespace {

// How far a curve's residuals may stand above the noise, in their
// standard errors, before the curve is taken for not symmetric.
constexpr double misfit_most = 4;
// Times one dip `d` of the points `t` (days from `start`) and `x`, with
// `noise` of one point (estimated unless the settings give it).
minimum_outcome dip_time(std::span<const double> times, std::span<const double> t,
                         std::span<const double> x, double start, const dip& d, double noise,
                         const eclipse_minimum_settings& settings) {
    using enum minimum_refusal_reason;
    const auto refused = [&d, start](minimum_refusal refusal) {
        refusal.time = start + d.peak;
        return refusal;
    };
    // Each branch comes back a share of the depth: a dip that the points
    // leave on its bottom or low on one branch cannot be folded.
    const double depth = std::max(d.rise_before, d.rise_after);
    const bool ingress_lower = d.rise_before < d.rise_after;
    const double share = std::min(d.rise_before, d.rise_after) / depth;
    if (share < branch_share_least) {
        minimum_refusal refusal = minimum_refusal_make(branch_shallow, share, branch_share_least);
        refusal.branch = ingress_lower ? minimum_branch::ingress : minimum_branch::egress;
        return refused(refusal);
    }
    // The curve is fitted over the dip as far as it has nine tenths of
    // its depth to come back on its wider side, but no farther than the
    // points on either side go before they are brightest: the fold needs
    // both sides, and a longer window would fit the level beside the
    // eclipse, which times nothing.
    const double half_width = std::min(std::max(d.reach_before, d.reach_after),
                                       std::min(d.extent_before, d.extent_after));
    const auto in_window = static_cast<std::size_t>(
        std::upper_bound(t.begin(), t.end(), d.peak + half_width) -
        std::lower_bound(t.begin(), t.end(), d.peak - half_width));
    if (in_window < symmetric_fit_points_least)
        return refused(minimum_refusal_make(dip_points_too_few, static_cast<double>(in_window),
                                    symmetric_fit_points_least));
    const std::optional<symmetric_fit> fit =
        symmetric_fit_make(t, x, d.peak, half_width, settings.noise, settings.noise_least);
    if (!fit || fit->middle < d.core_start || fit->middle > d.core_end)
        return refused(minimum_refusal_make(middle_outside_dip));

    // Residuals above the noise by more than chance: the dip is not
    // symmetric, or not the shape the curve can take. The noise estimated
    // from the whole night has its own error (about 1.1 / sqrt(n) of
    // itself, measured), which the allowance takes in.
    const std::size_t used = fit->end - fit->first;
    const double freedom = static_cast<double>(used - fit->terms.size() - 1);
    double spread = 2 / freedom;
    if (!settings.noise) spread += 4.84 / static_cast<double>(t.size());
    const double ratio_most = std::sqrt(1 + misfit_most * std::sqrt(spread));
    if (fit->scatter / noise > ratio_most)
        return refused(minimum_refusal_make(curve_not_symmetric, fit->scatter / noise, ratio_most));

    const std::size_t pairs = std::min(fit->before, fit->after);
    if (pairs < minimum_pairs_least) {
        minimum_refusal refusal =
            minimum_refusal_make(pairs_too_few, static_cast<double>(pairs), minimum_pairs_least);
        refusal.branch =
            fit->before < fit->after ? minimum_branch::ingress : minimum_branch::egress;
        return refused(refusal);
    }

    minimum_found found;
    found.time = start + fit->middle;
    found.error = fit->middle_error;
    found.noise =
        settings.noise ? *settings.noise : noise_at_least(fit->scatter, settings.noise_least);
    found.noise_estimated = !settings.noise;
    found.point_noise = noise;
    found.correlation = fit->correlation;
    found.terms = fit->terms.size();
    found.significance = d.significance;
    found.depth = depth;
    found.first_point = fit->first;
    found.end_point = fit->end;
    found.first = times[fit->first];
    found.last = times[fit->end - 1];
    found.before = fit->before;
    found.after = fit->after;
    found.pairs = pairs;
    found.kvw = kvw_minimum_find_checked(times.subspan(fit->first, used), x.subspan(fit->first, used), settings);
    return found;
}
}  // namespace


double dip_significance_least(std::size_t points) {
    double least = 7;
    for (std::size_t most = 100000; points > most && most <= SIZE_MAX / 10; most *= 10) ++least;
    return least;
}

std::vector<minimum_outcome> eclipse_minima_find(std::span<const double> times,
                                                 std::span<const double> magnitudes,
                                                 const eclipse_minimum_settings& settings,
                                                 run_stop* stop) {
    using enum minimum_refusal_reason;
    run_stop never;
    run_stop& asked = stop ? *stop : never;
    asked.stage_enter(run_stage::dips);
    if (asked.is_stopped_now()) return {};
    if (auto refusal = minimum_points_check(times, magnitudes, settings)) return {*refusal};
    // Times from the first, for precision; the difference of two dates
    // this close is exact.
    const double start = times.front();
    point_values t(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) t[i] = times[i] - start;
    const double noise =
        settings.noise ? *settings.noise
                       : noise_at_least(point_noise_estimate(t, magnitudes), settings.noise_least);
    const double least = dip_significance_least(times.size());
    if (asked.is_stopped_after(times.size())) return {};
    const dip_list list = dips_find(t, magnitudes, noise, least, &asked);
    if (asked.is_stopped()) return {};
    if (list.dips.empty()) {
        if (list.at_end) {
            minimum_refusal refusal = minimum_refusal_make(minimum_at_end);
            refusal.time = start + list.at_end->peak;
            return {refusal};
        }
        return {minimum_refusal_make(dip_not_significant, list.best, least)};
    }
    std::vector<minimum_outcome> outcomes;
    asked.stage_enter(run_stage::fits);
    for (const dip& d : list.dips) {
        if (asked.is_stopped_now()) return outcomes;
        outcomes.push_back(dip_time(times, t, magnitudes, start, d, noise, settings));
    }
    // A night that ends (or starts) in a further eclipse says so.
    if (list.at_end && std::none_of(list.dips.begin(), list.dips.end(), [&list](const dip& d) {
            return list.at_end->peak >= d.core_start && list.at_end->peak <= d.core_end;
        })) {
        minimum_refusal refusal = minimum_refusal_make(minimum_at_end);
        refusal.time = start + list.at_end->peak;
        const bool first = list.at_end->peak < list.dips.front().peak;
        outcomes.insert(first ? outcomes.begin() : outcomes.end(), refusal);
    }
    return outcomes;
}

std::vector<std::pair<double, double>> minimum_fold_make(std::span<const double> times,
                                                         std::span<const double> magnitudes,
                                                         const minimum_found& found) {
    std::vector<std::pair<double, double>> folded;
    for (std::size_t i = found.first_point; i < found.end_point && i < times.size(); ++i)
        folded.emplace_back(2 * found.time - times[i], magnitudes[i]);
    std::reverse(folded.begin(), folded.end());
    return folded;
}
}  // namespace lumdat
