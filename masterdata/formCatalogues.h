// The simple catalogues of the company database: sectors, invoice series,
// activity types, tags, warehouses, banks, ledgers, the ledger grouping
// codes, document relation types and project statuses. Each pair is data
// (formCatalogues.cpp) on the master-data kit; the grouping-code list alone
// has a class of its own.
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kSectorsPair;
extern const TKVRMasterDataPair kSeriesPair;
extern const TKVRMasterDataPair kActivitiesTypesPair;
extern const TKVRMasterDataPair kTagsPair;
extern const TKVRMasterDataPair kWarehousesPair;
extern const TKVRMasterDataPair kBanksPair;
extern const TKVRMasterDataPair kGLLedgersPair;
extern const TKVRMasterDataPair kGLAccountsGrouperPair;
extern const TKVRMasterDataPair kDocumentsRelationsTypesPair;
extern const TKVRMasterDataPair kProjectsStatusPair;

// The sector pair's forms are in formBusinessUnits.h: a sector lists and
// links its business units.
using TfrmSeriesEdit = TfrmMasterDataEditOf<kSeriesPair>;
using TfrmSeriesQuery = TfrmMasterDataQueryOf<kSeriesPair>;
// Activity types and tags are listed for every company of the database.
using TfrmActivitiesTypesEdit = TfrmMasterDataEditOf<kActivitiesTypesPair>;
using TfrmActivitiesTypesQuery = TfrmMasterDataQueryOf<kActivitiesTypesPair>;
using TfrmTagsEdit = TfrmMasterDataEditOf<kTagsPair>;
using TfrmTagsQuery = TfrmMasterDataQueryOf<kTagsPair>;
using TfrmWarehousesEdit = TfrmMasterDataEditOf<kWarehousesPair>;
using TfrmWarehousesQuery = TfrmMasterDataQueryOf<kWarehousesPair>;
// Banks are ledger auxiliaries of type "3".
using TfrmBanksEdit = TfrmMasterDataEditOf<kBanksPair>;
using TfrmBanksQuery = TfrmMasterDataQueryOf<kBanksPair>;
using TfrmGLLedgersEdit = TfrmMasterDataEditOf<kGLLedgersPair>;
using TfrmGLLedgersQuery = TfrmMasterDataQueryOf<kGLLedgersPair>;
using TfrmDocumentsRelationsTypesEdit = TfrmMasterDataEditOf<kDocumentsRelationsTypesPair>;
using TfrmDocumentsRelationsTypesQuery = TfrmMasterDataQueryOf<kDocumentsRelationsTypesPair>;
using TfrmProjectsStatusEdit = TfrmMasterDataEditOf<kProjectsStatusPair>;
using TfrmProjectsStatusQuery = TfrmMasterDataQueryOf<kProjectsStatusPair>;

// The grouping codes: the list shows the SAT's grouping codes (global, read
// only, no edit button), its add button makes the company's own
// gl_accounts_grouper rows.
using TfrmGLAccountsGrouperEdit = TfrmMasterDataEditOf<kGLAccountsGrouperPair>;
class TfrmGLAccountsGrouperQuery : public TfrmMasterDataQueryOf<kGLAccountsGrouperPair> {
 public:
  explicit TfrmGLAccountsGrouperQuery(web::TIWApplication& app);
  void IWAppFormRender() override;
};

}  // namespace kvr
