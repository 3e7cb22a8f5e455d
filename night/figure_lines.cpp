// The figures a run prints of its night, in English.
#include "figure_lines.hpp"

namespace lumdat {
namespace {

// The label and the text of `line`.
struct worded {
    const char* label;
    std::string text;
};

// Picks the label and text for each kind, reading values by position through `at`, which yields an
// empty string past the end, so a line with fewer values than its kind lists prints empty pieces
// instead of reading out of range.
worded english_of(const figure_line& line) {
    const std::vector<std::string>& v = line.values;
    const auto at = [&v](std::size_t i) -> const std::string& {
        // Static, so the reference `at` returns still refers to a live string after the lambda
        // returns.
        static const std::string none;
        return i < v.size() ? v[i] : none;
    };
    switch (line.kind) {
    case figure_kind::night_date:
        // One value prints the date alone; a second value is the last exposure's date and gives,
        // for example, "2024-03-01 to 2024-03-02".
        return {"night date", v.size() > 1 ? at(0) + " to " + at(1) : at(0)};
    case figure_kind::exposures: return {"exposures", at(0)};
    case figure_kind::other_lines: return {"other lines", at(0)};
    case figure_kind::first_exposure:
        return {"first exposure", at(0) + " local, " + at(1) + " " + at(2) + " UT"};
    case figure_kind::last_exposure:
        return {"last exposure", at(0) + " local, " + at(1) + " " + at(2) + " UT"};
    case figure_kind::barycentric_span: return {"BJD_TDB", at(0) + " to " + at(1)};
    case figure_kind::heliocentric_span: return {"HJD (UTC)", at(0) + " to " + at(1)};
    case figure_kind::magnitude_span:
        return {"magnitude", at(0) + " to " + at(1) + " " + at(2) + ", amplitude " + at(3)};
    case figure_kind::check_less_comparison:
        return {"check - comp",
                "mean " + at(0) + (v.size() > 1 ? ", standard deviation " + at(1) : "")};
    case figure_kind::largest_jump:
        return {"largest jump", at(0) + ", lines " + at(1) + " to " + at(2)};
    case figure_kind::minimum_barycentric:
        return {"minimum", at(0) + " BJD_TDB, " + at(1) + " HJD (UTC)"};
    case figure_kind::minimum_utc:
        return {"minimum", at(0) + " JD (UTC), neither heliocentric nor barycentric: "
                                   "no star position"};
    case figure_kind::minimum_error:
        return {"minimum error", at(0) + " d (" + at(1) + " s), symmetric fit"};
    case figure_kind::minimum_noise:
        // Only the exact code "given" reads "as given"; any other value, "estimated" included,
        // reads "from the residuals". An empty third value drops the correlation clause.
        return {"minimum noise",
                at(0) + " mag a point, " +
                    (at(1) == "given" ? std::string("as given") : "from the residuals") +
                    (at(2).empty() ? "" : ", correlation factor " + at(2))};
    case figure_kind::minimum_points:
        return {"minimum from", at(0) + " points, " + at(1) + " pairs, " + at(2) + " to " +
                                    at(3) + " local (" + at(4) + " to " + at(5) + " UT)"};
    case figure_kind::minimum_dip:
        return {"minimum dip", "depth " + at(0) + " mag, " + at(1) +
                                   " standard errors, a curve of " + at(2) + " terms"};
    case figure_kind::minimum_kvw:
        // Three optional parts follow from the values. An empty at(3) reads "KvW's own undefined".
        // Any at(7) other than "given" reads "estimated". An empty at(8) leaves out the resampling
        // clause.
        return {"minimum KvW",
                at(0) + ", error " + at(1) + " d (" + at(2) + " s" +
                    (at(3).empty() ? std::string("; KvW's own undefined")
                                   : "; KvW's own " + at(3) + " d") +
                    "), Deeg 2021, " + at(4) + " foldings, " + at(5) + " pairs, noise " +
                    at(6) + (at(7) == "given" ? " as given" : " estimated") +
                    (at(8).empty() ? "" : ", uneven times resampled to " + at(8) +
                                              " evenly spaced")};
    case figure_kind::minimum_kvw_none: return {"minimum KvW", "none: " + at(0)};
    case figure_kind::minima_list:
        return {"minima list", at(0) + " " + at(1) + " " + at(2) + " " + at(3) + " " +
                                   at(4) + " " + at(5) + " " + at(6)};
    }
    // Reached only for a kind outside the enumerators; it yields an empty label and text, so the
    // row is blank padding.
    return {"", ""};
}

}  // namespace

std::string figures_english(std::span<const figure_line> lines) {
    std::string text;
    for (const figure_line& line : lines) {
        const worded w = english_of(line);
        std::string row = "  " + std::string(w.label);
        // Pads the row to 18 characters so that every text starts in the same column. The longest
        // label, "first exposure", takes 16 with its indent and still leaves two blanks; a label
        // of 17 or more would be cut off.
        row.resize(18, ' ');
        text += row + w.text + "\n";
    }
    return text;
}

}  // namespace lumdat
