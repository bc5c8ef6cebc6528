// Registration of the administration's report and process forms: the report
// request behind every base form's report button, the definitions list and
// editor it opens, and the process server's job list of the main menu.
#pragma once

namespace kvr {

// Offers them to the forms that open them by class name ("TfrmReportRequest",
// "TfrmReportsQuery", "TfrmProcessQuery", the last also to the main menu).
// Call once at program start.
void RegisterReportsForms();

}  // namespace kvr
