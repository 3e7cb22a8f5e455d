// What the page and its worker share: how a conversion by the core ended
// (page_status in web/page_run.cpp), the values it refuses by their numbers
// (run_value in conversion/failure.hpp), and the largest picture shown.
'use strict';

const core_status = { converted: 0, failed: 1, refused: 2, out_of_memory: 3, table_refused: 4 };
const core_values = {
  reference_magnitude: 1, colour_code: 2, aavso_name: 3, aavso_observer: 4,
  comparison_label: 5, check_label: 6, chart: 7, right_ascension: 8, declination: 9,
  star_position: 10, aavso_date: 11, utc_offset: 12, minimum_from: 13, minimum_to: 14,
  minimum_noise: 15, light_elements: 16, minimum_type: 17, site: 18, minima_table: 21,
};

// The largest picture the page shows at once, in bytes of SVG (some 8,000
// points): drawing a larger one holds the page's thread for a second.
const curve_shown_size = 400_000;
