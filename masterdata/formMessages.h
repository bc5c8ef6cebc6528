// The messages sent (folder "Sent"), newest first, and the viewer of one,
// where the people a message concerns are linked to it.
#pragma once

#include "core/forms/KVRIWButtonListSelect.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kMessagesPair;

class TfrmMessagesEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmMessagesEdit(web::TIWApplication& app);
  // The person picked (Person_Id, Person_Description, Legal_Entity_Id,
  // Legal_Entity_Description).
  TKVRMemTable datasetSelection{"datasetSelection"};
  TDataSource dsSelection{"dsSelection"};
  TKVRIWButtonListSelect& selectSelectPeople;

  // Links the picked person to the message, once per company.
  void selectSelectPeopleAfterSelect();

 protected:
  void dataset1CalcFields(TDataSet& DataSet) override;
};

class TfrmMessagesQuery : public TfrmMasterDataQueryOf<kMessagesPair, TfrmMessagesEdit> {
 public:
  explicit TfrmMessagesQuery(web::TIWApplication& app);
  void IWAppFormRender() override;

 protected:
  void gridDataQueryProviderSearchSQL(const web::GridQuery& q) override;

 private:
  // The subject filter from the list's fast-filter text, bound.
  void BindSubject();
};

}  // namespace kvr
