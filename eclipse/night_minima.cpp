// A night's times of minimum: found from its exposures before the reports
// land, with what the printed lines, the picture and a table of minima take
// of each.
#include "eclipse/night_minima.hpp"

#include <algorithm>
#include <cmath>

#include "conversion/number_format.hpp"
#include "sky/sky_dates_grid.hpp"
#include "sky/time_scale.hpp"

namespace lumdat {
namespace {

// The index of the time in `times` (rising, at least one) nearest `time`.
std::size_t nearest_at(const point_values& times, double time) {
    // lower_bound finds the first time not below `time`. Before the first time or past the last,
    // the nearest is that end. Between two times a tie goes to the earlier one: for times 1.0 and
    // 3.0, a `time` of 2.0 gives the index of 1.0.
    const auto after = std::lower_bound(times.begin(), times.end(), time);
    if (after == times.begin()) return 0;
    if (after == times.end()) return times.size() - 1;
    const auto before = after - 1;
    return static_cast<std::size_t>((time - *before <= *after - time ? before : after) -
                                    times.begin());
}

// The instant of a Julian Date (UTC), to the nearest instant unit; none
// beyond the instants' range.
std::optional<std::int64_t> instant_of(double julian_date) {
    // Measures days from julian_date_epoch taken over 100000, then scales them to instant units.
    // whole_round rounds to the nearest unit and gives none when the product lies outside the
    // instants' range.
    return whole_round((julian_date - static_cast<double>(julian_date_epoch) / 100000) *
                       static_cast<double>(instant_units_per_day));
}

// A minimum's cycle against the light elements, and O - C, as a line of
// figures.
figure_line cycle_figure(const std::variant<minimum_cycle, failure>& cycle,
                         const light_elements& elements, words_language language) {
    // A failure becomes a line of its own kind holding only its words. Otherwise the line holds
    // the cycle to one decimal, the minimum's type, the computed time to six decimals, the
    // elements' scale and O - C.
    if (const auto* why = std::get_if<failure>(&cycle))
        return {figure_kind::minimum_cycle_none, {failure_words(*why, {}, language)}};
    const minimum_cycle& c = std::get<minimum_cycle>(cycle);
    // The buffer units_write fills; its return value is taken as the length of the text written.
    char computed[32];
    return {figure_kind::minimum_cycle,
            {decimals_text(c.cycle, 1), std::string(minimum_type_name(c.type)),
             std::string(computed, units_write(computed, julian_date_units(c.computed, 6), {1, 6})),
             std::string(time_scale_name(elements.scale)),
             o_minus_c_text(o_minus_c_units(c, elements))}};
}

// A minimum's lines of figures: the time and its error, how it was found,
// Kwee-van Woerden's beside it, and the line for a list of minima.
void found_figures(const night_minimum& m, bool barycentric, const run_request& run,
                   const night_clock& clock, const std::optional<light_elements>& elements,
                   words_language language, std::vector<figure_line>& lines) {
    // The lines are pushed in a fixed order: time, cycle, error, noise, points, dip, the Kwee-van
    // Woerden time or why none, and the line for a list of minima.
    const minimum_found& f = m.found;
    const std::string time = decimals_text(f.time, 6);
    // On BJD_TDB the time is followed by the HJD of the same instant; on JD (UTC) the time stands
    // alone.
    if (barycentric)
        lines.push_back({figure_kind::minimum_barycentric, {time, decimals_text(m.heliocentric, 6)}});
    else
        lines.push_back({figure_kind::minimum_utc, {time}});
    if (m.cycle && elements) lines.push_back(cycle_figure(*m.cycle, *elements, language));
    // The error is given in days and in seconds: 0.000150 d times 86400 gives 13.0 s.
    lines.push_back({figure_kind::minimum_error,
                     {decimals_text(f.error, 6), decimals_text(f.error * 86400, 1)}});
    // The correlation figure is written only when it is above 1 and left empty otherwise.
    lines.push_back({figure_kind::minimum_noise,
                     {decimals_text(f.noise, 4), f.noise_estimated ? "estimated" : "given",
                      f.correlation > 1 ? decimals_text(f.correlation, 2) : ""}});
    // end_point is one past the last point used, so the difference counts the points. For example,
    // first 12 and end 40 give 28 points.
    lines.push_back({figure_kind::minimum_points,
                     {std::to_string(f.end_point - f.first_point), std::to_string(f.pairs),
                      clock.local_text(m.first_instant), clock.local_text(m.last_instant),
                      clock.ut_text(m.first_instant), clock.ut_text(m.last_instant)}});
    lines.push_back({figure_kind::minimum_dip,
                     {decimals_text(f.depth, 3), decimals_text(f.significance, 1),
                      std::to_string(f.terms)}});
    // An original error and a resampled point count are written only when present, so the line
    // keeps the same number of values either way.
    if (const auto* kvw = std::get_if<eclipse_minimum>(&f.kvw)) {
        lines.push_back(
            {figure_kind::minimum_kvw,
             {decimals_text(kvw->time, 6), decimals_text(kvw->error, 6),
              decimals_text(kvw->error * 86400, 1),
              kvw->original_error ? decimals_text(*kvw->original_error, 6) : "",
              std::to_string(kvw->foldings), std::to_string(kvw->pairs),
              decimals_text(kvw->noise, 4), kvw->noise_estimated ? "estimated" : "given",
              kvw->resampled ? std::to_string(kvw->points) : ""}});
    } else {
        lines.push_back({figure_kind::minimum_kvw_none,
                         {minimum_refusal_text(std::get<minimum_refusal>(f.kvw), language)}});
    }
    // The list line names the scale as BJD_TDB or JD_UTC and counts the points the same way as the
    // points line.
    lines.push_back({figure_kind::minima_list,
                     {run.star_name, time, barycentric ? "BJD_TDB" : "JD_UTC",
                      decimals_text(f.error, 6), run.colour_code,
                      std::to_string(f.end_point - f.first_point),
                      std::string(minimum_found::method)}});
}

}  // namespace

night_minima night_minima_find(minimum_points& points, const night_minima_request& request,
                               run_stop* stop) {
    // With no `stop` given, a default run_stop is asked instead, so the checks below need no null
    // tests.
    run_stop never;
    run_stop& asked = stop ? *stop : never;
    asked.stage_enter(run_stage::dates);
    const std::optional<sky_position>& star = request.star;
    night_minima result;
    result.barycentric = star.has_value();
    // The night's first and last exposures are kept before any early return, so
    // night_refusal_words can name them for range_empty.
    result.night_first = points.night_first();
    result.night_last = points.night_last();
    if (asked.is_stopped_now()) return result;
    // time_order sorts the points and must run before times() and magnitudes() are read. When two
    // exposures share an instant, no minimum is sought and the refusal carries that instant.
    if (const std::optional<std::int64_t> repeat = points.time_order()) {
        minimum_refusal why;
        why.reason = minimum_refusal_reason::time_repeated;
        result.refused.push_back({why, *repeat});
        return result;
    }
    const point_values& instants = points.times();
    const point_values& magnitudes = points.magnitudes();
    // Only when some exposure was taken. With none at all, the empty points go on to
    // eclipse_minima_find.
    if (instants.empty() && result.night_first) {
        minimum_refusal why;
        why.reason = minimum_refusal_reason::range_empty;
        result.refused.push_back({why, std::nullopt});
        return result;
    }
    // The times on the night's scale, through the night's grid (from the
    // site where there is one).
    point_values times(instants.size());
    // The grid is built once for the night when there is a star; without one, each time is the
    // instant's UTC date in days.
    std::optional<sky_dates_grid> grid;
    if (star) grid.emplace(*star, request.site);
    for (std::size_t i = 0; i < instants.size(); ++i) {
        // The instants are held in doubles exactly, so casting back to a whole instant loses
        // nothing.
        const auto instant = static_cast<std::int64_t>(instants[i]);
        times[i] = grid ? grid->barycentric_days_at(instant) : utc_date_make(instant).days();
        if (asked.is_stopped_after(1)) return result;
    }
    // The scale less UTC near `time`: that of the nearest point.
    const auto scale_less_utc = [&](double time) {
        // Takes the offset at the point nearest `time`. For example, BJD 2460000.5052 against JD
        // (UTC) 2460000.5000 gives 0.0052 days. nearest_at needs at least one point, which every
        // caller here checks or has.
        const std::size_t k = nearest_at(times, time);
        return times[k] - utc_date_make(static_cast<std::int64_t>(instants[k])).days();
    };
    // No estimate of the points' noise goes below what rounding their
    // magnitudes leaves.
    eclipse_minimum_settings settings = request.settings;
    // rounding_noise turns the fewest decimals written into the smallest noise any estimate may
    // take.
    settings.noise_least = rounding_noise(points.decimals());
    const std::vector<minimum_outcome> outcomes =
        eclipse_minima_find(times, magnitudes, settings, &asked);
    // Once stopped, the result returns with the night's bounds but none of the outcomes.
    if (asked.is_stopped()) return result;
    for (const minimum_outcome& outcome : outcomes) {
        if (const auto* why = std::get_if<minimum_refusal>(&outcome)) {
            std::optional<std::int64_t> instant;
            // A dip's time is on the night's scale. Taking off the offset near it gives JD (UTC),
            // which instant_of turns into an instant. A dip without a time, or a night without
            // points, is refused with no instant.
            if (why->time && !times.empty())
                instant = instant_of(*why->time - scale_less_utc(*why->time));
            result.refused.push_back({*why, instant});
            continue;
        }
        night_minimum m;
        m.found = std::get<minimum_found>(outcome);
        m.scale_less_utc = scale_less_utc(m.found.time);
        if (star) {
            // The HJD of the same instant: the offsets change slowly, so
            // those of an instant a light time off give it.
            const two_part_date utc{m.found.time, -m.scale_less_utc};
            const sky_dates near = grid->dates(utc);
            m.heliocentric =
                m.found.time + (near.heliocentric_utc.days() - near.barycentric_tdb.days());
        }
        if (request.elements) {
            // The time is split into its whole day and its fraction before the cycle is sought, on
            // the same scale the times use.
            const double whole = std::floor(m.found.time);
            m.cycle = minimum_cycle_find({whole, m.found.time - whole},
                                         star ? time_scale::bjd_tdb : time_scale::jd_utc,
                                         request.type, *request.elements, star);
        }
        // The instants of the first and the last point used; end_point - 1 is the last, since
        // end_point lies one past it.
        m.first_instant = static_cast<std::int64_t>(instants[m.found.first_point]);
        m.last_instant = static_cast<std::int64_t>(instants[m.found.end_point - 1]);
        // The folded times are moved back by the offset, so they are JD (UTC) as night_minimum's
        // folded expects.
        for (const auto& [time, magnitude] : minimum_fold_make(times, magnitudes, m.found))
            m.folded.emplace_back(time - m.scale_less_utc, magnitude);
        result.found.push_back(std::move(m));
    }
    return result;
}

std::vector<figure_line> minimum_figures(const night_minima& minima, const run_request& run,
                                         const night_clock& clock,
                                         const std::optional<light_elements>& elements,
                                         words_language language) {
    std::vector<figure_line> lines;
    // Appends each minimum's lines in turn, in the order the minima were found.
    for (const night_minimum& m : minima.found)
        found_figures(m, minima.barycentric, run, clock, elements, language, lines);
    return lines;
}

std::string_view no_minimum_words(words_language language) {
    return both_words<std::string_view>{"no time of minimum", "極小時刻なし"}.in(language);
}

std::string night_refusal_words(const night_minimum_refusal& refusal,
                                const night_minima& minima, const night_clock& clock,
                                words_language language) {
    // Gives one instant on the night's clock, local and UT, in both languages.
    const auto clock_text = [&clock](std::int64_t instant) -> both_words<std::string> {
        const std::string local = clock.local_text(instant), ut = clock.ut_text(instant);
        return {local + " local (" + ut + " UT)", "地方時 " + local + " (" + ut + " UT)"};
    };
    const minimum_refusal& why = refusal.why;
    // A repeated time with its instant gets its own wording. Without an instant it falls through
    // to the general words.
    if (why.reason == minimum_refusal_reason::time_repeated && refusal.instant) {
        const auto at = clock_text(*refusal.instant);
        return both_words<std::string>{
            ": two exposures share the mid-exposure time " + at.english,
            ": 2 枚の露出の露出中央時刻が同じです: " + at.japanese}
            .in(language);
    }
    // An empty range names the night's exposures as well, once both of the night's bounds are
    // known.
    if (why.reason == minimum_refusal_reason::range_empty && minima.night_first &&
        minima.night_last) {
        const std::string first = clock.local_text(*minima.night_first);
        const std::string last = clock.local_text(*minima.night_last);
        const std::string first_ut = clock.ut_text(*minima.night_first);
        const std::string last_ut = clock.ut_text(*minima.night_last);
        return both_words<std::string>{
            ": no exposure lies in the range asked for; the night's exposures run from " +
                first + " to " + last + " local (" + first_ut + " to " + last_ut + " UT)",
            ": 指定した範囲に露出がありません。この夜の露出は地方時 " + first + " 〜 " + last +
                " (" + first_ut + " 〜 " + last_ut + " UT) です"}
            .in(language);
    }
    const std::string words = minimum_refusal_text(why, language);
    // A refusal placed at an instant is introduced by " near ..." and those of the whole points by
    // ": ".
    if (refusal.instant) {
        const auto at = clock_text(*refusal.instant);
        return both_words<std::string>{" near " + at.english + ": " + words,
                                       "、" + at.japanese + " 付近: " + words}
            .in(language);
    }
    return ": " + words;
}

std::variant<minima_table_added, conversion_error> night_table_add(
    const std::optional<std::string>& table_text, const night_minima* minima,
    const run_request& run, const std::optional<minimum_type>& type,
    const std::optional<light_elements>& elements, const std::optional<sky_position>& star) {
    std::vector<table_minimum> lines;
    if (minima)
        for (const night_minimum& m : minima->found) {
            // The time goes into the table in two parts, its whole day and its fraction, on the
            // night's scale.
            const double whole = std::floor(m.found.time);
            lines.push_back({run.star_name,
                             {whole, m.found.time - whole},
                             minima->barycentric ? time_scale::bjd_tdb : time_scale::jd_utc,
                             m.found.error,
                             type,
                             std::string(minimum_found::method),
                             m.found.end_point - m.found.first_point,
                             run.colour_code,
                             run.observer_code});
        }
    // Only minima found are added; a null `minima` or one with none found takes the paths below.
    if (!lines.empty()) return minima_table_add(table_text, lines, elements, star);
    // A night with no minimum adds nothing: the table stays as it was
    // (refused all the same when it is not a table), or a new one holds its
    // header alone, naming the night's star.
    if (table_text) {
        // The text is read only to refuse a text that is not a table; on success it is returned
        // unchanged, with nothing added.
        auto read = minima_table_read(*table_text);
        if (const auto* why = std::get_if<conversion_error>(&read)) return *why;
        return minima_table_added{*table_text, {}};
    }
    // With no table given, a new one is started from the star's name and `elements`, and any
    // failure to start it is returned.
    std::variant<std::string, conversion_error> started =
        minima_table_start(run.star_name, elements);
    if (const auto* why = std::get_if<conversion_error>(&started)) return *why;
    return minima_table_added{std::move(std::get<std::string>(started)), {}};
}

}  // namespace lumdat
