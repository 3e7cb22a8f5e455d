// Tests of the one reader of a run's values: its rules, and the same
// refusals from every front end.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.hpp"
#include "cli/command_options.hpp"
#include "cli/command_words.hpp"
#include "night/run_values.hpp"
#include "support/cli_run.hpp"
#include "support/run_value_cases.hpp"
#include "support/temp_folder.hpp"

namespace lumdat {
namespace {

using test::refusal_kind;
using test::refusal_kinds;

// The command line that types `texts`: each text and choice by the option
// that gives it, joined to its value.
std::vector<std::string> options_typing(const run_texts& texts) {
    std::vector<std::string> args;
    for (const command_option& o : command_options()) {
        const std::string option = "--" + std::string(o.name);
        if (o.text != nullptr && texts.*o.text) args.push_back(option + "=" + *(texts.*o.text));
        if (o.choice != nullptr && texts.*o.choice) args.push_back(option);
    }
    return args;
}

// Every front end refuses the same values the same way: the core's reader
// as the command line calls it and as the page calls it, and the command
// line itself, which tells the first rule unmet, or else every value
// refused.
TEST(RunValues, EveryFrontEndRefusesTheSame) {
    for (const test::run_value_case& row : test::run_value_cases()) {
        SCOPED_TRACE(row.name);
        run_texts texts;
        row.fill(texts);
        // The night's input, or the O-C diagram's table, read as an input.
        const std::vector<input_traits> inputs(1);
        for (const unused_values unused : {unused_values::refuse, unused_values::ignore}) {
            const run_values read = run_values_read(texts, unused, inputs);
            EXPECT_EQ(refusal_kinds(read.unmet), row.unmet);
            EXPECT_EQ(refusal_kinds(read.refused), row.refused);
        }

        const run_values read = run_values_read(texts, unused_values::refuse, inputs);
        const test::temp_folder folder;
        std::vector<std::string> args = options_typing(texts);
        if (row.night)
            args.push_back(folder.file_write("night.txt", test::example_read("eclipse.txt")));
        const test::cli_result r = test::cli_run(args);
        std::string told;
        for (const failure& why : read.unmet) {
            told = "lumdat2std: " + unmet_words(why) + "\n";
            break;  // a usage error: the first rule unmet alone
        }
        if (told.empty())
            for (const failure& why : read.refused)
                told += "lumdat2std: " + value_refusal_words(why) + "\n";
        // The reference magnitude alone fails every input; anything else
        // refused is a usage error.
        const bool magnitude_alone =
            read.unmet.empty() &&
            std::all_of(read.refused.begin(), read.refused.end(), [](const failure& why) {
                return why.value == run_value::reference_magnitude;
            });
        const int status = !read.is_refused() ? 0 : magnitude_alone ? 1 : 2;
        if (status == 2) told += "Try 'lumdat2std --help' for more information.\n";
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_EQ(r.err, told);
    }
}

// A value no output asked for uses is refused where the command line reads
// it, and left unread where the page does.
TEST(RunValues, AnUnusedValueIsRefusedOrLeftUnread) {
    run_texts texts;
    test::position_fill(texts);
    texts.light_elements = "2443200.3";  // refused, were it read
    texts.minimum_type = "tertiary";
    texts.aavso_date = "hjd";
    const std::vector<input_traits> inputs(1);
    const run_values refused = run_values_read(texts, unused_values::refuse, inputs);
    EXPECT_EQ(refusal_kinds(refused.unmet),
              (std::vector<refusal_kind>{{failure_kind::value_unused, run_value::aavso_date},
                                         {failure_kind::value_unused, run_value::minimum_type},
                                         {failure_kind::value_unused, run_value::light_elements}}));
    EXPECT_TRUE(refused.refused.empty());
    const run_values ignored = run_values_read(texts, unused_values::ignore, inputs);
    EXPECT_TRUE(ignored.unmet.empty());
    EXPECT_TRUE(ignored.refused.empty());
    EXPECT_FALSE(ignored.night.elements);
    EXPECT_FALSE(ignored.night.type);
    EXPECT_FALSE(ignored.night.aavso);
    EXPECT_TRUE(ignored.night.star);
}

// The rules of each input hold for an input in local time; one whose times
// carry their own scale needs no star's position.
TEST(RunValues, AnInputWithItsOwnTimeScaleNeedsNoPosition) {
    run_texts texts;
    texts.minimum = true;
    texts.light_elements = "2443200.3063,1.1952478";
    texts.site = "35.6,139.7";
    EXPECT_EQ(refusal_kinds(input_rules_check(texts, {})),
              (std::vector<refusal_kind>{
                  {failure_kind::value_missing, run_value::star_position, run_value::light_elements},
                  {failure_kind::value_missing, run_value::star_position, run_value::site}}));
    EXPECT_TRUE(input_rules_check(texts, {.carries_time_scale = true}).empty());
    // Without an input, no rule of an input is checked.
    EXPECT_TRUE(run_values_read(texts, unused_values::refuse, {}).unmet.empty());
}

}  // namespace
}  // namespace lumdat
