// libFuzzer target: whole input files through lines_convert, line by line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_error.hpp"
#include "conversion_run.hpp"
#include "field_read.hpp"
#include "line_reader.hpp"
#include "record_reduce.hpp"
#include "report_lines.hpp"
#include "window_values.hpp"

namespace lumdat {
namespace {

// Where the core's line reader starts a new block; an input can be moved so
// that its own bytes straddle that point (see the options below).
constexpr std::size_t block_size = 1 << 16;

// Stops the run, so that libFuzzer keeps the input that got here.
[[noreturn]] void violation_report(const char* what, std::uint64_t line = 0) {
    std::fprintf(stderr, "run_fuzz: %s (line %llu)\n", what,
                 static_cast<unsigned long long>(line));
    std::fflush(stderr);
    __builtin_trap();
}

void check(bool holds, const char* what, std::uint64_t line = 0) {
    if (!holds) violation_report(what, line);
}

// The values the window would give, fixed for the whole run.
class typed_values : public window_values {
public:
    std::string star = "CASRZ";
    std::string colour = "Rc";
    std::string observer = "Abc";
    std::string reference = "10.0";
    bool comparison = true;
    std::uint64_t stop_at = 0;  // the yield that asks to stop; 0 for none
    std::uint64_t yields = 0;

    // lines_convert reads no paths and notifies nothing.
    std::string input_path() override { violation_report("input path read"); }
    std::string std_path() override { violation_report("std path read"); }
    std::string vsnet_path() override { violation_report("vsnet path read"); }
    void notify(std::string_view) override { violation_report("notified"); }

    bool reference_is_comparison() override { return comparison; }
    const std::string& reference_magnitude_text() override { return reference; }
    const std::string& star_name() override { return star; }
    const std::string& colour_code() override { return colour; }
    const std::string& observer_code() override { return observer; }
    bool yield() override { return ++yields != stop_at; }
};

// What one fuzz input stands for: the typed values and the file's bytes.
struct fuzz_case {
    typed_values values;
    std::string input;
    std::size_t pad = 0;  // bytes of the line of blanks that starts the input
    // Block size and kept length for the direct line_reader check.
    std::size_t reader_block = 7;
    std::size_t reader_kept = line_columns_used;
    // The second reading of the input (see lines_convert), when it is to
    // differ: this byte at `altered_at`.
    bool altered = false;
    char altered_byte = 0;
    std::size_t altered_at = 0;
};

// The input's first line (up to its first LF) holds the typed values,
// separated by tabs: star name, colour, observer, reference magnitude,
// options. Typed texts are kept free of CR (a report line end is CR LF
// and nothing else). The option bytes: [0] odd for the check star as
// reference; [1] the yield that stops the run (0: none); [2] when not 0,
// the file starts with a line of blanks that puts the rest this many bytes
// before the end of the reader's first block; [3] and [4] the block size
// and kept length of the direct line_reader check; [5], when 2 or more, a
// byte put into the second reading at the place [6] and [7] give. The rest
// is the file.
fuzz_case case_parse(std::string_view data) {
    fuzz_case c;
    const std::size_t header_end = data.find('\n');
    const std::string_view header = data.substr(0, header_end);
    const std::string_view file = header_end == std::string_view::npos
                                      ? std::string_view()
                                      : data.substr(header_end + 1);
    std::vector<std::string> fields;
    std::string field;
    for (char ch : header) {
        if (ch == '\t') {
            fields.push_back(field);
            field.clear();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    fields.push_back(field);
    c.values.star = fields[0];  // there is always one
    if (fields.size() > 1) c.values.colour = fields[1];
    if (fields.size() > 2) c.values.observer = fields[2];
    if (fields.size() > 3) c.values.reference = fields[3];
    const std::string options = fields.size() > 4 ? fields[4] : std::string();
    auto option = [&](std::size_t i) -> unsigned {
        return i < options.size() ? static_cast<unsigned char>(options[i]) : 0u;
    };
    c.values.comparison = (option(0) & 1) == 0;
    c.values.stop_at = option(1);
    if (const unsigned before_end = option(2); before_end != 0) {
        c.pad = block_size - before_end;
        c.input = std::string(c.pad - 2, ' ') + "\r\n";
    }
    c.input += file;
    c.reader_block = 1 + option(3) % 32;
    if (options.size() > 4) c.reader_kept = option(4) % 80;
    if (option(5) >= 2 && !c.input.empty()) {
        c.altered = true;
        c.altered_byte = static_cast<char>(option(5));
        c.altered_at = (option(6) | option(7) << 8) % c.input.size();
    }
    return c;
}

// The lines of `text`: CR LF, LF and a lone CR each end a line; a last
// line without a line end is a line, an empty rest after the last line
// end is not.
std::vector<std::string_view> lines_split(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// True when `report` is `count` lines, each ended by CR LF, with no other
// CR or LF in it.
bool report_lines_are(std::string_view report, std::size_t count) {
    std::size_t found = 0;
    std::size_t start = 0;
    while (start < report.size()) {
        const std::size_t end = report.find_first_of("\r\n", start);
        if (end == std::string_view::npos || report[end] != '\r' ||
            end + 1 >= report.size() || report[end + 1] != '\n')
            return false;
        ++found;
        start = end + 2;
    }
    return found == count;
}

// True when `written` is a start of `whole` made of whole lines.
bool whole_lines_prefix_is(std::string_view written, std::string_view whole) {
    return whole.substr(0, written.size()) == written &&
           (written.empty() || (written.size() >= 2 &&
                                written.substr(written.size() - 2) == "\r\n"));
}

// The line reader on its own, with a tiny block size so that line ends fall
// on block boundaries in every way, against lines_split. The line of blanks
// is left out: it only costs time here.
void line_reader_check(const fuzz_case& c) {
    const std::string_view file = std::string_view(c.input).substr(c.pad);
    const std::vector<std::string_view> lines = lines_split(file);
    std::istringstream in{std::string(file)};
    line_reader reader(*in.rdbuf(), c.reader_kept, c.reader_block);
    std::string_view line;
    std::size_t index = 0;
    while (reader.next(line)) {
        check(index < lines.size(), "line_reader found too many lines",
              index + 1);
        check(line == lines[index].substr(0, c.reader_kept),
              "line_reader line differs", index + 1);
        ++index;
    }
    check(index == lines.size(), "line_reader found too few lines", index);
}

// How lines_convert reads the input.
enum class reading { once, twice, twice_altered };

// The kept part of each line of `text`.
std::vector<std::string> kept_lines(std::string_view text) {
    std::vector<std::string> kept;
    for (std::string_view line : lines_split(text))
        kept.emplace_back(line.substr(0, line_columns_used));
    return kept;
}

// Converts the case's input read `way` and checks the reports or the
// failure against what each line's own reduction says.
void run_way(fuzz_case& c, reading way) {
    std::vector<std::string_view> lines;
    if (c.pad != 0)
        lines.push_back(std::string_view(c.input).substr(0, c.pad - 2));
    for (std::string_view line :
         lines_split(std::string_view(c.input).substr(c.pad)))
        lines.push_back(line);

    typed_values& values = c.values;
    const double reference = field_read(values.reference);

    // What the run must do, built from the reduction of each line alone.
    std::string std_expected, vsnet_expected;
    std::uint64_t failing_line = 0;  // whose month lies outside the table
    bool stops = false;
    std::size_t done = 0;
    const bool reference_bad = !std::isfinite(reference) && !lines.empty();
    for (std::size_t i = 0; i < lines.size() && !reference_bad; ++i) {
        obs_record record;
        try {
            record = record_reduce(lines[i], values.comparison, reference);
        } catch (const conversion_error& e) {
            check(
                e.detail().find("outside the month table") != std::string::npos,
                "record_reduce failed for another reason", i + 1);
            failing_line = i + 1;
            break;
        }
        const std::string std_line =
            std_line_make(record, values.star, values.colour, values.observer);
        const std::string vsnet_line = vsnet_line_make(
            record, values.star, values.colour, values.observer);
        check(!has_line_break(std_line) && !has_line_break(vsnet_line),
              "a report line holds a CR or LF", i + 1);
        std_expected += std_line + "\r\n";
        vsnet_expected += vsnet_line + "\r\n";
        done = i + 1;
        if (done == values.stop_at) {
            stops = true;
            break;
        }
    }

    // A second reading that differs from the first in what the run uses
    // (the kept part of the lines it converts) must fail the run, unless
    // the run ends first; one that does not must change nothing.
    std::string again = c.input;
    bool again_differs = false;
    if (way == reading::twice_altered) {
        again[c.altered_at] = c.altered_byte;
        const std::vector<std::string> first = kept_lines(c.input);
        const std::vector<std::string> second = kept_lines(again);
        again_differs =
            second.size() < first.size() ||
            !std::equal(first.begin(), first.end(), second.begin());
    }
    const bool run_completes = !reference_bad && failing_line == 0 && !stops;

    values.yields = 0;
    std::istringstream in(c.input);
    std::istringstream in_again(again);
    std::ostringstream std_report, vsnet_report;
    run_summary summary;
    try {
        summary = lines_convert(in, std_report, vsnet_report, values,
                                way == reading::once ? nullptr : &in_again);
    } catch (const conversion_error& e) {
        check(e.path().empty(), "lines_convert named a path");
        if (e.detail() == "the input changed while it was being converted") {
            check(again_differs,
                  "a second reading that matches failed the run");
            check(e.line() == 0, "the change is blamed on a line");
            return;
        }
        check(!(again_differs && run_completes),
              "a second reading that differs passed");
        if (reference_bad) {
            check(
                e.line() == 0 && e.detail().find("too large to be a number") !=
                                     std::string::npos,
                "wrong error for a reference magnitude beyond a double");
        } else {
            check(failing_line != 0, "lines_convert failed on a good input",
                  e.line());
            check(e.line() == failing_line,
                  "lines_convert failed on another line", e.line());
            check(
                e.detail().find("outside the month table") != std::string::npos,
                "lines_convert failed for another reason", e.line());
        }
        check(whole_lines_prefix_is(std_report.str(), std_expected) &&
                  (again_differs ||
                   whole_lines_prefix_is(vsnet_report.str(), vsnet_expected)),
              "a failed run wrote other lines");
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_fuzz: exception: %s\n", e.what());
        violation_report("lines_convert threw something else");
    }
    check(!(again_differs && run_completes),
          "a second reading that differs passed");
    check(!reference_bad, "no error for a reference magnitude beyond a double");
    check(failing_line == 0, "lines_convert passed a month outside the table",
          failing_line);
    check(summary.lines == done, "lines_convert counted other lines",
          summary.lines);
    check(summary.stopped == stops, "lines_convert stopped wrongly",
          summary.lines);
    check(values.yields == done,
          "lines_convert yielded a wrong number of times");
    if (stops) {
        check(whole_lines_prefix_is(std_report.str(), std_expected) &&
                  (again_differs ||
                   whole_lines_prefix_is(vsnet_report.str(), vsnet_expected)),
              "a stopped run wrote other lines");
        return;
    }
    check(report_lines_are(std_report.str(), lines.size()),
          "std report is not one CR LF line per input line");
    check(report_lines_are(vsnet_report.str(), lines.size()),
          "vsnet report is not one CR LF line per input line");
    check(std_report.str() == std_expected, "std report differs");
    check(vsnet_report.str() == vsnet_expected, "vsnet report differs");
}

void run_check(fuzz_case& c) {
    line_reader_check(c);
    run_way(c, reading::once);
    run_way(c, reading::twice);
    if (c.altered) run_way(c, reading::twice_altered);
}

}  // namespace
}  // namespace lumdat

// Parses the input into typed values and a file, converts the file and
// traps when the reports or the failure differ from what each line's own
// reduction says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    lumdat::fuzz_case c = lumdat::case_parse(
        std::string_view(reinterpret_cast<const char*>(data), size));
    lumdat::run_check(c);
    return 0;
}
