// The electronic-invoicing subsystem's one entry point: its lists and forms
// offered to the main menu and to every form that opens them by class name.
#pragma once

namespace kvr {

void RegisterEInvoiceForms();

}  // namespace kvr
