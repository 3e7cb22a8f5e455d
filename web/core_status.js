// How a conversion by the core ended (page_status in web/page_run.cpp),
// shared by the page and its worker.
'use strict';

const core_status = { converted: 0, failed: 1, reference_refused: 2, aavso_refused: 3 };
