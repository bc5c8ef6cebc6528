// The partners' share of master data in the form registry: business
// partners, contact persons, items, the company settings and the partner's
// fast view (lists for the menu and pickers, edit forms by class name).
#pragma once

namespace kvr {

void RegisterPartnersMasterDataForms();

}  // namespace kvr
