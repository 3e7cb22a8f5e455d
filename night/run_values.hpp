// The values typed for a run, read once for every front end: one table of
// rules says which value is used only with which, each value is read by
// its reader, and what is refused comes back as data for the front end to
// word.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conversion/conversion_run.hpp"
#include "conversion/failure.hpp"
#include "night/night_outputs.hpp"

namespace lumdat {

// The values of a run as the user gave them, before any is read: each text
// none where it was not given (the page gives none for an empty box), and
// the outputs asked for. The command line's options go straight in here.
struct run_texts {
    // The two reports.
    std::optional<std::string> std_path, vsnet_path;  // none: beside the input
    bool reference_is_check = false;  // calibrate against the check star
    std::optional<std::string> reference_magnitude;   // none: 10.0
    std::optional<std::string> star_name, observer_code, colour_code;  // none: run_request's
    std::optional<std::string> utc_offset;            // none: +09:00
    bool keep_existing = false;
    // The star's position and the observer's site.
    std::optional<std::string> right_ascension, declination, site;
    // The night's further outputs.
    bool summary = false;
    bool plot = false;
    std::optional<std::string> plot_path;   // asks for the picture too
    bool aavso = false;
    std::optional<std::string> aavso_path;  // asks for the AAVSO report too
    std::optional<std::string> aavso_name, aavso_observer, comparison_label, check_label, chart;
    std::optional<std::string> aavso_error;  // MERR: check or na
    std::optional<std::string> aavso_date;   // DATE: jd or hjd
    // Eclipse timing.
    bool minimum = false;
    std::optional<std::string> minimum_from, minimum_to, minimum_noise, minimum_type;
    std::optional<std::string> light_elements;
    std::optional<std::string> minima_table;       // its path (on the page, its name)
    std::optional<std::string> minima_table_text;  // its text, where the front end read it
    std::optional<std::string> oc_plot;            // the O-C diagram's path
    // The language of the summary, the minimum's lines and their refusals.
    words_language language = words_language::english;
};

// A run's values as read: the requests of its runs, the O-C diagram asked
// for, and what was refused.
struct run_values {
    run_request run;      // without the input's path, nor a report's not given
    night_request night;  // the further outputs' paths as given, else empty
    std::optional<std::string> oc_plot_path;  // the O-C diagram asked for
    // The values given where a rule is unmet (used by no output asked for,
    // or without a value they need), in the rules' order, then each choice
    // typed as neither of its words: found before any value is read.
    std::vector<failure> unmet;
    // The values read and refused, in the order they are read.
    std::vector<failure> refused;

    // Returns whether anything was refused.
    bool is_refused() const { return !unmet.empty() || !refused.empty(); }
};

// What a rule asks of the values it is about.
enum class rule_kind : std::uint8_t {
    used_with,  // each is used only with one of `with` asked for; else it
                // is unused (value_unused)
    needs,      // each needs every one of `with` given (value_missing, the
                // value needed by the one given)
};

// When a rule is checked.
enum class rule_stage : std::uint8_t {
    before_inputs,  // once, before any input is read
    each_input,     // for each input whose times do not carry their scale
};

// A few values, as a rule lists them.
struct value_list {
    std::array<run_value, 7> items{};
    std::size_t size = 0;

    constexpr value_list(std::initializer_list<run_value> values) {
        for (const run_value value : values) items[size++] = value;
    }
    constexpr const run_value* begin() const { return items.data(); }
    constexpr const run_value* end() const { return items.data() + size; }
    // Returns whether `value` is one of them.
    constexpr bool contains(run_value value) const {
        for (const run_value item : *this)
            if (item == value) return true;
        return false;
    }
};

// A rule of which values go together.
struct value_rule {
    rule_kind kind;
    rule_stage stage;
    value_list values;  // the values it is about
    value_list with;    // what they are used with, or need
};

// Returns the rules, in the order they are checked.
std::span<const value_rule> value_rules();

// Returns the rule that refused `why`, one of run_values::unmet, or null
// where no rule did (a choice).
const value_rule* value_rule_of(const failure& why);

// What a front end does with a value that no output asked for uses.
enum class unused_values : std::uint8_t {
    refuse,  // tells it (the command line: a usage error)
    ignore,  // leaves it unread (the page, whose boxes stay filled)
};

// What an input is, as the rules of each input see it.
struct input_traits {
    // Its times carry their own scale (none does yet): the light elements,
    // the site and the table of minima then need no star's position.
    bool carries_time_scale = false;
};

// Returns the values of `texts` refused by the rules checked before any
// input is read, in the rules' order. A value no output asked for uses is
// refused, or with `ignore` dropped from `texts` instead, unread.
std::vector<failure> run_rules_check(run_texts& texts, unused_values unused);

// Returns the values of `texts` refused by the rules of input `input`.
std::vector<failure> input_rules_check(const run_texts& texts, const input_traits& input);

// Reads `texts` into the requests of a run of `inputs`: checks the rules
// before any input, then those of each input, then reads every value given
// that no rule refused, gathering each refusal. `unused` says what a value
// that no output asked for uses is.
run_values run_values_read(run_texts texts, unused_values unused,
                           std::span<const input_traits> inputs);

}  // namespace lumdat
