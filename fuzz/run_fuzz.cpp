// libFuzzer target: whole input files through lines_convert, in memory,
// line by line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion_error.hpp"
#include "conversion/conversion_run.hpp"
#include "conversion/fast_reduce.hpp"
#include "conversion/field_read.hpp"
#include "conversion/line_fields.hpp"
#include "conversion/line_reader.hpp"
#include "conversion/record_reduce.hpp"
#include "conversion/reference_magnitude.hpp"
#include "conversion/report_lines.hpp"
#include "conversion/text_buffers.hpp"
#include "support/fields_by_columns.hpp"

namespace lumdat {
namespace {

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

// The values typed for a run, as texts, and when it is asked to stop.
struct typed_values {
    std::string star = "CASRZ";
    std::string colour = "Rc";
    std::string observer = "Abc";
    std::string reference = "10.0";
    bool comparison = true;
    int utc_offset_minutes = 9 * 60;
    std::uint64_t stop_at = 0;  // the progress call that asks to stop; 0: none
};

// What one fuzz input stands for: the typed values and the file's bytes.
struct fuzz_case {
    typed_values values;
    std::string input;
    // Block size and kept length for the direct line_reader check.
    std::size_t reader_block = 7;
    std::size_t reader_kept = line_columns_used;
};

// The input's first line (up to its first LF) holds the typed values,
// separated by tabs: star name, colour, observer, reference magnitude,
// options. Typed texts are kept free of CR (a report line end is CR LF
// and nothing else). The option bytes: [0] odd for the check star as
// reference; [1] the progress call that stops the run (0: none); [2] the
// local time's offset from UT (0: UT + 9 h; else one of the quarter hours
// from UT - 12 h to UT + 14 h); [3] and [4] the block size and kept length of the direct
// line_reader check. The rest is the file.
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
    if (option(2) != 0) c.values.utc_offset_minutes = (static_cast<int>(option(2) - 1) % 105 - 48) * 15;
    c.input = file;
    c.reader_block = 1 + option(3) % 32;
    if (options.size() > 4) c.reader_kept = option(4) % 80;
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
bool has_report_lines(std::string_view report, std::size_t count) {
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
bool is_whole_lines_prefix(std::string_view written, std::string_view whole) {
    return whole.substr(0, written.size()) == written &&
           (written.empty() || (written.size() >= 2 &&
                                written.substr(written.size() - 2) == "\r\n"));
}

// The line reader on its own, with a tiny block size so that line ends fall
// on block boundaries in every way, against lines_split.
void line_reader_check(const fuzz_case& c) {
    const std::string_view file = c.input;
    const std::vector<std::string_view> lines = lines_split(file);
    text_source in(file);
    line_reader reader(in, c.reader_kept, c.reader_block);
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

// The reference magnitude a run accepts, written out independently of the
// core: blanks aside, a sign, digits with at most one point, at least one
// digit; its value is then what field_read makes of it, at most a million
// either way.
bool reference_is_accepted(const std::string& typed, double& value) {
    std::string plain;
    for (char ch : typed)
        if (ch != ' ' && ch != '\t') plain += ch;
    std::size_t i = 0;
    if (i < plain.size() && (plain[i] == '+' || plain[i] == '-')) ++i;
    std::size_t digits = 0, points = 0;
    for (; i < plain.size(); ++i) {
        if (plain[i] >= '0' && plain[i] <= '9')
            ++digits;
        else if (plain[i] == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1) return false;
    value = field_read(typed);
    return std::fabs(value) <= 1e6;
}

// Converts the case's input and checks the reports or the failure against
// what each line's own reduction says.
void run_way(const fuzz_case& c) {
    const std::vector<std::string_view> lines = lines_split(c.input);

    const typed_values& typed = c.values;
    double expected_reference = 0;
    const bool accepted = reference_is_accepted(typed.reference,
                                                expected_reference);
    run_request request;
    request.reference_is_comparison = typed.comparison;
    request.star_name = typed.star;
    request.colour_code = typed.colour;
    request.observer_code = typed.observer;
    request.utc_offset_minutes = typed.utc_offset_minutes;
    std::vector<failure> refusals;
    if (const std::optional<reference_magnitude> read =
            reference_magnitude_read(typed.reference, refusals)) {
        request.reference = *read;
        check(accepted, "a reference magnitude that is none was accepted");
        check(request.reference.value == expected_reference,
              "the reference magnitude reads another value");
    } else {
        check(!accepted, "a plain reference magnitude was refused");
        check(refusals.size() == 1, "a reference magnitude was refused twice");
        const std::string detail = failure_words(refusals[0]);
        check(detail.rfind("reference magnitude \"", 0) == 0 &&
                  (detail.ends_with("\" is not a number") ||
                   detail.ends_with("...\" is not a number") ||
                   detail.ends_with("\" is out of range")),
              "a refused reference magnitude has another message");
        return;
    }

    // What the run must do, built from the general reduction of each line
    // alone; where the whole-number way takes a line, its numbers must be
    // the general way's.
    const double reference = request.reference.value;
    const bool is_comparison = request.reference_is_comparison;
    const std::optional<std::int64_t> thousandths = request.reference.thousandths;
    const line_texts texts(typed.star, typed.colour, typed.observer);
    std::vector<char> line_room(texts.line_room);
    std::string std_expected, vsnet_expected;
    std::uint64_t failing_line = 0;  // whose month is none
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line's fields are read at their places where it can, and must
        // be what each field's columns say.
        line_fields fields;
        line_fields_read(lines[i], fields);
        check(test::fields_agree(lines[i], fields),
              "a line's fields differ from their columns", i + 1);
        obs_record record;
        try {
            record = record_reduce(lines[i], is_comparison, reference,
                                   typed.utc_offset_minutes / 60.0);
        } catch (const conversion_error& e) {
            check(e.detail().find("(01 to 12)") != std::string::npos,
                  "record_reduce failed for another reason", i + 1);
            failing_line = i + 1;
            break;
        }
        const report_numbers numbers = report_numbers_make(record);
        if (report_numbers fast; thousandths) {
            if (report_numbers_fast(fields, is_comparison, *thousandths,
                                    typed.utc_offset_minutes, fast))
                check(fast == numbers,
                      "the whole-number way differs from the general way",
                      i + 1);
        }
        char* const room = line_room.data();
        const std::string_view std_line(
            room, static_cast<std::size_t>(std_line_write(room, numbers, texts) -
                                           room));
        check(!has_line_break(std_line), "a std line holds a CR or LF", i + 1);
        std_expected.append(std_line).append("\r\n");
        const std::string_view vsnet_line(
            room, static_cast<std::size_t>(
                      vsnet_line_write(room, numbers, texts) - room));
        check(!has_line_break(vsnet_line), "a vsnet line holds a CR or LF",
              i + 1);
        vsnet_expected.append(vsnet_line).append("\r\n");
    }
    // The progress calls the run must make, and whether it stops at one.
    const std::uint64_t convertible =
        failing_line != 0 ? failing_line - 1 : lines.size();
    const std::uint64_t calls_possible = convertible / progress_interval;
    const bool stops = typed.stop_at != 0 && typed.stop_at <= calls_possible;

    text_source in(c.input);
    text_sink std_report(std_expected.size()), vsnet_report(vsnet_expected.size());
    std::uint64_t calls = 0;
    const run_progress progress = [&](std::uint64_t done) {
        ++calls;
        check(done == calls * progress_interval,
              "progress was told at another line", done);
        return calls != typed.stop_at;
    };
    run_result result;
    try {
        result = lines_convert(in, std_report, vsnet_report, request, progress);
    } catch (const conversion_error& e) {
        check(e.path().empty(), "lines_convert named a path");
        check(failing_line != 0, "lines_convert failed on a good input",
              e.line());
        check(!stops || failing_line > typed.stop_at * progress_interval,
              "lines_convert failed after it should have stopped", e.line());
        check(e.line() == failing_line, "lines_convert failed on another line",
              e.line());
        check(e.detail().find("(01 to 12)") != std::string::npos,
              "lines_convert failed for another reason", e.line());
        check(is_whole_lines_prefix(std_report.text, std_expected) &&
                  is_whole_lines_prefix(vsnet_report.text, vsnet_expected),
              "a failed run wrote other lines");
        return;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_fuzz: exception: %s\n", e.what());
        violation_report("lines_convert threw something else");
    }
    check(result.stopped == stops, "lines_convert stopped wrongly",
          result.lines);
    if (stops) {
        check(result.lines == typed.stop_at * progress_interval,
              "a stopped run counted other lines", result.lines);
        check(is_whole_lines_prefix(std_report.text, std_expected) &&
                  is_whole_lines_prefix(vsnet_report.text, vsnet_expected),
              "a stopped run wrote other lines");
        return;
    }
    check(failing_line == 0, "lines_convert passed a month that is none",
          failing_line);
    check(result.lines == lines.size(), "lines_convert counted other lines",
          result.lines);
    check(calls == calls_possible, "progress was told too seldom or too often");
    check(has_report_lines(std_report.text, lines.size()),
          "std report is not one CR LF line per input line");
    check(has_report_lines(vsnet_report.text, lines.size()),
          "vsnet report is not one CR LF line per input line");
    check(std_report.text == std_expected, "std report differs");
    check(vsnet_report.text == vsnet_expected, "vsnet report differs");
}

void run_check(const fuzz_case& c) {
    line_reader_check(c);
    run_way(c);
}

}  // namespace
}  // namespace lumdat

// Parses the input into typed values and a file, converts the file and
// traps when the reports or the failure differ from what each line's own
// reduction says.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
    const lumdat::fuzz_case c = lumdat::case_parse(
        std::string_view(reinterpret_cast<const char*>(data), size));
    lumdat::run_check(c);
    return 0;
}
