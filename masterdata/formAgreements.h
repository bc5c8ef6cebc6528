// The company's agreements with its partners, and the agreement types that
// classify them. An agreement names a partner, a contact person, a type,
// its dates, an inactive flag, user fields and group codes "Agre01".."10".
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kAgreementsTypesPair;
extern const TKVRMasterDataPair kAgreementsPair;

using TfrmAgreementsTypesEdit = TfrmMasterDataEditOf<kAgreementsTypesPair>;
using TfrmAgreementsTypesQuery = TfrmMasterDataQueryOf<kAgreementsTypesPair>;

class TfrmAgreementsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmAgreementsEdit(web::TIWApplication& app);
  // The labels row: Agreement_Type_Description, Contact and the person's
  // Person_Name.
  void FillAgreementLabels();

 protected:
  void FirstRender() override;
};

class TfrmAgreementsQuery : public TfrmMasterDataQueryOf<kAgreementsPair, TfrmAgreementsEdit> {
 public:
  explicit TfrmAgreementsQuery(web::TIWApplication& app);
};

}  // namespace kvr
