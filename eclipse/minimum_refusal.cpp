// Why points, or a dip in them, give no time of minimum, in words.
#include "eclipse/minimum_refusal.hpp"

#include <cmath>
#include <string>

#include "conversion/number_format.hpp"

namespace lumdat {
namespace {

// A count, or a whole part of a figure: its whole number toward zero.
std::string count_text(double count) { return decimals_text(std::trunc(count), 0); }

// Only ingress is tested here; every other value, minimum_branch::none included, yields the egress
// words.
both_words<std::string> branch_name(minimum_branch branch) {
    if (branch == minimum_branch::ingress) return {"ingress", "減光側"};
    return {"egress", "増光側"};
}

// Builds the English and the Japanese sentence at once, and the caller keeps one. measured and
// least are truncated toward zero once, up front, so a share such as 0.63 would print as 0. The
// cases that hold shares or ratios rescale the raw fields themselves instead.
both_words<std::string> minimum_refusal_words(const minimum_refusal& r) {
    using enum minimum_refusal_reason;
    const std::string measured = count_text(r.measured), least = count_text(r.least);
    const both_words<std::string> branch = branch_name(r.branch);
    switch (r.reason) {
    case sizes_differ:
        return {"the times and the magnitudes differ in number: " + measured + " and " + least,
                "時刻と等級の数が違います: " + measured + " と " + least};
    case foldings_bad:
        return {"the foldings must be an odd number, 3 or more: " + measured,
                "折り返しの回数は 3 以上の奇数でなければなりません: " + measured};
    case noise_bad:
        return {"the noise of one point must be a positive number",
                "1 点のノイズは正の数でなければなりません"};
    // The resampled note sits after the count in English and before it in Japanese, so each
    // language builds its own order.
    case points_too_few:
        return {"too few points for a minimum: " + measured +
                    (r.resampled ? " after resampling" : "") + ", at least " + least +
                    " are needed",
                "極小を求めるには点が足りません: " + (r.resampled ? "補間後 " : std::string()) +
                    measured + " 点、" + least + " 点以上が必要です"};
    case not_a_number:
        return {"point " + std::to_string(r.point) + " is not a number",
                std::to_string(r.point) + " 番目の点が数値ではありません"};
    case times_not_rising:
        return {"the times do not rise at point " + std::to_string(r.point),
                std::to_string(r.point) + " 番目の点で時刻が増えていません"};
    case curve_flat:
        return {"the light curve is flat: there is no minimum to time",
                "光度曲線が平らで、求める極小がありません"};
    case too_uneven:
        return {"the times are too uneven to resample onto an even grid",
                "時刻の間隔が不揃いすぎて、等間隔に補間できません"};
    case minimum_at_end:
        return {"the minimum is not inside the points: widen the range",
                "極小が点の範囲の中にありません: 範囲を広げてください"};
    // Flooring first rounds a negative rise down, so -0.4 shows as -1 rather than being truncated
    // toward zero. For a positive rise both agree, so 2.7 shows as 2 and never rounds up to a
    // least it falls short of.
    case dip_not_significant:
        return {"no dip stands out of the noise: the deepest rises " +
                    count_text(std::floor(r.measured)) +
                    " standard errors on its lower branch, at least " + least + " are needed",
                "ノイズから抜け出る減光がありません: 最も深いものでも標準誤差の " +
                    count_text(std::floor(r.measured)) + " 倍で、" + least + " 倍以上が必要です"};
    // Shares are held as fractions and shown as whole percentages. A measured 0.634 floors to 63,
    // and a least of 0.5 shows as 50.
    case branch_shallow: {
        const std::string share = count_text(std::floor(100 * r.measured));
        const std::string least_share = count_text(100 * r.least);
        return {"the " + branch.english + " comes back only " + share +
                    " % of the dip's depth, at least " + least_share +
                    " % is needed: widen the range",
                branch.japanese + "が減光の深さの " + share + " % しか戻っていません。" +
                    least_share + " % 以上が必要です: 範囲を広げてください"};
    }
    // With no branch the count is of pairs about the minimum. With a branch it is of points on
    // that branch, hence the two wordings.
    case pairs_too_few:
        if (r.branch == minimum_branch::none)
            return {"too few pairs about the minimum: " + measured + ", at least " + least +
                        " are needed: widen the range",
                    "極小をはさむ点の対が足りません: " + measured + " 対、" + least +
                        " 対以上が必要です: 範囲を広げてください"};
        return {"too few pairs about the minimum: " + measured + " points on the " +
                    branch.english + ", at least " + least + " are needed: widen the range",
                "極小をはさむ点の対が足りません: " + branch.japanese + "に " + measured + " 点、" +
                    least + " 点以上が必要です: 範囲を広げてください"};
    // Both fields are ratios to the noise, so subtracting 1 gives the excess over the noise in
    // percent. measured rounds up and least rounds down. For example, 1.234 shows as 24 and 1.2
    // shows as 20, so a measured ratio above its limit always shows a larger figure than the
    // limit.
    case curve_not_symmetric: {
        const std::string above = count_text(std::ceil(100 * (r.measured - 1)));
        const std::string expected = count_text(std::floor(100 * (r.least - 1)));
        return {"the dip is not symmetric: a symmetric curve leaves residuals " + above +
                    " % above the noise, at most " + expected + " % is expected",
                "減光が対称ではありません: 対称な曲線の残差がノイズより " + above +
                    " % 大きく、見込みは " + expected + " % までです"};
    }
    case dip_points_too_few:
        return {"too few points in the dip: " + measured + ", at least " + least +
                    " are needed",
                "減光中の点が足りません: " + measured + " 点、" + least + " 点以上が必要です"};
    case middle_outside_dip:
        return {"the symmetric curve's middle does not settle inside the dip: the dip is too "
                "noisy or too unevenly covered",
                "対称な曲線の中心が減光の中に定まりません: ノイズが大きすぎるか、点の分布が偏りすぎています"};
    case vertex_outside_folds:
        return {"the folds' parabola has its vertex outside them: the curve is too noisy about "
                "its faintest point",
                "折り返しの放物線の頂点が範囲の外にあります: 最も暗い点のまわりでノイズが大きすぎます"};
    case range_empty:
        return {"no exposure lies in the range asked for", "指定した範囲に露出がありません"};
    case time_repeated:
        return {"two exposures share a mid-exposure time", "2 枚の露出の露出中央時刻が同じです"};
    case folds_show_no_minimum:
        return {"the folds show no minimum: the curve is too flat or too noisy about its "
                "faintest point",
                "折り返しに極小が見えません: 最も暗い点のまわりで曲線が平らすぎるか、ノイズが大きすぎます"};
    }
    // Reached only for a value outside the listed reasons; it returns a default-made both_words.
    return {};
}
}  // namespace

// Sets only reason, measured and least. point, resampled, branch and time keep the struct's
// defaults (0, false, none, none), so a caller needing them sets them on the result.
minimum_refusal minimum_refusal_make(minimum_refusal_reason reason, double measured,
                                     double least) {
    minimum_refusal refusal;
    refusal.reason = reason;
    refusal.measured = measured;
    refusal.least = least;
    return refusal;
}
// Builds both languages' words and returns the one asked for.
std::string minimum_refusal_text(const minimum_refusal& refusal, words_language language) {
    return minimum_refusal_words(refusal).in(language);
}
}  // namespace lumdat
