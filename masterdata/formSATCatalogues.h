// The SAT catalogues: tables of the global database shared by all tenants
// (currencies, units, taxes, factor types, products and services, payment
// forms and methods, CFDI uses, countries, tax regimes, activity types,
// relation types, postal codes, customs document numbers, customs broker
// licences, receipt types), and the company database's fuel-stimulus quotas.
// Every list is capped by the row limit and first ordered by its SAT key;
// the global ones are written only by super users, and a new row of a
// single-key catalogue takes its key as Id (what every reader looks up).
#pragma once

#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

extern const TKVRMasterDataPair kSATmonedaPair;
extern const TKVRMasterDataPair kSATclaveunidadPair;
extern const TKVRMasterDataPair kSATimpuestosPair;
extern const TKVRMasterDataPair kSATtipofactorPair;
extern const TKVRMasterDataPair kSATclaveprodservPair;
extern const TKVRMasterDataPair kSATformapagoPair;
extern const TKVRMasterDataPair kSATmetodopagoPair;
extern const TKVRMasterDataPair kSATusoCFDIPair;
extern const TKVRMasterDataPair kSATpaisPair;
extern const TKVRMasterDataPair kSATregimenfiscalPair;
extern const TKVRMasterDataPair kSATextrasTipoActividadPair;
extern const TKVRMasterDataPair kSATtiporelacionPair;
extern const TKVRMasterDataPair kSATcodigopostalPair;
extern const TKVRMasterDataPair kSATnumpedimentoaduanaPair;
extern const TKVRMasterDataPair kSATpatenteaduanalPair;
extern const TKVRMasterDataPair kSATtipodecomprobantePair;
extern const TKVRMasterDataPair kSATEstimulosFiscalesCuotasPair;

using TfrmSATmonedaEdit = TfrmMasterDataEditOf<kSATmonedaPair>;
using TfrmSATmonedaQuery = TfrmMasterDataQueryOf<kSATmonedaPair>;
using TfrmSATclaveunidadEdit = TfrmMasterDataEditOf<kSATclaveunidadPair>;
using TfrmSATclaveunidadQuery = TfrmMasterDataQueryOf<kSATclaveunidadPair>;
using TfrmSATimpuestosEdit = TfrmMasterDataEditOf<kSATimpuestosPair>;
using TfrmSATimpuestosQuery = TfrmMasterDataQueryOf<kSATimpuestosPair>;
using TfrmSATtipofactorEdit = TfrmMasterDataEditOf<kSATtipofactorPair>;
using TfrmSATtipofactorQuery = TfrmMasterDataQueryOf<kSATtipofactorPair>;
using TfrmSATclaveprodservEdit = TfrmMasterDataEditOf<kSATclaveprodservPair>;
using TfrmSATclaveprodservQuery = TfrmMasterDataQueryOf<kSATclaveprodservPair>;
using TfrmSATformapagoEdit = TfrmMasterDataEditOf<kSATformapagoPair>;
using TfrmSATformapagoQuery = TfrmMasterDataQueryOf<kSATformapagoPair>;
using TfrmSATmetodopagoEdit = TfrmMasterDataEditOf<kSATmetodopagoPair>;
using TfrmSATmetodopagoQuery = TfrmMasterDataQueryOf<kSATmetodopagoPair>;
using TfrmSATusoCFDIEdit = TfrmMasterDataEditOf<kSATusoCFDIPair>;
using TfrmSATusoCFDIQuery = TfrmMasterDataQueryOf<kSATusoCFDIPair>;
using TfrmSATpaisEdit = TfrmMasterDataEditOf<kSATpaisPair>;
using TfrmSATpaisQuery = TfrmMasterDataQueryOf<kSATpaisPair>;
using TfrmSATregimenfiscalEdit = TfrmMasterDataEditOf<kSATregimenfiscalPair>;
using TfrmSATregimenfiscalQuery = TfrmMasterDataQueryOf<kSATregimenfiscalPair>;
// The list and its edit form are spelled differently ("extras", "Extras").
using TfrmSATExtrasTipoActividadEdit = TfrmMasterDataEditOf<kSATextrasTipoActividadPair>;
using TfrmSATextrasTipoActividadQuery = TfrmMasterDataQueryOf<kSATextrasTipoActividadPair>;
using TfrmSATtiporelacionEdit = TfrmMasterDataEditOf<kSATtiporelacionPair>;
using TfrmSATtiporelacionQuery = TfrmMasterDataQueryOf<kSATtiporelacionPair>;
using TfrmSATcodigopostalEdit = TfrmMasterDataEditOf<kSATcodigopostalPair>;
using TfrmSATcodigopostalQuery = TfrmMasterDataQueryOf<kSATcodigopostalPair>;
// Customs document numbers have a key of three columns: their Id is a record id.
using TfrmSATnumpedimentoaduanaEdit = TfrmMasterDataEditOf<kSATnumpedimentoaduanaPair>;
using TfrmSATnumpedimentoaduanaQuery = TfrmMasterDataQueryOf<kSATnumpedimentoaduanaPair>;
using TfrmSATpatenteaduanalEdit = TfrmMasterDataEditOf<kSATpatenteaduanalPair>;
using TfrmSATpatenteaduanalQuery = TfrmMasterDataQueryOf<kSATpatenteaduanalPair>;
using TfrmSATtipodecomprobanteEdit = TfrmMasterDataEditOf<kSATtipodecomprobantePair>;
using TfrmSATtipodecomprobanteQuery = TfrmMasterDataQueryOf<kSATtipodecomprobantePair>;
// The quotas are the company database's, listed for every company, newest first.
using TfrmSATEstimulosFiscalesCuotasEdit = TfrmMasterDataEditOf<kSATEstimulosFiscalesCuotasPair>;
using TfrmSATEstimulosFiscalesCuotasQuery = TfrmMasterDataQueryOf<kSATEstimulosFiscalesCuotasPair>;

}  // namespace kvr
