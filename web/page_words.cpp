// The page's own words for a refused value.
#include "web/page_words.hpp"

namespace lumdat {
namespace {

// The page's own sentences for a value missing, in each language: `value`
// needed by `needed_by` (run_value::none: by whatever needs it).
struct missing_sentence {
    // An entry matches a failure whose value is `value` and whose needed_by equals `needed_by`, or
    // has any needed_by when `needed_by` is none.
    run_value value, needed_by;
    both_words<const char*> words;
};
using enum run_value;
// Searched in order and the first match wins; star_position has an entry for each value that needs
// it, so the sentence names what asked for the position.
constexpr missing_sentence missing_sentences[] = {
    {right_ascension, none,
     {"the star's right ascension is needed with its declination", "赤緯には星の赤経も必要です"}},
    {declination, none,
     {"the star's declination is needed with its right ascension", "赤経には星の赤緯も必要です"}},
    {light_elements, oc_plot,
     {"the O-C diagram needs the star's light elements", "O-C 図には星の光度要素が必要です"}},
    {star_position, light_elements,
     {"the light elements need the star's right ascension and declination",
      "光度要素には星の赤経と赤緯が必要です"}},
    {star_position, site,
     {"the observer's site needs the star's right ascension and declination",
      "観測地には星の赤経と赤緯が必要です"}},
    {star_position, minima_table,
     {"the table of minima needs the star's right ascension and declination",
      "極小表には星の赤経と赤緯が必要です"}},
    {star_position, aavso_date,
     {"the AAVSO report's HJD date needs the star's right ascension and declination",
      "AAVSO 報告の HJD の日付には星の赤経と赤緯が必要です"}},
};

}  // namespace

std::string box_refusal_words(const failure& why, words_language language) {
    // Only a missing value is looked up in the table; a missing value with no entry falls through
    // to the labels below, like any other kind.
    if (why.kind == failure_kind::value_missing)
        for (const missing_sentence& m : missing_sentences)
            if (m.value == why.value && (m.needed_by == none || m.needed_by == why.needed_by))
                return m.words.in(language);
    // Set only for the five AAVSO report values in the switch; every other value returns from the
    // default case before the label is used.
    both_words<const char*> label{};
    switch (why.value) {
    case run_value::aavso_name: label = {"AAVSO star name", "AAVSO 星名"}; break;
    case run_value::aavso_observer: label = {"AAVSO observer code", "AAVSO 観測者コード"}; break;
    case run_value::comparison_label: label = {"comparison star label", "比較星のラベル"}; break;
    case run_value::check_label: label = {"check star label", "チェック星のラベル"}; break;
    case run_value::chart: label = {"chart", "星図"}; break;
    default: return failure_words(why, {}, language);
    }
    // For example, a missing chart gives "the AAVSO report needs the chart" in English.
    if (why.kind == failure_kind::value_missing)
        return language == words_language::japanese
                   ? std::string("AAVSO 報告には") + label.japanese + "が必要です"
                   : std::string("the AAVSO report needs the ") + label.english;
    // Any other kind of failure of these five values is worded by failure_words, with the label in
    // the page's language.
    return failure_words(why, label.in(language), language);
}

}  // namespace lumdat
