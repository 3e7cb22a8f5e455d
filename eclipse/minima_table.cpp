// The table of minima an observer keeps across nights: one line per time of
// minimum in fixed columns, as the published lists give them, read, added
// to night after night and written whole.
#include "eclipse/minima_table.hpp"

#include <algorithm>
#include <cmath>

#include "conversion/field_read.hpp"
#include "conversion/line_reader.hpp"
#include "conversion/number_format.hpp"
#include "conversion/text_buffers.hpp"

namespace lumdat {
namespace {

// A column of the table: its title, first character (from 0) and width;
// the last one runs to the end of the line.
struct column {
    std::string_view title;
    std::size_t start;
    std::size_t width;
    bool right;  // aligned on the right
};
enum column_index { star_c, time_c, scale_c, error_c, type_c, cycle_c, o_minus_c_c,
                    filter_c, points_c, method_c, observer_c };
constexpr column columns[] = {
    {"star", 0, table_star_room, false}, {"time", 31, 14, true},
    {"scale", 46, 7, false},             {"error", 54, 8, true},
    {"type", 63, 4, false},              {"E", 68, 12, true},
    {"O-C", 81, 13, true},               {"filter", 95, 6, false},
    {"points", 102, 9, true},            {"method", 112, 28, false},
    {"observer", 141, 0, false},
};
// The name a refusal gives a column.
constexpr std::string_view column_names[] = {
    "star", "time", "scale", "error", "type", "E", "O-C", "filter", "points", "method",
    "observer code",
};

// The most points the points column holds.
constexpr std::uint64_t most_points = 999'999'999;

constexpr std::string_view header_start = "# minima of ";
constexpr std::string_view elements_start = "# elements ";
// The most a minimum's time may lie from another's and be the same minimum,
// where there are no elements to give its cycle.
constexpr double same_minimum_days = 0.1;

conversion_error refusal_at(std::uint64_t line, failure why) {
    return conversion_error({}, line, std::move(why));
}

conversion_error field_refusal(std::uint64_t line, failure_kind kind, column_index c,
                               std::string_view text = {}) {
    failure why = failure_make(kind, std::string(text));
    why.part = column_names[c];
    return refusal_at(line, std::move(why));
}

// Sets `c`'s text of `line` into `out`, padded to its width.
void field_put(std::string& out, column_index c, std::string_view text) {
    const column& col = columns[c];
    out.resize(std::max(out.size(), col.start), ' ');
    const std::size_t pad = col.width > text.size() ? col.width - text.size() : 0;
    if (col.right) out.append(pad, ' ');
    out += text;
    if (!col.right && c != observer_c) out.append(pad, ' ');
}

// A time as the table writes it.
std::string time_text(two_part_date time) { return units_text(julian_date_units(time, 6), {1, 6}); }

std::string row_write(const minima_row& row) {
    std::string line;
    field_put(line, star_c, row.star);
    field_put(line, time_c, time_text(row.time));
    field_put(line, scale_c, time_scale_name(row.scale));
    field_put(line, error_c, units_text(row.error, {1, 6}));
    field_put(line, type_c,
              !row.type ? "-" : *row.type == minimum_type::primary ? "p" : "s");
    field_put(line, cycle_c, row.cycle ? decimals_text(*row.cycle, 1) : "-");
    field_put(line, o_minus_c_c, row.o_minus_c ? o_minus_c_text(*row.o_minus_c) : "-");
    field_put(line, filter_c, row.filter);
    field_put(line, points_c, std::to_string(row.points));
    field_put(line, method_c, row.method);
    field_put(line, observer_c, row.observer);
    return line + "\n";
}

// Whether `time` is a date the time column holds: seven digits before the
// point.
bool is_table_date(two_part_date time) {
    return time.days() >= 2'400'000 && time.days() < 2'600'000;
}

// Reads a number of millionths of a day with a sign allowed or not; none
// unless a plain decimal of at most six decimals.
std::optional<std::int64_t> millionths_read(std::string_view text, bool signed_allowed) {
    if (!is_plain_decimal(text) || text.find(' ') != std::string_view::npos) return std::nullopt;
    if (!signed_allowed && (text[0] == '-' || text[0] == '+')) return std::nullopt;
    const std::size_t point = text.find('.');
    if (point != std::string_view::npos && text.size() - point - 1 > 6) return std::nullopt;
    const double value = field_read(text);
    if (!(std::abs(value) < 1e6)) return std::nullopt;
    return std::llround(value * 1e6);
}

std::optional<minima_row> row_read(std::string_view line, std::uint64_t number,
                                   std::optional<conversion_error>& refused) {
    // Every field stands in its own columns, a blank column before each: a
    // line shifted by a column is refused, not read with its digits moved.
    for (int c = time_c; c <= observer_c; ++c) {
        const std::size_t blank = columns[c].start - 1;
        if (line.size() <= columns[c].start) {
            refused = field_refusal(number, failure_kind::table_field_missing,
                                    static_cast<column_index>(c));
            return std::nullopt;
        }
        if (line[blank] != ' ') {
            failure why = failure_make(failure_kind::table_blank_expected,
                                       std::string(column_names[c]));
            why.part = column_names[c - 1];
            refused = conversion_error({}, number, std::move(why), blank + 1);
            return std::nullopt;
        }
    }
    const auto field = [&](column_index c) {
        const column& col = columns[c];
        return blanks_trim(line.substr(col.start, c == observer_c ? std::string_view::npos
                                                               : col.width));
    };
    const auto bad = [&](column_index c) {
        refused = field_refusal(number, failure_kind::table_field_bad, c, field(c));
        return std::nullopt;
    };
    minima_row row;
    row.star = field(star_c);
    const std::optional<two_part_date> time = julian_date_read(field(time_c));
    if (!time || !is_table_date(*time)) return bad(time_c);
    row.time = *time;
    const std::optional<time_scale> scale = time_scale_find(field(scale_c));
    if (!scale || *scale == time_scale::jd_utc) return bad(scale_c);
    row.scale = *scale;
    const std::optional<std::int64_t> error = millionths_read(field(error_c), false);
    if (!error || *error <= 0 || *error >= 10'000'000) return bad(error_c);
    row.error = *error;
    const std::string_view type = field(type_c);
    if (type == "p")
        row.type = minimum_type::primary;
    else if (type == "s")
        row.type = minimum_type::secondary;
    else if (type != "-")
        return bad(type_c);
    const std::string_view cycle = field(cycle_c);
    if (cycle != "-") {
        if (!is_plain_decimal(cycle)) return bad(cycle_c);
        const double e = field_read(cycle);
        if (std::floor(2 * e) != 2 * e || !(std::abs(e) < 1e9)) return bad(cycle_c);
        row.cycle = e;
    }
    const std::string_view o_minus_c = field(o_minus_c_c);
    if (o_minus_c != "-") {
        // Within the column as the table writes it: "+99999.999999".
        row.o_minus_c = millionths_read(o_minus_c, true);
        if (!row.o_minus_c || std::abs(*row.o_minus_c) >= 100'000'000'000) return bad(o_minus_c_c);
    }
    row.filter = field(filter_c);
    const std::string_view points = field(points_c);
    if (points.empty() || points.size() > columns[points_c].width ||
        points.find_first_not_of("0123456789") != std::string_view::npos)
        return bad(points_c);
    row.points = std::stoull(std::string(points));
    row.method = field(method_c);
    row.observer = field(observer_c);
    for (const column_index c : {star_c, filter_c, method_c, observer_c})
        if (field(c).empty()) {
            refused = field_refusal(number, failure_kind::table_field_missing, c);
            return std::nullopt;
        }
    return row;
}

// Why a star's name cannot stand first on the table's lines, if it cannot:
// one that starts with "#" would read as a comment, and its lines be lost.
std::optional<failure> star_refusal(std::string_view star) {
    if (std::optional<failure> why = typed_text_refusal(star, run_value::star_name, table_star_room))
        return why;
    if (blanks_trim(star).starts_with('#')) {
        failure why = failure_make(failure_kind::text_hash, std::string(star));
        why.value = run_value::star_name;
        return why;
    }
    return std::nullopt;
}

// Why a text of a night's minimum cannot stand in the table, if it cannot.
std::optional<failure> texts_refusal(const table_minimum& m) {
    if (std::optional<failure> why = star_refusal(m.star)) return why;
    const struct {
        std::string_view text;
        run_value value;
        std::size_t room;
    } texts[] = {
        {m.filter, run_value::colour_code, columns[filter_c].width},
        {m.method, run_value::none, columns[method_c].width},
        {m.observer, run_value::observer_code, 0},
    };
    for (const auto& t : texts)
        if (std::optional<failure> why = typed_text_refusal(t.text, t.value, t.room)) return why;
    return std::nullopt;
}

// Whether two lines are the same minimum: the same cycle, or without
// cycles, times within a tenth of a day.
bool is_same_minimum(const minima_row& a, const minima_row& b) {
    if (a.cycle && b.cycle) return *a.cycle == *b.cycle;
    return std::abs((a.time.whole - b.time.whole) + (a.time.part - b.time.part)) <
           same_minimum_days;
}

// Returns the night's lines `added` that the table takes: of those that are
// the same minimum (one cycle; without elements, within a tenth of a day),
// the one of the smallest of `errors` (each line's), the first found of
// equals. Adds to `left_out` a line of figures for each that stands for
// others, which are left out.
std::vector<minima_row> night_minima_keep(std::vector<minima_row>& added,
                                          const std::vector<double>& errors,
                                          std::vector<figure_line>& left_out) {
    std::vector<std::size_t> order(added.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return errors[a] < errors[b]; });
    std::vector<std::size_t> kept;
    std::vector<std::vector<std::size_t>> others;  // of each kept, those it stands for
    for (const std::size_t i : order) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](std::size_t k) {
            return is_same_minimum(added[k], added[i]);
        });
        if (same != kept.end()) {
            others[static_cast<std::size_t>(same - kept.begin())].push_back(i);
        } else {
            kept.push_back(i);
            others.emplace_back();
        }
    }
    std::vector<minima_row> rows;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const minima_row& row = added[kept[k]];
        if (!others[k].empty()) {
            const auto [first, last] = std::minmax_element(
                others[k].begin(), others[k].end(), [&](std::size_t a, std::size_t b) {
                    return added[a].time.days() < added[b].time.days();
                });
            left_out.push_back({figure_kind::minima_left_out,
                                {std::to_string(others[k].size()),
                                 row.cycle ? decimals_text(*row.cycle, 1) : "",
                                 time_text(row.time), std::string(time_scale_name(row.scale)),
                                 units_text(row.error, {1, 6}), time_text(added[*first].time),
                                 time_text(added[*last].time)}});
        }
        rows.push_back(std::move(added[kept[k]]));
    }
    return rows;
}

}  // namespace

std::variant<minima_table, conversion_error> minima_table_read(std::string_view text) {
    minima_table table;
    std::uint64_t number = 0;
    std::optional<conversion_error> refused;
    // Split as the input is: at CR LF, LF or a lone CR; no line is cut.
    text_source source(text);
    line_reader lines(source, std::max<std::size_t>(text.size(), 1));
    for (std::string_view line; lines.next(line);) {
        ++number;
        if (number == 1) {
            table.star = blanks_trim(line.substr(std::min(line.size(), header_start.size())));
            if (!line.starts_with(header_start) || table.star.empty())
                return refusal_at(1, failure_make(failure_kind::table_header_bad));
            continue;
        }
        if (blanks_trim(line).empty()) continue;
        if (line.starts_with(elements_start)) {
            std::vector<failure> refusals;
            table.elements =
                light_elements_read(blanks_trim(line.substr(elements_start.size())), refusals);
            if (!table.elements) return refusal_at(number, refusals.front());
            continue;
        }
        if (line.front() == '#') continue;  // the columns' titles
        std::optional<minima_row> row = row_read(line, number, refused);
        if (!row) return *refused;
        if (row->star != table.star) {
            failure why = failure_make(failure_kind::table_other_star, row->star);
            why.part = table.star;
            return refusal_at(number, std::move(why));
        }
        row->line = number;
        table.rows.push_back(std::move(*row));
    }
    if (number == 0) return refusal_at(1, failure_make(failure_kind::table_header_bad));
    return table;
}

std::variant<minimum_cycle, conversion_error> row_cycle_find(
    const minima_row& row, const light_elements& elements,
    const std::optional<sky_position>& star) {
    auto found = minimum_cycle_find(row.time, row.scale, row.type, elements, star);
    if (const failure* why = std::get_if<failure>(&found))
        return refusal_at(why->kind == failure_kind::date_before_utc ? row.line : 0, *why);
    return std::get<minimum_cycle>(found);
}

std::string minima_table_write(const minima_table& table) {
    std::string text = std::string(header_start) + table.star + "\n";
    if (table.elements)
        text += std::string(elements_start) + light_elements_text(*table.elements) + "\n";
    // The titles over their columns, the first after the comment's mark.
    std::string titles = "#";
    for (int c = star_c; c <= observer_c; ++c) {
        const column& col = columns[c];
        titles.resize(std::max(titles.size() + (c == star_c), col.start), ' ');
        if (col.right) titles.append(col.width - col.title.size(), ' ');
        titles += col.title;
    }
    text += titles + "\n";
    std::vector<const minima_row*> rows;
    for (const minima_row& row : table.rows) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const minima_row* a, const minima_row* b) {
        return (a->time.whole - b->time.whole) + (a->time.part - b->time.part) < 0;
    });
    for (const minima_row* row : rows) text += row_write(*row);
    return text;
}

std::variant<std::string, conversion_error> minima_table_start(
    std::string_view star, const std::optional<light_elements>& elements) {
    if (std::optional<failure> why = star_refusal(star)) return refusal_at(0, *why);
    return minima_table_write({std::string(blanks_trim(star)), elements, {}});
}

std::variant<minima_table_added, conversion_error> minima_table_add(
    std::optional<std::string_view> table_text, std::span<const table_minimum> minima,
    const std::optional<light_elements>& elements, const std::optional<sky_position>& star) {
    minima_table table;
    if (table_text) {
        auto read = minima_table_read(*table_text);
        if (auto* refused = std::get_if<conversion_error>(&read)) return *refused;
        table = std::move(std::get<minima_table>(read));
    }
    if (elements) table.elements = elements;
    std::vector<minima_row> added;
    std::vector<double> errors;  // each one's, as found
    for (const table_minimum& m : minima) {
        if (std::optional<failure> why = texts_refusal(m)) return refusal_at(0, *why);
        const std::string night_star(blanks_trim(m.star));
        if (table.star.empty() && added.empty()) table.star = night_star;
        if (night_star != table.star) {
            failure why = failure_make(failure_kind::table_other_star, night_star);
            why.part = table.star;
            return refusal_at(0, std::move(why));
        }
        if (!is_table_date(m.time))
            return field_refusal(0, failure_kind::table_field_bad, time_c,
                                 decimals_text(m.time.days(), 6));
        if (!(m.error > 0 && m.error < 10))
            return field_refusal(0, failure_kind::table_field_bad, error_c,
                                 decimals_text(m.error, 6));
        if (m.points > most_points)
            return field_refusal(0, failure_kind::table_field_bad, points_c,
                                 std::to_string(m.points));
        if (m.scale == time_scale::jd_utc) {
            failure why = failure_make(failure_kind::value_missing);
            why.value = run_value::star_position;
            why.needed_by = run_value::minima_table;
            return refusal_at(0, std::move(why));
        }
        minima_row row;
        row.star = night_star;
        row.time = m.time;
        row.scale = m.scale;
        // The error as the minima list writes it, to the millionth (never 0).
        row.error = std::max<std::int64_t>(
            1, millionths_read(decimals_text(m.error, 6), false).value_or(1));
        row.type = m.type;
        row.filter = blanks_trim(m.filter);
        row.points = m.points;
        row.method = blanks_trim(m.method);
        row.observer = blanks_trim(m.observer);
        added.push_back(std::move(row));
        errors.push_back(m.error);
    }
    if (table.star.empty()) {
        failure why = failure_make(failure_kind::value_missing);
        why.value = run_value::star_name;
        why.needed_by = run_value::minima_table;
        return refusal_at(0, std::move(why));
    }
    // Every line against the elements, the old ones as well: the header
    // names the elements all the table's O - C are against.
    if (table.elements) {
        for (std::vector<minima_row>* rows : {&table.rows, &added})
            for (minima_row& row : *rows) {
                const auto found = row_cycle_find(row, *table.elements, star);
                if (const auto* why = std::get_if<conversion_error>(&found)) return *why;
                const minimum_cycle& cycle = std::get<minimum_cycle>(found);
                row.cycle = cycle.cycle;
                row.type = cycle.type;
                row.o_minus_c = o_minus_c_units(cycle, *table.elements);
            }
    }
    minima_table_added result;
    for (minima_row& row : night_minima_keep(added, errors, result.left_out)) {
        std::erase_if(table.rows, [&](const minima_row& old) { return is_same_minimum(old, row); });
        table.rows.push_back(std::move(row));
    }
    result.text = minima_table_write(table);
    return result;
}

}  // namespace lumdat
