// The company's kinds of treasury and bank movements (menu
// "frmTreasuryTransactionTypesQuery"): a description and one of the eight
// codes; the bank transactions and the account movements pick from the list.
#pragma once

#include <string>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kTreasuryTransactionTypesCatalogue;

class TfrmTreasuryTransactionTypesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmTreasuryTransactionTypesEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmTreasuryTransactionTypesEdit", kTreasuryTransactionTypesCatalogue) {}
  std::string ClassName() const override { return "TfrmTreasuryTransactionTypesEdit"; }
};

class TfrmTreasuryTransactionTypesQuery : public TfrmCatalogueQueryOf<TfrmTreasuryTransactionTypesEdit> {
 public:
  explicit TfrmTreasuryTransactionTypesQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmTreasuryTransactionTypesQuery", kTreasuryTransactionTypesCatalogue) {}
  std::string ClassName() const override { return "TfrmTreasuryTransactionTypesQuery"; }
};

}  // namespace kvr
