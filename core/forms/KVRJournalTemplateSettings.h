// The server.ini settings of the journal-template engine, set once at server
// start ([SarvikFrontEnd]): the pause after each row the engine writes
// ("JournalTemplateWaitMs", milliseconds, default 128; 0 none; tests set 0)
// the document journals' template file and the test movement.
#pragma once

#include <string>

namespace kvr {

int& JournalTemplateWaitMs();
// The document journals' template: a file of the configuration folder
// ("DocumentJournalTemplateFile"; empty: none).
std::string& DocumentJournalTemplateFile();
// The money movement the functions' hidden "Registra Cobros" books
// ("RealEstateTestMovementId"; empty: none).
std::string& RealEstateTestMovementId();
// The pause before a real-estate payment is approved, cancelled or invoiced
// ("RealEstatePaymentPauseMs", milliseconds, default 6000; 0 none; tests 0).
int& RealEstatePaymentPauseMs();

}  // namespace kvr
