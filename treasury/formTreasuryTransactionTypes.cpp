/*
 * Describes the catalogue of transaction types as data, from its table and list to its two edit
 * fields, for the generic catalogue forms to work from.
 */
#include "treasury/formTreasuryTransactionTypes.h"

#include "treasury/KVRBankTransactionRules.h"

namespace kvr {

namespace {
std::vector<web::ListItem> TypeChoices() {
  std::vector<web::ListItem> items;
  for (const auto& c : TreasuryTransactionTypeCodes()) items.emplace_back(c.Code, c.Caption);
  return items;
}
}  // namespace

// Built at program start, when TypeChoices also runs, so TreasuryTransactionTypeCodes must not
// depend on another file's globals being initialised already.
const TKVRCatalogueDescriptor kTreasuryTransactionTypesCatalogue{
    .Table = "treasury_transaction_types",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Tipos de Transacción",
    .Columns = {{"Description", "Descripción"}},
    .FastFilter = "Description",
    .Order = "[Description]",
    .Limit = false,
    .FormMode = TQueryFormMode::kvrEditANDSelectForm,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Transacción",
    .GroupCaption = "Tipo de Transacción",
    .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80},
               {.Field = "Type", .Caption = "Tipo", .Kind = TKVRCatalogueFieldKind::Combo, .Choices = TypeChoices()}}};

}  // namespace kvr
