// The command line's words, in English and in Japanese.
#include "cli/command_words.hpp"

#include <cctype>
#include <span>

namespace lumdat {
namespace {

// Returns `text` in both languages, with `a` and `b` filled in.
both_words<std::string> command_both_words(command_text text, const std::string& a,
                                           const std::string& b) {
    using enum command_text;
    // Each case builds the text in both languages at once from the filled-in `a` and `b`, and
    // command_words keeps the one the run asks for.
    switch (text) {
    case try_help:
        return {"Try 'lumdat2std --help' for more information.",
                "詳しくは 'lumdat2std --help' を見てください。"};
    case unknown_option: return {"unknown option '" + a + "'", "不明なオプション '" + a + "' です"};
    case did_you_mean: return {"; did you mean " + a + "?", "; " + a + " のことですか?"};
    case needs_argument:
        return {"option '" + a + "' requires an argument", "オプション '" + a + "' には値が必要です"};
    case takes_no_argument:
        return {"option '" + a + "' doesn't allow an argument",
                "オプション '" + a + "' は値をとりません"};
    case one_needs: return {a + " needs " + b, a + " には " + b + " が必要です"};
    case many_need: return {a + " need " + b, a + " には " + b + " が必要です"};
    case one_input_only:
        return {a + " need exactly one input file", a + " には入力ファイルがちょうど 1 つ必要です"};
    // Only a count of exactly "1" takes the English singular, so "10" gives "10 lines"; the
    // Japanese has a single form for every count.
    case lines_converted: return {a + (a == "1" ? " line" : " lines"), a + " 行"};
    case left_out_of: return {"; left out of " + a, "; " + a + " には入れていません"};
    case interrupted:
        return {"interrupted; reports left as they were", "中断しました。報告は元のままです"};
    case interrupted_before: return {"interrupted before " + a, a + " の前で中断しました"};
    case no_table_there: return {"no table of minima there", "そこに極小時刻の表がありません"};
    case no_clobber_keeps: return {"; --no-clobber keeps it", "; --no-clobber なので残します"};
    case and_joint: return {" and ", " と "};
    case or_joint: return {" or ", " か "};
    case or_else_joint: return {", or ", "、または "};
    case list_joint: return {", ", "、"};
    case right_ascension_is: return {"the star's right ascension", "星の赤経"};
    case declination_is: return {"the star's declination", "星の赤緯"};
    case star_position_is: return {"the star's position", "星の位置"};
    case aavso_observer_is: return {"your AAVSO observer code", "あなたの AAVSO 観測者コード"};
    case aavso_name_is: return {"the star's AAVSO name", "星の AAVSO 名"};
    }
    // A text no case handles gives empty words in both languages.
    return {};
}

// Returns the options that give `value` in `language`, one or another of
// them; the star's position by both of its own.
std::string options_giving(run_value value, words_language language) {
    // No option gives the star's position itself, so it is named by the options of its two parts,
    // for example "--ra and --dec".
    if (value == run_value::star_position)
        return options_giving(run_value::right_ascension, language) +
               command_words(command_text::and_joint, language) +
               options_giving(run_value::declination, language);
    std::string named;
    // Every option giving `value` is named, in table order and joined by the "or" word; --aavso
    // and --aavso-path both give the AAVSO report, so it reads "--aavso or --aavso-path". No such
    // option gives an empty text.
    for (const command_option& o : command_options())
        if (o.value == value)
            named += (named.empty() ? "" : command_words(command_text::or_joint, language)) + "--" +
                     std::string(o.name);
    return named;
}

// Returns the first option that gives `value`, with its dashes.
std::string option_named(run_value value) {
    const command_option* o = option_giving(value);
    // Only the first option in table order is named; a value no option gives yields an empty text.
    return o != nullptr ? "--" + std::string(o->name) : std::string();
}

// Returns what a needed value is, said after the options that give it, or
// nothing.
std::string needed_gloss(run_value value, words_language language) {
    // Only these five values have a gloss; any other gets none, and needs_words then adds no
    // colon.
    switch (value) {
    case run_value::right_ascension: return command_words(command_text::right_ascension_is, language);
    case run_value::declination: return command_words(command_text::declination_is, language);
    case run_value::star_position: return command_words(command_text::star_position_is, language);
    case run_value::aavso_observer: return command_words(command_text::aavso_observer_is, language);
    case run_value::aavso_name: return command_words(command_text::aavso_name_is, language);
    default: return {};
    }
}

// Returns `subjects` and what they need in `language`: each of `needed`
// (each by its options, one or another of them), all of them or, with
// `any`, one of them.
std::string needs_words(const std::vector<std::string>& subjects,
                        std::span<const run_value> needed, bool any, words_language language) {
    std::string objects;
    // The first needed value has no joint before it; the later ones follow ", or " with `any`, and
    // " and " without, so right ascension and declination, all needed, read "--ra and --dec".
    for (std::size_t i = 0; i < needed.size(); ++i)
        objects += (i == 0 ? ""
                    : any  ? command_words(command_text::or_else_joint, language)
                           : command_words(command_text::and_joint, language)) +
                   options_giving(needed[i], language);
    // One subject takes the singular "needs", several the plural "need", listed by list_words.
    const std::string words =
        command_words(subjects.size() == 1 ? command_text::one_needs : command_text::many_need,
                      language, list_words(subjects, language), objects);
    // The gloss is added only when exactly one value is needed, as in "--aavso needs
    // --aavso-observer: your AAVSO observer code".
    const std::string gloss = needed.size() == 1 ? needed_gloss(needed[0], language) : "";
    return gloss.empty() ? words : words + ": " + gloss;
}

// Whether the locale `name` ("ja_JP.UTF-8@variant") is Japanese in UTF-8.
bool is_japanese_utf8(std::string_view name) {
    // The language part ends at the first '_', '.' or '@', or runs to the end; it must be exactly
    // "ja".
    const std::size_t language_end = name.find_first_of("_.@");
    if (name.substr(0, language_end) != "ja") return false;
    const std::size_t dot = name.find('.');
    // A name without a codeset, such as "ja_JP", is not taken as UTF-8.
    if (dot == std::string_view::npos) return false;
    std::string codeset;
    // The codeset runs from after the dot to any '@'; its dashes are dropped and its letters
    // lowered, so "UTF-8", "utf8" and "Utf-8" all match.
    for (const char c : name.substr(dot + 1, name.find('@', dot) - dot - 1))
        if (c != '-') codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return codeset == "utf8";
}

}  // namespace

std::string command_words(command_text text, words_language language, std::string_view a,
                          std::string_view b) {
    // The views are copied into strings, which the case texts are concatenated from.
    return command_both_words(text, std::string(a), std::string(b)).in(language);
}

std::string list_words(const std::vector<std::string>& items, words_language language,
                       command_text last) {
    std::string list;
    // The first item stands bare, middle items follow the list joint and the last follows `last`:
    // with the "or" word, three items give "a, b or c", two give "a or b", one gives itself, none
    // an empty text.
    for (std::size_t i = 0; i < items.size(); ++i)
        list += (i == 0                ? ""
                 : i + 1 < items.size() ? command_words(command_text::list_joint, language)
                                        : command_words(last, language)) +
                items[i];
    return list;
}

words_language locale_language(const char* lc_all, const char* lc_messages, const char* lang) {
    // The first of the three that is set and not empty decides alone, so a set LC_ALL that is not
    // Japanese gives English even when LANG is Japanese; an empty one counts as unset.
    for (const char* name : {lc_all, lc_messages, lang})
        if (name != nullptr && *name != '\0')
            return is_japanese_utf8(name) ? words_language::japanese : words_language::english;
    return words_language::english;
}

parse_result usage_error(std::ostream& err, const std::string& message, words_language language) {
    // The message comes after the program's name, then the hint to try --help; the result stops
    // the parse with status 2.
    err << "lumdat2std: " << message << "\n"
        << command_words(command_text::try_help, language) << "\n";
    return {false, 2};
}

std::string value_refusal_words(const failure& why, words_language language) {
    // A missing value is told as the option that needed it needing the options that give the
    // value, with that value's gloss, since exactly one value is needed.
    if (why.kind == failure_kind::value_missing)
        // The AAVSO report's date needs anything only as an HJD.
        return needs_words({why.needed_by == run_value::aavso_date ? "--aavso-date hjd"
                                                                   : option_named(why.needed_by)},
                           {&why.value, 1}, false, language);
    const command_option* o = option_giving(why.value);
    // A value no option gives, or one named by its own name, leaves failure_words to name it;
    // otherwise the option's name leads, joined to the value's name by a colon for
    // by_option_and_value, as in "--chart: the chart id".
    if (o == nullptr || o->naming == refusal_naming::by_value)
        return failure_words(why, {}, language);
    const std::string option = "--" + std::string(o->name);
    if (o->naming == refusal_naming::by_option) return failure_words(why, option, language);
    return failure_words(why, option + ": " + std::string(run_value_name(why.value, language)),
                         language);
}

std::string unmet_words(const failure& why, words_language language) {
    // A failure with no rule behind it is told as a refused value; otherwise each value of the
    // rule is named by its first option, and a used_with rule is met by any one of its `with`
    // values.
    const value_rule* rule = value_rule_of(why);
    if (rule == nullptr) return value_refusal_words(why, language);
    std::vector<std::string> subjects;
    for (const run_value value : rule->values) subjects.push_back(option_named(value));
    return needs_words(subjects, {rule->with.begin(), rule->with.end()},
                       rule->kind == rule_kind::used_with, language);
}

}  // namespace lumdat
