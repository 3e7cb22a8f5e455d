// A night's outputs besides the two reports: the summary's figures, the
// picture, the AAVSO report, the times of minimum and the table of minima.
#include "night/night_outputs.hpp"

#include <algorithm>
#include <cstdint>

#include "conversion/conversion_error.hpp"
#include "sky/calendar.hpp"
#include "sky/exposure_read.hpp"

namespace lumdat {
namespace {

// The points an input of `input_bytes` can hold: an exposure's line
// reaches past the 40th column.
std::size_t points_room(std::uint64_t input_bytes) {
    // Each exposure's line is longer than 40 bytes, so bytes / 40 bounds the points from above;
    // the bound is capped at 2^25 (33,554,432) points. A 4,000,000-byte input gives 100,000.
    return static_cast<std::size_t>(std::min<std::uint64_t>(input_bytes / 40, 1u << 25));
}

}  // namespace

// Members are initialised in declaration order, and request_ is declared before the three files
// and minimum_, so their initialisers can read the moved-in request_. run_ is kept by reference
// and must outlive this object.
night_outputs::night_outputs(const run_request& run, night_request request)
    : run_(run),
      request_(std::move(request)),
      plot_file_{request_.plot_path, output_role::plot},
      aavso_file_{request_.aavso_path, output_role::aavso_report},
      table_file_{request_.minima_table_path, output_role::minima_table},
      minimum_(request_.minimum.from, request_.minimum.to) {
    if (request_.aavso) aavso_.emplace(*request_.aavso, run_);
    // An AAVSO report with heliocentric dates needs the star's position; without one, value()
    // throws std::bad_optional_access and construction fails.
    if (request_.aavso && request_.aavso->heliocentric_date)
        dates_.emplace(request_.star.value());
    // Airmass and site-based dates need both the site and the star; without sky_, the summary's
    // dates come from the star's position alone.
    if (request_.site && request_.star) sky_.emplace(*request_.star, *request_.site);
}

std::vector<further_report*> night_outputs::further_reports() {
    std::vector<further_report*> files;
    if (request_.plot) files.push_back(&plot_file_);
    if (request_.aavso) files.push_back(&aavso_file_);
    if (request_.minima_table) files.push_back(&table_file_);
    return files;
}

void night_outputs::input_size_take(std::uint64_t bytes) {
    if (request_.plot) points_.reserve(points_room(bytes));
    if (request_.minimum.wanted) minimum_.reserve(points_room(bytes));
}

void night_outputs::record_take(std::uint64_t number, const line_values& values) {
    // Lines that are not exposures leave every output and count_ untouched.
    if (!values.is_exposure) return;
    const exposure e = exposure_of(values.fields, run_.utc_offset_minutes);
    // The first exposure fixes the night's date for the clock and the picture, and opens the AAVSO
    // report so that its header comes before any line.
    if (++count_ == 1) {
        first_night_day_ = e.night_day;
        if (aavso_) aavso_->open(*aavso_file_.out);
    }
    // The star's airmass from the site, once for every output that shows it.
    std::optional<double> airmass;
    // Airmass is worked out only when some output shows it, and then once for all of them.
    if (sky_ && (request_.summary || request_.plot || aavso_))
        airmass = sky_->airmass(utc_date_make(e.instant));
    // The figures also serve the picture (its airmass span) and the AAVSO report's error taken
    // from the check star.
    if (request_.summary || request_.plot || (request_.aavso && request_.aavso->error_from_check))
        figures_.add(number, e, values, airmass);
    if (request_.minimum.wanted) {
        const decimal_field& reference =
            run_.reference_is_comparison ? values.fields.comparison : values.fields.check;
        // The magnitude is trusted only to the coarser of the two stars' precisions: with 3
        // decimals for the variable and 2 for the reference, 2 are passed.
        minimum_.take(e, run_.utc_offset_minutes, values.magnitude,
                      std::min(values.fields.variable.decimals, reference.decimals));
    }
    if (!request_.plot && !aavso_) return;
    // This value is in units of 0.00001 day; the Julian Date is worked out only when the picture
    // or the AAVSO report takes it.
    const std::int64_t julian_date = julian_date_make(e.instant);
    if (request_.plot) points_.push_back(night_point_make(julian_date, values));
    if (!aavso_) return;
    aavso_->line_write(number, dates_ ? dates_->heliocentric_units(e.instant) : julian_date,
                       values, airmass);
}

void night_outputs::run_close(run_stop& stop) {
    // The summary's first and last exposure, exactly, from the site where
    // there is one.
    stop.stage_enter(run_stage::dates);
    // span_dates_ stays empty without a summary, a star position or at least one exposure.
    if (request_.summary && request_.star && count_ > 0) {
        const auto dates = [this](std::int64_t instant) {
            const two_part_date utc = utc_date_make(instant);
            return sky_ ? sky_->dates(utc) : sky_dates_make(utc, *request_.star);
        };
        span_dates_.emplace(dates(figures_.first().instant), dates(figures_.last().instant));
    }
    // Found before the reports land, so that the picture can mark them.
    if (request_.minimum.wanted) {
        // If stop was asked here, the picture, the AAVSO report's last lines and the table are all
        // left unwritten.
        minima_ = night_minima_find(minimum_,
                                    {request_.star, request_.site, request_.minimum.settings,
                                     request_.elements, request_.type},
                                    &stop);
        if (stop.is_stopped()) return;
    }
    // The picture is a report: in English, whatever the texts' language.
    stop.stage_enter(run_stage::pictures);
    if (request_.plot) {
        picture_write(*plot_file_.out, words_language::english, &stop);
        if (stop.is_stopped()) return;
    }
    stop.stage_enter(run_stage::reports);
    if (stop.is_stopped_now()) return;
    if (aavso_) {
        // With no exposure, record_take never opened the report, so it is opened here and close()
        // always follows an open().
        if (count_ == 0) aavso_->open(*aavso_file_.out);
        aavso_->close(figures_.check_less_comparison());
    }
    // The table gets a null pointer for the minima when none were asked for.
    if (request_.minima_table) table_write();
}

void night_outputs::picture_write(std::streambuf& out, words_language language,
                                  run_stop* stop) const {
    night_plot_write(out, points_, first_night_day_, run_,
                     {minima_ ? &*minima_ : nullptr, figures_.airmass_span()}, language, stop);
}

void night_outputs::table_write() {
    std::variant<minima_table_added, conversion_error> made =
        night_table_add(request_.minima_table_text, minima_ ? &*minima_ : nullptr, run_,
                        request_.type, request_.elements, request_.star);
    if (const auto* why = std::get_if<conversion_error>(&made))
        throw why->located(request_.minima_table_path, 0);
    minima_table_added& added = std::get<minima_table_added>(made);
    report_buffer text(*table_file_.out, output_role::minima_table);
    text.append(added.text);
    text.flush();
    // This is kept for table_left_out(), which words each line in the request's language.
    table_left_out_ = std::move(added.left_out);
}

// Before any exposure, first_night_day_ holds its default value.
night_clock night_outputs::clock() const { return {first_night_day_, run_.utc_offset_minutes}; }

std::string night_outputs::summary_text(const run_result& result) const {
    return figures_text(figures_.figures(result.other_lines, run_, span_dates_),
                        request_.language, request_.figures_for);
}

std::string night_outputs::minimum_text() const {
    // minima_ is set only by run_close() with a minimum asked for, so before that, or without one,
    // the text is empty.
    if (!minima_) return {};
    return figures_text(
        minimum_figures(*minima_, run_, clock(), request_.elements, request_.language),
        request_.language, request_.figures_for);
}

std::vector<std::string> night_outputs::minimum_refusals() const {
    std::vector<std::string> words;
    if (!minima_) return words;
    // There is one string for each refusal, in the order night_minima_find listed them.
    for (const night_minimum_refusal& refusal : minima_->refused)
        words.push_back(night_refusal_words(refusal, *minima_, clock(), request_.language));
    return words;
}

std::vector<std::string> night_outputs::table_left_out() const {
    std::vector<std::string> words;
    for (const figure_line& line : table_left_out_)
        words.push_back(figure_words(line, request_.language));
    return words;
}

}  // namespace lumdat
