/*
 * Registers the whole of master data in one call, RegisterMasterDataForms. Most catalogues are
 * described by a TKVRMasterDataPair constant and go through the Pair templates, which register a
 * list and, where the constant names one, an edit form. Group codes and the customs list are
 * registered directly, and the partner, ledger, project and inventory groups through functions of
 * their own.
 */
#include "masterdata/KVRMasterDataForms.h"

#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "masterdata/KVRPartnersMasterDataForms.h"
#include "masterdata/KVRLedgerMasterDataForms.h"
#include "masterdata/formCatalogues.h"
#include "masterdata/formGroupCodes.h"
#include "masterdata/formGroupCodesQueryTypes.h"
#include "masterdata/KVRInventoryMasterDataForms.h"
#include "masterdata/formItemsAliasQuery.h"
#include "masterdata/KVRProjectsMasterDataForms.h"
#include "masterdata/formSATCatalogues.h"
#include "masterdata/formSatAduanasQuery.h"

namespace kvr {

namespace {

// A pair: its list for the menu and pickers, its edit form by name.
template <class TQuery, class TEdit>
void Pair(const TKVRMasterDataPair& p) {
  // A pair without an EditClass gets only its list. The test runs at run time, so TEdit must still
  // be a type that compiles with RegisterForm.
  RegisterMenuList<TQuery>(p.QueryClass);
  if (!p.EditClass.empty()) RegisterForm<TEdit>(p.EditClass);
}

// The constant itself is the template argument, so each pair gets form types of its own. It must
// have static storage, as a reference argument requires.
template <const TKVRMasterDataPair& P>
void Pair() {
  Pair<TfrmMasterDataQueryOf<P>, TfrmMasterDataEditOf<P>>(P);
}

}  // namespace

void RegisterMasterDataForms() {
  // No menu key: opened by the types list, catalogue buttons and pickers.
  RegisterForm<TfrmGroupCodesQuery>("TfrmGroupCodesQuery");
  RegisterForm<TfrmGroupCodesEdit>("TfrmGroupCodesEdit");
  RegisterMenuList<TfrmGroupCodesQueryTypes>("TfrmGroupCodesQueryTypes");

  Pair<kSeriesPair>();
  Pair<kActivitiesTypesPair>();
  Pair<kTagsPair>();
  Pair<kWarehousesPair>();
  Pair<kBanksPair>();
  Pair<kGLLedgersPair>();
  // This pair and the items alias pair name their own form classes and hand over the constant as
  // an ordinary argument. The other pairs here use the generic classes.
  Pair<TfrmGLAccountsGrouperQuery, TfrmGLAccountsGrouperEdit>(kGLAccountsGrouperPair);
  Pair<kDocumentsRelationsTypesPair>();
  Pair<kProjectsStatusPair>();
  Pair<TfrmItemsAliasQuery, TfrmItemsAliasEdit>(kItemsAliasPair);

  Pair<kSATmonedaPair>();
  Pair<kSATclaveunidadPair>();
  Pair<kSATimpuestosPair>();
  Pair<kSATtipofactorPair>();
  Pair<kSATclaveprodservPair>();
  Pair<kSATformapagoPair>();
  Pair<kSATmetodopagoPair>();
  Pair<kSATusoCFDIPair>();
  Pair<kSATpaisPair>();
  Pair<kSATregimenfiscalPair>();
  Pair<kSATextrasTipoActividadPair>();
  Pair<kSATtiporelacionPair>();
  Pair<kSATcodigopostalPair>();
  Pair<kSATnumpedimentoaduanaPair>();
  Pair<kSATpatenteaduanalPair>();
  Pair<kSATtipodecomprobantePair>();
  Pair<kSATEstimulosFiscalesCuotasPair>();
  // Registered by class alone, with no pair constant and no edit form beside it.
  RegisterMenuList<TfrmSATAduanasQuery>("TfrmSATAduanasQuery");
  RegisterPartnersMasterDataForms();
  RegisterLedgerMasterDataForms();
  RegisterProjectsMasterDataForms();
  RegisterInventoryMasterDataForms();
}

}  // namespace kvr
