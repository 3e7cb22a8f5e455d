// The command line's words: a usage error, and the values refused named by
// the options that give them.
#include "cli/command_words.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace lumdat {
namespace {

// Returns the options that give `value`, each joined to the next by
// `joint`; the star's position by both of its own.
std::string options_giving(run_value value, std::string_view joint) {
    if (value == run_value::star_position)
        return options_giving(run_value::right_ascension, joint) + " and " +
               options_giving(run_value::declination, joint);
    std::string named;
    for (const command_option& o : command_options())
        if (o.value == value)
            named += (named.empty() ? "" : std::string(joint)) + "--" + std::string(o.name);
    return named;
}

// Returns the first option that gives `value`, with its dashes.
std::string option_named(run_value value) {
    const command_option* o = option_giving(value);
    return o != nullptr ? "--" + std::string(o->name) : std::string();
}

// Returns what a needed value is, said after the options that give it.
std::string_view needed_gloss(run_value value) {
    switch (value) {
    case run_value::right_ascension: return "the star's right ascension";
    case run_value::declination: return "the star's declination";
    case run_value::star_position: return "the star's position";
    case run_value::aavso_observer: return "your AAVSO observer code";
    case run_value::aavso_name: return "the star's AAVSO name";
    default: return {};
    }
}

// Returns `items` as a list: "a, b and c".
std::string list_join(const std::vector<std::string>& items, std::string_view last_joint) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i)
        list += (i == 0 ? "" : i + 1 < items.size() ? ", " : std::string(last_joint)) + items[i];
    return list;
}

// Returns `subjects` and what they need: each of `needed` (each by its
// options, one or another of them), all of them or, with `any`, one of
// them.
std::string needs_words(const std::vector<std::string>& subjects,
                        std::span<const run_value> needed, bool any) {
    std::string words = list_join(subjects, " and ") + (subjects.size() == 1 ? " needs " : " need ");
    for (std::size_t i = 0; i < needed.size(); ++i)
        words += (i == 0 ? "" : any ? ", or " : " and ") + options_giving(needed[i], " or ");
    const std::string_view gloss = needed.size() == 1 ? needed_gloss(needed[0]) : "";
    return gloss.empty() ? words : words + ": " + std::string(gloss);
}

}  // namespace

parse_result usage_error(std::ostream& err, const std::string& message) {
    err << "lumdat2std: " << message << "\n"
        << "Try 'lumdat2std --help' for more information.\n";
    return {false, 2};
}

std::string value_refusal_words(const failure& why) {
    if (why.kind == failure_kind::value_missing)
        // The AAVSO report's date needs anything only as an HJD.
        return needs_words({why.needed_by == run_value::aavso_date ? "--aavso-date hjd"
                                                                   : option_named(why.needed_by)},
                           {&why.value, 1}, false);
    const command_option* o = option_giving(why.value);
    if (o == nullptr || o->naming == refusal_naming::by_value) return failure_words(why);
    const std::string option = "--" + std::string(o->name);
    if (o->naming == refusal_naming::by_option) return failure_words(why, option);
    return failure_words(why, option + ": " + std::string(run_value_name(why.value)));
}

std::string unmet_words(const failure& why) {
    const value_rule* rule = value_rule_of(why);
    if (rule == nullptr) return value_refusal_words(why);
    std::vector<std::string> subjects;
    for (const run_value value : rule->values) subjects.push_back(option_named(value));
    return needs_words(subjects, {rule->with.begin(), rule->with.end()},
                       rule->kind == rule_kind::used_with);
}

}  // namespace lumdat
