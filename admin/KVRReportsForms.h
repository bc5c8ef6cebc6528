// Registration of the administration's report forms: the report request
// behind every base form's report button, and the definitions list and
// editor it opens.
#pragma once

namespace kvr {

// Offers them to the forms that open them by class name ("TfrmReportRequest",
// "TfrmReportsQuery"). Call once at program start.
void RegisterReportsForms();

}  // namespace kvr
