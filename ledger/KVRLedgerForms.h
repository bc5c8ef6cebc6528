// The general ledger's one entry point: offers its lists to the main menu
// and to pickers, and its edit forms to every form that opens one by class
// name.
#pragma once

namespace kvr {

void RegisterLedgerForms();

}  // namespace kvr
