#pragma once

namespace kvr {

// The treasury's forms: the collection and payment lists (menu rows
// "frmPaymentsQueryTrCo" and "frmPaymentsQueryTrPa"), the treasury centres
// (menu "frmTreasuryCenterQuery"), and by class name the editor (the
// partner's fast view opens it by record id) and the centre's edit form.
void RegisterTreasuryForms();

}  // namespace kvr
