// A run's exposures, for every output of the night besides the two
// reports: the summary's figures, the picture and the AAVSO report.
#include "night_exposures.hpp"

#include "calendar.hpp"
#include "exposure_read.hpp"

namespace lumdat {

night_exposures::night_exposures(night_request request)
    : request_(std::move(request)),
      plot_file_{request_.plot_path, "SVG plot"},
      aavso_file_{request_.aavso_path, "AAVSO report"} {
    if (request_.aavso) aavso_.emplace(request_.aavso_texts);
    // A night of a few thousand exposures needs no growing.
    if (request_.plot) points_.reserve(4096);
}

std::vector<further_report*> night_exposures::further_reports() {
    std::vector<further_report*> files;
    if (request_.plot) files.push_back(&plot_file_);
    if (request_.aavso) files.push_back(&aavso_file_);
    return files;
}

void night_exposures::record_take(std::uint64_t number, const line_fields& fields,
                                  const report_numbers& numbers) {
    exposure e;
    if (!exposure_read(fields, e)) {
        ++others_;
        return;
    }
    if (++count_ == 1) {
        first_night_day_ = e.night_day;
        if (aavso_) aavso_->open(*aavso_file_.out);
    }
    if (request_.summary) figures_.add(number, e, fields, numbers);
    if (!request_.plot && !aavso_) return;
    const std::int64_t julian_date = julian_date_make(e.instant);
    if (request_.plot) points_.push_back(night_point_make(julian_date, fields, numbers));
    if (aavso_) aavso_->line_write(julian_date, fields, numbers);
}

void night_exposures::run_close() {
    if (aavso_) {
        if (count_ == 0) aavso_->open(*aavso_file_.out);
        aavso_->close();
    }
    if (request_.plot)
        night_plot_write(*plot_file_.out, points_, first_night_day_, request_.titles);
}

std::string night_exposures::summary_text() const {
    return figures_.text(others_, request_.titles.colour_code);
}

}  // namespace lumdat
