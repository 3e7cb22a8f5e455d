// The figures a run prints of its night, in English and in Japanese.
#include "conversion/figure_lines.hpp"

#include <algorithm>

#include "conversion/failure.hpp"

namespace lumdat {
namespace {

// The label and the text of a line, in each language.
struct worded {
    // The label points at a string literal written in figure_wording, so it stays valid after the
    // worded value is returned; the text is built for each line and held here.
    both_words<std::string_view> label;
    both_words<std::string> text;
};

// A minimum's type, a value of its cycle's line, in Japanese.
std::string type_japanese(const std::string& type) {
    // Any other value passes through unchanged, so a type this code does not know is still shown
    // in the Japanese text, just untranslated.
    return type == "primary" ? "主極小" : type == "secondary" ? "副極小" : type;
}

// Builds the label and both texts of one line from its values by position, following the order
// listed for each figure_kind. A value that is not there reads as empty through at(), so a short
// values vector never reads out of range; for example check_less_comparison with the single value
// "0.012" gives "mean 0.012".
worded figure_wording(const figure_line& line) {
    const std::vector<std::string>& v = line.values;
    const auto at = [&v](std::size_t i) -> const std::string& {
        // A static empty string lets the lambda return a const reference for every index, and that
        // reference stays valid after figure_wording returns.
        static const std::string none;
        return i < v.size() ? v[i] : none;
    };
    // Joins value i and value i + 1, e.g. {"2460001.41", "2460001.63"} gives "2460001.41 to
    // 2460001.63" in English and "2460001.41 〜 2460001.63" in Japanese.
    const auto span = [&](std::size_t i) -> both_words<std::string> {
        return {at(i) + " to " + at(i + 1), at(i) + " 〜 " + at(i + 1)};
    };
    // Computed for every kind but read only by minimum_noise, where any second value other than
    // "given" is worded as estimated from the residuals.
    const bool given = at(1) == "given";
    switch (line.kind) {
    case figure_kind::night_date:
        // A second value, the last exposure's date, turns the night date into a span; with one
        // value the date is shown alone.
        if (v.size() > 1) return {{"night date", "観測夜"}, span(0)};
        return {{"night date", "観測夜"}, {at(0), at(0)}};
    case figure_kind::exposures: return {{"exposures", "露出数"}, {at(0), at(0)}};
    case figure_kind::other_lines: return {{"other lines", "露出以外の行"}, {at(0), at(0)}};
    case figure_kind::first_exposure:
        return {{"first exposure", "最初の露出"},
                {at(0) + " local, " + at(1) + " " + at(2) + " UT",
                 "地方時 " + at(0) + "、" + at(1) + " " + at(2) + " UT"}};
    case figure_kind::last_exposure:
        return {{"last exposure", "最後の露出"},
                {at(0) + " local, " + at(1) + " " + at(2) + " UT",
                 "地方時 " + at(0) + "、" + at(1) + " " + at(2) + " UT"}};
    case figure_kind::barycentric_span: return {{"BJD_TDB", "BJD_TDB"}, span(0)};
    case figure_kind::heliocentric_span: return {{"HJD (UTC)", "HJD (UTC)"}, span(0)};
    case figure_kind::airmass_span: return {{"airmass", "エアマス"}, span(0)};
    case figure_kind::magnitude_span:
        return {{"magnitude", "等級"},
                {at(0) + " to " + at(1) + " " + at(2) + ", amplitude " + at(3),
                 at(0) + " 〜 " + at(1) + " " + at(2) + "、変光幅 " + at(3)}};
    case figure_kind::check_less_comparison:
        // The standard deviation is added when a second value is present, judged by the count of
        // values and not by whether that value is empty.
        return {{"check - comp", "チェック星 − 比較星"},
                {"mean " + at(0) + (v.size() > 1 ? ", standard deviation " + at(1) : ""),
                 "平均 " + at(0) + (v.size() > 1 ? "、標準偏差 " + at(1) : "")}};
    case figure_kind::largest_jump:
        return {{"largest jump", "最大の飛び"},
                {at(0) + ", lines " + at(1) + " to " + at(2),
                 at(0) + "、" + at(1) + " 行目から " + at(2) + " 行目"}};
    case figure_kind::minimum_barycentric:
        return {{"minimum", "極小時刻"},
                {at(0) + " BJD_TDB, " + at(1) + " HJD (UTC)",
                 at(0) + " BJD_TDB、" + at(1) + " HJD (UTC)"}};
    case figure_kind::minimum_utc:
        return {{"minimum", "極小時刻"},
                {at(0) + " JD (UTC), neither heliocentric nor barycentric: no star position",
                 at(0) + " JD (UTC)、星の位置がないので日心補正も太陽系重心補正もなし"}};
    case figure_kind::minimum_cycle:
        return {{"minimum cycle", "極小の周期数"},
                {"E " + at(0) + ", " + at(1) + "; C " + at(2) + " " + at(3) + ", O-C " + at(4) +
                     " d",
                 "E " + at(0) + "、" + type_japanese(at(1)) + "; C " + at(2) + " " + at(3) +
                     "、O-C " + at(4) + " d"}};
    case figure_kind::minimum_cycle_none:
        return {{"minimum cycle", "極小の周期数"}, {"none: " + at(0), "なし: " + at(0)}};
    case figure_kind::minimum_error:
        return {{"minimum error", "極小時刻の誤差"},
                {at(0) + " d (" + at(1) + " s), symmetric fit",
                 at(0) + " d (" + at(1) + " s)、対称な曲線の当てはめ"}};
    case figure_kind::minimum_noise:
        return {{"minimum noise", "1 点のノイズ"},
                {at(0) + " mag a point, " +
                     (given ? std::string("as given") : "from the residuals") +
                     (at(2).empty() ? "" : ", correlation factor " + at(2)),
                 at(0) + " mag、" + (given ? std::string("与えた値") : "残差から推定") +
                     (at(2).empty() ? "" : "、残差の相関による係数 " + at(2))}};
    case figure_kind::minimum_points:
        return {{"minimum from", "極小に使った点"},
                {at(0) + " points, " + at(1) + " pairs, " + at(2) + " to " + at(3) + " local (" +
                     at(4) + " to " + at(5) + " UT)",
                 at(0) + " 点、" + at(1) + " 対、地方時 " + at(2) + " 〜 " + at(3) + " (" +
                     at(4) + " 〜 " + at(5) + " UT)"}};
    case figure_kind::minimum_dip:
        return {{"minimum dip", "極小の深さ"},
                {"depth " + at(0) + " mag, " + at(1) + " standard errors, a curve of " + at(2) +
                     " terms",
                 at(0) + " mag、標準誤差の " + at(1) + " 倍、" + at(2) + " 項の曲線"}};
    // Nine values: an empty fourth value words KvW's own error as undefined, an eighth of "given"
    // marks the noise as given (anything else as estimated), and an empty ninth leaves out the
    // resampling phrase.
    case figure_kind::minimum_kvw: {
        const bool kvw_given = at(7) == "given";
        return {{"minimum KvW", "KvW 法の極小時刻"},
                {at(0) + ", error " + at(1) + " d (" + at(2) + " s" +
                     (at(3).empty() ? std::string("; KvW's own undefined")
                                    : "; KvW's own " + at(3) + " d") +
                     "), Deeg 2021, " + at(4) + " foldings, " + at(5) + " pairs, noise " +
                     at(6) + (kvw_given ? " as given" : " estimated") +
                     (at(8).empty() ? ""
                                    : ", uneven times resampled to " + at(8) + " evenly spaced"),
                 at(0) + "、誤差 " + at(1) + " d (" + at(2) + " s" +
                     (at(3).empty() ? std::string("; KvW 本来の誤差は求まらず")
                                    : "; KvW 本来の誤差 " + at(3) + " d") +
                     ")、Deeg 2021、折り返し " + at(4) + " 回、" + at(5) + " 対、ノイズ " +
                     at(6) + (kvw_given ? " (与えた値)" : " (推定)") +
                     (at(8).empty() ? ""
                                    : "、不等間隔の時刻を等間隔の " + at(8) + " 点に補間")}};
    }
    case figure_kind::minimum_kvw_none:
        return {{"minimum KvW", "KvW 法の極小時刻"}, {"none: " + at(0), "なし: " + at(0)}};
    case figure_kind::fitted_elements: {
        const std::string elements = "M0 = " + at(0) + " \xC2\xB1 " + at(1) + " " + at(2);
        const std::string period = "P = " + at(3) + " \xC2\xB1 " + at(4) + " d";
        // Only the exact word "outside" adds the note on the allowed ranges of M0 and P; any other
        // sixth value adds nothing.
        const bool outside = at(5) == "outside";
        return {{"new elements", "新しい変光要素"},
                {elements + ", " + period +
                     (outside ? "; these cannot be given as light elements (M0 from 2400000 to "
                                "2600000, P from 0.001 to below 100000 d)"
                              : ""),
                 elements + "、" + period +
                     (outside ? "; この値は変光要素として与えられません (M0 は 2400000 から "
                                "2600000、P は 0.001 以上 100000 日未満)"
                              : "")}};
    }
    case figure_kind::fit_scatter: {
        // An empty second value drops the chi-square phrase entirely, and an empty third words the
        // errors as given instead of scaled by a factor.
        const std::string chi = at(1).empty() ? "" : "\xCF\x87\xC2\xB2/\xCE\xBD = " + at(1);
        return {{"fit", "当てはめ"},
                {at(0) + " minima" + (chi.empty() ? "" : ", " + chi) +
                     (at(2).empty() ? ", errors as given" : ", errors \xC3\x97 " + at(2)) +
                     "; M0 and P correlated " + at(3),
                 "極小 " + at(0) + " 個" + (chi.empty() ? "" : "、" + chi) +
                     (at(2).empty() ? "、誤差は与えたまま" : "、誤差 \xC3\x97 " + at(2)) +
                     "; M0 と P の相関 " + at(3)}};
    }
    case figure_kind::minima_left_out: {
        // A count of exactly "1" gives the singular wording and shows one time, the sixth value;
        // any other count shows the sixth to the seventh value as a range.
        const bool one = at(0) == "1";
        const std::string times = one ? at(5) : at(5) + " to " + at(6);
        const std::string times_japanese = one ? at(5) : at(5) + " 〜 " + at(6);
        // An empty cycle means the table keeps one line for each minimum within a tenth of a day;
        // otherwise the wording names the cycle E.
        if (at(1).empty())
            return {{"table of minima", "極小表"},
                    {"the table of minima keeps one line a minimum: " + at(2) + " " + at(3) +
                         ", error " + at(4) + " d, the smallest; " + at(0) +
                         (one ? " more minimum" : " more minima") +
                         " within a tenth of a day of it left out, " + times,
                     "極小表は 1 極小 1 行です: " + at(2) + " " + at(3) + " (誤差 " + at(4) +
                         " d、最小) を載せ、0.1 日以内の極小をほかに " + at(0) + " 個 (" +
                         times_japanese + ") 外しました"}};
        return {{"table of minima", "極小表"},
                {"the table of minima keeps one line a cycle: " + at(2) + " " + at(3) +
                     " of cycle E " + at(1) + ", error " + at(4) + " d, the smallest; " + at(0) +
                     (one ? " more minimum" : " more minima") + " of that cycle left out, " +
                     times,
                 "極小表は 1 周期 1 行です: 周期数 E " + at(1) + " の " + at(2) + " " + at(3) +
                     " (誤差 " + at(4) + " d、最小) を載せ、同じ周期の極小をほかに " + at(0) +
                     " 個 (" + times_japanese + ") 外しました"}};
    }
    case figure_kind::minima_list: {
        // The seven values are joined by single blanks, identical in both languages; values past
        // the seventh are ignored, and missing ones leave empty fields between blanks.
        const std::string list = at(0) + " " + at(1) + " " + at(2) + " " + at(3) + " " + at(4) +
                                 " " + at(5) + " " + at(6);
        return {{"minima list", "極小時刻の一覧"}, {list, list}};
    }
    }
    // Reached only for a kind value outside the enumerators handled above, giving an empty label
    // and empty texts.
    return {};
}

// The column the texts of lines in English start at.
constexpr std::size_t english_label_column = 18;

// The column the texts of lines in Japanese start at in a terminal: two
// blanks after the widest label of any line.
std::size_t japanese_label_column() {
    // Worked out once, on the first call. Each kind from night_date through fit_scatter, in
    // declaration order, is worded with empty values, because the label never depends on the
    // values.
    static const std::size_t column = [] {
        std::size_t widest = 0;
        for (int kind = 0; kind <= static_cast<int>(figure_kind::fit_scatter); ++kind)
            widest = std::max(
                widest, display_width(figure_wording({static_cast<figure_kind>(kind), {}})
                                          .label.japanese));
        // The widest label, "チェック星 − 比較星", is five wide characters (10) plus a blank, "−", a blank
        // (3) plus three wide characters (6), so 19 columns, and the column is 2 + 19 + 2 = 23.
        return 2 + widest + 2;
    }();
    return column;
}

}  // namespace

// A typed text among a figure's values (a star name, a colour code) shows
// as typed but for its control bytes, escaped as in a message: a summary
// or a minimum's line is one line, whatever was typed.
std::string figure_words(const figure_line& line, words_language language) {
    // Uses the same wording as figures_text but without the label or its padding.
    return text_escape(figure_wording(line).text.in(language), escaped_bytes::controls);
}

// Decodes UTF-8 by its lead byte. A stray continuation byte (0x80 to 0xBF) counts as a one-byte
// character of width 1. For example "観" is E8 A6 B3: the lead E8 gives length 3, the point is
// 0x89B3, inside 4E00 to 9FFF, so it adds 2 columns.
std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and
        // 0x07 for four-byte sequences.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // Stops at the text's end, so a sequence cut short reads no further; i still advances by
        // the full length, which ends the outer loop.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        // The wide and fullwidth blocks of Unicode's East Asian Width.
        const bool wide = (point >= 0x1100 && point <= 0x115F) ||
                          (point >= 0x2E80 && point <= 0x303E) ||
                          (point >= 0x3041 && point <= 0x33FF) ||
                          (point >= 0x3400 && point <= 0x4DBF) ||
                          (point >= 0x4E00 && point <= 0x9FFF) ||
                          (point >= 0xA000 && point <= 0xA4CF) ||
                          (point >= 0xAC00 && point <= 0xD7A3) ||
                          (point >= 0xF900 && point <= 0xFAFF) ||
                          (point >= 0xFE30 && point <= 0xFE4F) ||
                          (point >= 0xFF00 && point <= 0xFF60) ||
                          (point >= 0xFFE0 && point <= 0xFFE6) ||
                          (point >= 0x20000 && point <= 0x3FFFD);
        // Every code point outside the ranges above, controls included, counts as one column.
        width += wide ? 2 : 1;
    }
    return width;
}

std::string figures_text(std::span<const figure_line> lines, words_language language,
                         figures_reader reader) {
    std::string text;
    for (const figure_line& line : lines) {
        // In a terminal the minima list is always worded in English, so it also takes the English
        // label column.
        const bool for_scripts =
            reader == figures_reader::terminal && line.kind == figure_kind::minima_list;
        const words_language in = for_scripts ? words_language::english : language;
        const worded w = figure_wording(line);
        const std::string label(w.label.in(in));
        std::string row = "  " + label;
        // English labels sit in a column of their own, and so do the
        // Japanese ones in a terminal, by the columns they take; on the
        // page a Japanese label is followed by a colon instead.
        if (in == words_language::english)
            row.resize(english_label_column, ' ');
        else if (reader == figures_reader::terminal)
            row += std::string(japanese_label_column() - 2 - display_width(label), ' ');
        else
            row += ": ";
        // Only the text is escaped: the labels are literals without control bytes, and escaping
        // the text keeps each figure on a single line.
        text += row + text_escape(w.text.in(in), escaped_bytes::controls) + "\n";
    }
    return text;
}

}  // namespace lumdat
