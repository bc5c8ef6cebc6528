// The master-data kit: how master data declares its catalogue pairs on top
// of the catalogue descriptor (core/forms/KVRCatalogue.h) and the business
// kit of the edit base (core/forms/KVRBusinessKit.h: labels, pickers, delete
// guards, links, group codes, writing buttons, pictures). A pair is declared
// as data (TKVRMasterDataPair: its two class names, its descriptor, its
// ledger mirror, its SAT key) and its edit form adds, in its constructor,
// what else it shows and guards through the business kit.
//
// A simple pair needs no class of its own:
//
//   extern const TKVRMasterDataPair kBanksPair;       // in a .cpp: the data
//   using TfrmBanksEdit = TfrmMasterDataEditOf<kBanksPair>;
//   using TfrmBanksQuery = TfrmMasterDataQueryOf<kBanksPair>;
//
// A pair with more behaviour derives from TfrmMasterDataEdit (and names its
// list with TfrmMasterDataQueryOf<pair, its edit class>).
//
// Writing rules the kit keeps for every pair: a global catalogue (the SAT
// tables, shared by all tenants) is written only by super users, others
// list, pick and view it; a new row of a single-key SAT catalogue takes its
// key as Id; the form's own writing buttons follow the save button.
#pragma once

#include <string>
#include <vector>

#include "core/forms/KVRBusinessKit.h"
#include "core/forms/KVRCatalogue.h"
#include "core/forms/KVRIWButtonListSelect.h"

namespace kvr {

// ---- a pair's declaration

struct TKVRMasterDataPair {
  std::string QueryClass;  // "TfrmBanksQuery"; the form's name drops the "T"
  std::string EditClass;   // "TfrmBanksEdit"; empty: the list opens no edit form
  TKVRCatalogueDescriptor Catalogue;
  TKVRAuxiliaryMirror Mirror;
  // A single-key SAT catalogue: a new row takes this field's value as its
  // Id, and the field no longer changes once the row exists.
  std::string SATKeyField;
  // The list's order before the user sorts ("[Fecha] DESC"); empty: the
  // descriptor's (its first column).
  std::string FirstOrder;
};

// The postal address of a company, partner or person, as their forms show
// it: "Calle" to "Código Postal", appended to `fields`.
void AppendAddressFields(std::vector<TKVRCatalogueField>& fields, size_t countryLength = 25,
                         size_t zipLength = 10);

class TfrmMasterDataEdit : public TfrmCatalogueEdit {
 public:
  TfrmMasterDataEdit(web::TIWApplication& app, const TKVRMasterDataPair& pair);
  ~TfrmMasterDataEdit() override;
  std::string ClassName() const override { return FPair.EditClass; }
  const TKVRMasterDataPair& Pair() const { return FPair; }

  void IWAppFormRender() override;

 protected:
  // ---- hooks a pair may extend
  // The first render's work, after the engine started: the catalogue's tab
  // and the labels.
  virtual void FirstRender();
  // The ledger mirror of the pair, when it has one.
  virtual void dataset1AfterPost(TDataSet& DataSet);
  // A new row of a single-key SAT catalogue takes its key as Id; a taken
  // key is refused.
  virtual void dataset1BeforePost(TDataSet& DataSet);

 private:
  const TKVRMasterDataPair& FPair;
};

class TfrmMasterDataQuery : public TfrmCatalogueQuery {
 public:
  TfrmMasterDataQuery(web::TIWApplication& app, const TKVRMasterDataPair& pair);
  std::string ClassName() const override { return FPair.QueryClass; }
  const TKVRMasterDataPair& Pair() const { return FPair; }
  void IWAppFormRender() override;

 protected:
  // A list without an edit form opens nothing.
  void KVRFormQueryBeforeShowEditForm() override;

 private:
  const TKVRMasterDataPair& FPair;
};

// A pair declared as data: its edit form and its list.
template <const TKVRMasterDataPair& P>
class TfrmMasterDataEditOf : public TfrmMasterDataEdit {
 public:
  explicit TfrmMasterDataEditOf(web::TIWApplication& app) : TfrmMasterDataEdit(app, P) {}
};

template <const TKVRMasterDataPair& P, class TEdit = TfrmMasterDataEditOf<P>>
class TfrmMasterDataQueryOf : public TfrmMasterDataQuery {
 public:
  explicit TfrmMasterDataQueryOf(web::TIWApplication& app) : TfrmMasterDataQuery(app, P) {}

 protected:
  TfrmTemplateEdit3& CreateEditForm() override { return App().template CreateForm<TEdit>(); }
};

}  // namespace kvr
