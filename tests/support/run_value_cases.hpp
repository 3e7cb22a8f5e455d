// Values typed for a run, each row with the refusals every front end must
// give them: the command line, the page and, where it has the boxes, the
// window. Every value a row gives is used by an output it asks for, so
// that a front end that leaves an unused value unread refuses the same.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "conversion/failure.hpp"
#include "night/run_values.hpp"

namespace lumdat::test {

// A refusal as the rows expect it: its kind and the values it is about.
struct refusal_kind {
    failure_kind kind;
    run_value value;
    run_value needed_by = run_value::none;

    bool operator==(const refusal_kind&) const = default;
    // Shows it in a test's failure: its kind's and values' numbers.
    friend std::ostream& operator<<(std::ostream& out, const refusal_kind& k) {
        return out << "{kind " << static_cast<int>(k.kind) << ", value "
                   << static_cast<int>(k.value) << ", needed by " << static_cast<int>(k.needed_by)
                   << "}";
    }
};

// Returns the kinds of `refusals`, in order.
inline std::vector<refusal_kind> refusal_kinds(const std::vector<failure>& refusals) {
    std::vector<refusal_kind> kinds;
    for (const failure& why : refusals) kinds.push_back({why.kind, why.value, why.needed_by});
    return kinds;
}

struct run_value_case {
    const char* name;
    void (*fill)(run_texts&);          // the values typed, beside a night's input
    std::vector<refusal_kind> unmet;    // the rules unmet, in the rules' order
    std::vector<refusal_kind> refused;  // the values refused, in reading order
    bool night = true;                  // an input is converted; else the O-C diagram alone
    bool in_window = false;             // the window has every box the row types in
};

// The star's position, as typed.
inline void position_fill(run_texts& t) {
    t.right_ascension = "02:48:55.5";
    t.declination = "+69:38:07";
}

inline const std::vector<run_value_case>& run_value_cases() {
    using enum failure_kind;
    using v = run_value;
    static const std::vector<run_value_case> cases = {
        {"every value taken",
         [](run_texts& t) {
             position_fill(t);
             t.minimum = t.summary = t.aavso = true;
             t.light_elements = "2443200.3063,1.1952478";
             t.site = "35.6,139.7,40";
             t.minimum_from = "20:30";
             t.minimum_type = "primary";
             t.aavso_name = "RZ CAS";
             t.aavso_observer = "XYZ";
             t.aavso_date = "hjd";
             t.reference_magnitude = "11.07";
             t.utc_offset = "+09:00";
         },
         {}, {}},
        {"reference magnitude not a number", [](run_texts& t) { t.reference_magnitude = "1O.0"; },
         {}, {{value_not_a_number, v::reference_magnitude}}, true, true},
        {"reference magnitude out of range", [](run_texts& t) { t.reference_magnitude = "2000000"; },
         {}, {{value_out_of_range, v::reference_magnitude}}, true, true},
        {"reference magnitude empty", [](run_texts& t) { t.reference_magnitude = ""; }, {},
         {{value_not_a_number, v::reference_magnitude}}, true, true},
        {"reference magnitude taken", [](run_texts& t) { t.reference_magnitude = " +11. "; }, {},
         {}, true, true},
        {"UTC offset beyond +14:00", [](run_texts& t) { t.utc_offset = "+15:00"; }, {},
         {{value_out_of_range, v::utc_offset}}},
        {"position out of range",
         [](run_texts& t) {
             t.right_ascension = "25:00:00";
             t.declination = "+91";
         },
         {}, {{sexagesimal_out_of_range, v::right_ascension}, {angle_out_of_range, v::declination}}},
        {"declination alone", [](run_texts& t) { t.declination = "+69:38:07"; },
         {{value_missing, v::right_ascension, v::declination}}, {}},
        {"right ascension alone", [](run_texts& t) { t.right_ascension = "02:48:55.5"; },
         {{value_missing, v::declination, v::right_ascension}}, {}},
        {"light elements without the position",
         [](run_texts& t) {
             t.minimum = true;
             t.light_elements = "2443200.3063,1.1952478";
         },
         {{value_missing, v::star_position, v::light_elements}}, {}},
        {"table and site without the position",
         [](run_texts& t) {
             t.minimum = true;
             t.minima_table = "minima.txt";
             t.site = "35.6,139.7";
         },
         {{value_missing, v::star_position, v::minima_table},
          {value_missing, v::star_position, v::site}},
         {}},
        {"the minimum's values refused",
         [](run_texts& t) {
             position_fill(t);
             t.minimum = true;
             t.light_elements = "2443200.3";
             t.site = "91,0";
             t.minimum_from = "noon";
             t.minimum_noise = "-1";
             t.minimum_type = "tertiary";
         },
         {},
         {{fields_miscounted, v::light_elements},
          {minimum_type_bad, v::minimum_type},
          {latitude_bad, v::site},
          {value_malformed, v::minimum_from},
          {value_not_a_number, v::minimum_noise}}},
        {"AAVSO report without its identity", [](run_texts& t) { t.aavso = true; }, {},
         {{value_missing, v::aavso_observer, v::aavso_report},
          {value_missing, v::aavso_name, v::aavso_report}}},
        {"AAVSO report's HJD without the position and its texts refused",
         [](run_texts& t) {
             t.aavso = true;
             t.aavso_name = "RZ,CAS";
             t.aavso_observer = "XYZ";
             t.chart = "";
             t.aavso_date = "hjd";
             t.colour_code = "Vis";
         },
         {},
         {{value_missing, v::star_position, v::aavso_date},
          {colour_without_filter, v::colour_code},
          {text_delimiter, v::aavso_name},
          {text_empty, v::chart}}},
        {"O-C diagram without light elements",
         [](run_texts& t) {
             position_fill(t);
             t.minima_table = "minima.txt";
             t.oc_plot = "oc.svg";
         },
         {{value_missing, v::light_elements, v::oc_plot}}, {}, false},
        {"O-C diagram's elements without the position",
         [](run_texts& t) {
             t.minima_table = "minima.txt";
             t.light_elements = "2443200.3063,1.1952478";
             t.oc_plot = "oc.svg";
         },
         {{value_missing, v::star_position, v::light_elements},
          {value_missing, v::star_position, v::minima_table}},
         {}, false},
    };
    return cases;
}

}  // namespace lumdat::test
