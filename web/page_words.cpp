// The page's own words for a refused value.
#include "web/page_words.hpp"

namespace lumdat {
namespace {

// The page's own sentences, in each language.
namespace page_words {
constexpr both_words<const char*> ra_needed{
    "the star's right ascension is needed with its declination",
    "赤緯には星の赤経も必要です"};
constexpr both_words<const char*> dec_needed{
    "the star's declination is needed with its right ascension",
    "赤経には星の赤緯も必要です"};
constexpr both_words<const char*> elements_need_position{
    "the light elements need the star's right ascension and declination",
    "光度要素には星の赤経と赤緯が必要です"};
constexpr both_words<const char*> site_needs_position{
    "the observer's site needs the star's right ascension and declination",
    "観測地には星の赤経と赤緯が必要です"};
constexpr both_words<const char*> table_needs_position{
    "the table of minima needs the star's right ascension and declination",
    "極小表には星の赤経と赤緯が必要です"};
constexpr both_words<const char*> hjd_needs_position{
    "the AAVSO report's HJD date needs the star's right ascension and declination",
    "AAVSO 報告の HJD の日付には星の赤経と赤緯が必要です"};
constexpr both_words<const char*> oc_needs_elements{
    "the O-C diagram needs the star's light elements",
    "O-C 図には星の光度要素が必要です"};
}  // namespace page_words

// A page sentence in `language`.
std::string page_text(words_language language, const both_words<const char*>& words) {
    return words.in(language);
}

}  // namespace

std::string box_refusal_words(const failure& why, words_language language) {
    if (why.kind == failure_kind::value_missing) {
        if (why.value == run_value::right_ascension) return page_text(language, page_words::ra_needed);
        if (why.value == run_value::declination) return page_text(language, page_words::dec_needed);
        if (why.value == run_value::light_elements && why.needed_by == run_value::oc_plot)
            return page_text(language, page_words::oc_needs_elements);
        if (why.value == run_value::star_position) {
            switch (why.needed_by) {
            case run_value::light_elements: return page_text(language, page_words::elements_need_position);
            case run_value::site: return page_text(language, page_words::site_needs_position);
            case run_value::minima_table: return page_text(language, page_words::table_needs_position);
            case run_value::aavso_date: return page_text(language, page_words::hjd_needs_position);
            default: break;
            }
        }
    }
    both_words<const char*> label{};
    switch (why.value) {
    case run_value::aavso_name: label = {"AAVSO star name", "AAVSO 星名"}; break;
    case run_value::aavso_observer: label = {"AAVSO observer code", "AAVSO 観測者コード"}; break;
    case run_value::comparison_label: label = {"comparison star label", "比較星のラベル"}; break;
    case run_value::check_label: label = {"check star label", "チェック星のラベル"}; break;
    case run_value::chart: label = {"chart", "星図"}; break;
    default: return failure_words(why, {}, language);
    }
    if (why.kind == failure_kind::value_missing)
        return language == words_language::japanese
                   ? std::string("AAVSO 報告には") + label.japanese + "が必要です"
                   : std::string("the AAVSO report needs the ") + label.english;
    return failure_words(why, label.in(language), language);
}

}  // namespace lumdat
