// The values typed for a run, read once for every front end.
#include "night/run_values.hpp"

#include <algorithm>
#include <utility>

#include "conversion/choice_read.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/utc_offset.hpp"
#include "eclipse/light_elements.hpp"
#include "eclipse/minimum_points.hpp"
#include "sky/observer_site.hpp"
#include "sky/sky_dates.hpp"

namespace lumdat {
namespace {

// Which value is used only with which, and which needs which: the one
// table every front end goes by. The command line words a rule by its
// options, in this order; the page by its boxes.
constexpr value_rule rules[] = {
    {rule_kind::used_with, rule_stage::before_inputs,
     {run_value::aavso_name, run_value::aavso_observer, run_value::comparison_label,
      run_value::check_label, run_value::chart, run_value::aavso_error, run_value::aavso_date},
     {run_value::aavso_report}},
    {rule_kind::needs, rule_stage::before_inputs, {run_value::right_ascension},
     {run_value::declination}},
    {rule_kind::needs, rule_stage::before_inputs, {run_value::declination},
     {run_value::right_ascension}},
    {rule_kind::used_with, rule_stage::before_inputs,
     {run_value::minimum_from, run_value::minimum_to, run_value::minimum_noise,
      run_value::minimum_type},
     {run_value::minimum}},
    {rule_kind::needs, rule_stage::before_inputs, {run_value::oc_plot},
     {run_value::minima_table, run_value::light_elements}},
    {rule_kind::used_with, rule_stage::before_inputs,
     {run_value::light_elements, run_value::minima_table},
     {run_value::minimum, run_value::oc_plot}},
    // The night's times are local: its dates on the star's scales need
    // the star's position.
    {rule_kind::needs, rule_stage::each_input,
     {run_value::light_elements, run_value::minima_table, run_value::site},
     {run_value::star_position}},
};

// Where each text the rules go by is kept.
constexpr std::pair<run_value, std::optional<std::string> run_texts::*> value_texts[] = {
    {run_value::aavso_name, &run_texts::aavso_name},
    {run_value::aavso_observer, &run_texts::aavso_observer},
    {run_value::comparison_label, &run_texts::comparison_label},
    {run_value::check_label, &run_texts::check_label},
    {run_value::chart, &run_texts::chart},
    {run_value::aavso_error, &run_texts::aavso_error},
    {run_value::aavso_date, &run_texts::aavso_date},
    {run_value::right_ascension, &run_texts::right_ascension},
    {run_value::declination, &run_texts::declination},
    {run_value::minimum_from, &run_texts::minimum_from},
    {run_value::minimum_to, &run_texts::minimum_to},
    {run_value::minimum_noise, &run_texts::minimum_noise},
    {run_value::minimum_type, &run_texts::minimum_type},
    {run_value::light_elements, &run_texts::light_elements},
    {run_value::minima_table, &run_texts::minima_table},
    {run_value::oc_plot, &run_texts::oc_plot},
    {run_value::site, &run_texts::site},
};

// Where the text of `value` is kept, or null for a value that is no text.
std::optional<std::string> run_texts::* text_member(run_value value) {
    for (const auto& [known, member] : value_texts)
        if (known == value) return member;
    return nullptr;
}

// Whether `value` is given in `texts`: a text typed, an output asked for,
// the star's position by either half (a half alone is the pair's rule's to
// tell).
bool is_given(const run_texts& texts, run_value value) {
    switch (value) {
    case run_value::minimum: return texts.minimum;
    case run_value::aavso_report: return texts.aavso || texts.aavso_path;
    case run_value::star_position: return texts.right_ascension || texts.declination;
    default: {
        const auto member = text_member(value);
        return member != nullptr && (texts.*member).has_value();
    }
    }
}

// Adds `why` to `refusals` unless it is there already (a rule of each
// input, told once for all inputs).
void refusal_add(std::vector<failure>& refusals, failure why) {
    if (std::find(refusals.begin(), refusals.end(), why) == refusals.end())
        refusals.push_back(std::move(why));
}

// Checks `rule` on `texts`, adding to `refusals` each value it refuses.
// Returns the values unused, which with `ignore` are not refused but left
// unread.
std::vector<run_value> rule_check(const value_rule& rule, const run_texts& texts,
                                  unused_values unused, std::vector<failure>& refusals) {
    std::vector<run_value> ignored;
    for (const run_value value : rule.values) {
        if (!is_given(texts, value)) continue;
        if (rule.kind == rule_kind::used_with) {
            if (std::any_of(rule.with.begin(), rule.with.end(),
                            [&texts](run_value user) { return is_given(texts, user); }))
                continue;
            if (unused == unused_values::ignore) {
                ignored.push_back(value);
                continue;
            }
            failure why = failure_make(failure_kind::value_unused);
            why.value = value;
            refusal_add(refusals, std::move(why));
            continue;
        }
        for (const run_value needed : rule.with) {
            if (is_given(texts, needed)) continue;
            failure why = failure_make(failure_kind::value_missing);
            why.value = needed;
            why.needed_by = value;
            refusal_add(refusals, std::move(why));
        }
    }
    return ignored;
}

// Whether a rule refused `value`: it is not read.
bool is_refused(const std::vector<failure>& unmet, run_value value) {
    return std::any_of(unmet.begin(), unmet.end(), [value](const failure& why) {
        return why.kind == failure_kind::value_missing ? why.needed_by == value
                                                       : why.value == value;
    });
}

// The text of `value` in `texts`, when it is given and no rule refused it.
const std::optional<std::string>& usable(const run_texts& texts, run_value value,
                                         const std::vector<failure>& unmet) {
    static const std::optional<std::string> none;
    const auto member = text_member(value);
    return member != nullptr && !is_refused(unmet, value) ? texts.*member : none;
}

// The values taken as they are typed, and the outputs asked for.
void requests_fill(const run_texts& t, run_values& read) {
    run_request& run = read.run;
    run.std_path = t.std_path.value_or("");
    run.vsnet_path = t.vsnet_path.value_or("");
    run.reference_is_comparison = !t.reference_is_check;
    if (t.star_name) run.star_name = *t.star_name;
    if (t.observer_code) run.observer_code = *t.observer_code;
    if (t.colour_code) run.colour_code = *t.colour_code;
    run.keep_existing = t.keep_existing;
    night_request& night = read.night;
    night.summary = t.summary;
    night.plot = t.plot || t.plot_path;
    night.plot_path = t.plot_path.value_or("");
    night.aavso_path = t.aavso_path.value_or("");
    night.minimum.wanted = t.minimum;
    // A night adds to the table only the minima it times; the O-C diagram
    // reads the table all the same.
    const std::optional<std::string>& table = usable(t, run_value::minima_table, read.unmet);
    night.minima_table = table && t.minimum;
    night.minima_table_path = table.value_or("");
    if (night.minima_table) night.minima_table_text = t.minima_table_text;
    night.language = t.language;
    read.oc_plot_path = usable(t, run_value::oc_plot, read.unmet);
}

// The AAVSO report's texts as given, its choices read, adding each choice
// refused to `read.unmet`.
aavso_given aavso_texts_read(const run_texts& t, run_values& read) {
    aavso_given given;
    given.observer_code = t.aavso_observer;
    given.star_name = t.aavso_name;
    given.comparison_label = t.comparison_label;
    given.check_label = t.check_label;
    given.chart = t.chart;
    if (t.aavso_error)
        if (const auto choice = choice_read(*t.aavso_error, run_value::aavso_error, read.unmet))
            given.error_from_check = *choice == 0;
    if (t.aavso_date)
        if (const auto choice = choice_read(*t.aavso_date, run_value::aavso_date, read.unmet))
            given.heliocentric_date = *choice == 1;
    return given;
}

// Reads the eclipse timer's values into `night`.
void minimum_values_read(const run_texts& t, run_values& read) {
    night_request& night = read.night;
    std::vector<failure>& refusals = read.refused;
    const auto text = [&](run_value value) -> const std::optional<std::string>& {
        return usable(t, value, read.unmet);
    };
    if (const auto& elements = text(run_value::light_elements))
        night.elements = light_elements_read(*elements, refusals);
    if (const auto& type = text(run_value::minimum_type))
        night.type = minimum_type_read(*type, refusals);
    if (const auto& site = text(run_value::site)) night.site = observer_site_read(*site, refusals);
    minimum_request& minimum = night.minimum;
    if (const auto& from = text(run_value::minimum_from))
        if (const auto bound = minimum_bound_read(*from, run_value::minimum_from, refusals))
            minimum.from = *bound;
    if (const auto& to = text(run_value::minimum_to))
        if (const auto bound = minimum_bound_read(*to, run_value::minimum_to, refusals))
            minimum.to = *bound;
    if (const auto& noise = text(run_value::minimum_noise))
        minimum.settings.noise = minimum_noise_read(*noise, refusals);
}

// Reads every value given that no rule refused, in this order: the star's
// position, the AAVSO report's texts, the eclipse timer's values, the UTC
// offset, the reference magnitude.
void values_read(const run_texts& t, run_values& read) {
    const bool aavso = is_given(t, run_value::aavso_report);
    const aavso_given aavso_texts = aavso ? aavso_texts_read(t, read) : aavso_given{};
    std::vector<failure>& refusals = read.refused;
    const auto& right_ascension = usable(t, run_value::right_ascension, read.unmet);
    const auto& declination = usable(t, run_value::declination, read.unmet);
    if (right_ascension && declination)
        read.night.star = sky_position_read(*right_ascension, *declination, refusals);
    if (aavso)
        read.night.aavso = aavso_settings_make(aavso_texts, read.run.colour_code,
                                               is_given(t, run_value::star_position), refusals);
    minimum_values_read(t, read);
    if (t.utc_offset)
        if (const std::optional<int> offset = utc_offset_read(*t.utc_offset, refusals))
            read.run.utc_offset_minutes = *offset;
    if (t.reference_magnitude)
        if (const auto reference = reference_magnitude_read(*t.reference_magnitude, refusals))
            read.run.reference = *reference;
}

}  // namespace

std::span<const value_rule> value_rules() { return rules; }

const value_rule* value_rule_of(const failure& why) {
    for (const value_rule& rule : rules) {
        if (why.kind == failure_kind::value_unused && rule.kind == rule_kind::used_with &&
            rule.values.contains(why.value))
            return &rule;
        if (why.kind == failure_kind::value_missing && rule.kind == rule_kind::needs &&
            rule.values.contains(why.needed_by) && rule.with.contains(why.value))
            return &rule;
    }
    return nullptr;
}

std::vector<failure> run_rules_check(run_texts& texts, unused_values unused) {
    std::vector<failure> refusals;
    for (const value_rule& rule : rules)
        if (rule.stage == rule_stage::before_inputs)
            for (const run_value value : rule_check(rule, texts, unused, refusals))
                texts.*text_member(value) = std::nullopt;
    return refusals;
}

std::vector<failure> input_rules_check(const run_texts& texts, const input_traits& input) {
    std::vector<failure> refusals;
    if (input.carries_time_scale) return refusals;
    for (const value_rule& rule : rules)
        if (rule.stage == rule_stage::each_input)
            rule_check(rule, texts, unused_values::refuse, refusals);
    return refusals;
}

run_values run_values_read(run_texts texts, unused_values unused,
                           std::span<const input_traits> inputs) {
    run_values read;
    read.unmet = run_rules_check(texts, unused);
    for (const input_traits& input : inputs)
        for (failure& why : input_rules_check(texts, input)) refusal_add(read.unmet, std::move(why));
    requests_fill(texts, read);
    values_read(texts, read);
    return read;
}

}  // namespace lumdat
