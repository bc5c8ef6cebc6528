// The inventory and fixed-asset forms of master data: batches, stock by
// identification, inventory transactions, the kardex and the fixed assets.
#pragma once

namespace kvr {

// Their lists for the menu and the pickers, their edit forms by class name.
void RegisterInventoryMasterDataForms();

}  // namespace kvr
