// Converting lines in memory: an input stream to its two report streams.
#include "conversion/conversion_run.hpp"

#include <optional>

#include "conversion/conversion_error.hpp"
#include "conversion/fast_reduce.hpp"
#include "conversion/line_reader.hpp"
#include "conversion/record_reduce.hpp"
#include "conversion/report_buffer.hpp"
#include "conversion/report_lines.hpp"

namespace lumdat {
namespace {

// One line read into `fields`, and when it is ordinary, converted to both
// of its report lines. Inlined into the loop: a call with ten arguments a
// line cost more than the work of some of its steps.
[[gnu::always_inline]] inline bool ordinary_line_convert(
    std::string_view line, line_fields& fields, star_fields wanted,
    bool reference_is_comparison,
    const std::optional<std::int64_t>& reference_thousandths, int utc_offset_minutes,
    report_numbers& numbers,
    const line_texts& texts, report_buffer& std_buffer,
    report_buffer& vsnet_buffer) {
    line_fields_read(line, fields, wanted);
    if (!reference_thousandths ||
        !report_numbers_fast(fields, reference_is_comparison, *reference_thousandths,
                             utc_offset_minutes, numbers))
        return false;
    std_buffer.line_add<std_line_write>(numbers, texts);
    vsnet_buffer.line_add<vsnet_line_write>(numbers, texts);
    return true;
}

}  // namespace

run_result lines_convert(std::streambuf& input, std::streambuf& std_report,
                         std::streambuf& vsnet_report, const run_request& request,
                         const run_progress& progress, record_observer* observer) {
    run_result result;
    line_reader reader(input, line_columns_used);
    report_buffer std_buffer(std_report, output_role::std_report);
    report_buffer vsnet_buffer(vsnet_report, output_role::vsnet_report);
    const line_texts texts(request.star_name, request.colour_code,
                           request.observer_code);

    // Ordinary lines are worked out in whole numbers, with the same result;
    // the others take the general way.
    const reference_magnitude& reference = request.reference;
    const bool is_comparison = request.reference_is_comparison;
    line_values values;
    line_fields& fields = values.fields;
    report_numbers& numbers = values.numbers;
    // An observer sees every field; the reports need the variable and the
    // reference star only.
    const star_fields wanted = observer       ? star_fields::every
                               : is_comparison ? star_fields::comparison_reference
                                               : star_fields::check_reference;

    std::string_view line;
    while (reader.next(line)) {
        const std::uint64_t number = result.lines + 1;
        if (!ordinary_line_convert(line, fields, wanted, is_comparison,
                                   reference.thousandths, request.utc_offset_minutes,
                                   numbers, texts, std_buffer, vsnet_buffer)) {
            try {
                numbers = report_numbers_make(
                    record_reduce(line, is_comparison, reference.value,
                                  request.utc_offset_minutes / 60.0));
            } catch (const conversion_error& e) {
                throw e.located({}, number);
            }
            std_buffer.line_add<std_line_write>(numbers, texts);
            vsnet_buffer.line_add<vsnet_line_write>(numbers, texts);
        }
        values.is_exposure = is_exposure(fields);
        if (!values.is_exposure && ++result.other_lines <= other_lines_kept)
            result.first_other_lines.push_back(number);
        if (observer) {
            if (fields.is_clean) {
                const decimal_field& star = is_comparison ? fields.comparison : fields.check;
                values.magnitude = decimal_value(fields.variable) - decimal_value(star) +
                                   reference.value;
                values.check_less_comparison =
                    decimal_difference(fields.check, fields.comparison);
            }
            observer->record_take(number, values);
        }
        result.lines = number;
        if (number % progress_interval == 0 && progress && !progress(number)) {
            result.stopped = true;
            return result;
        }
    }
    std_buffer.flush();
    vsnet_buffer.flush();
    return result;
}

}  // namespace lumdat
