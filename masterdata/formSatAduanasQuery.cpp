/*
 * Defines the customs office list over a global table, with two columns, a filter on the
 * description and the row limit, and no edit class.
 */
#include "masterdata/formSatAduanasQuery.h"

namespace kvr {

const TKVRMasterDataPair kSATAduanasPair{
    .QueryClass = "TfrmSATAduanasQuery",
    .EditClass = "",
    .Catalogue = {.Table = "sat_aduana",
                  .Scope = TKVRCatalogueScope::Global,
                  .ListCaption = "Aduanas",
                  .Columns = {{"c_Aduana", "Aduana"}, {"Descripcion", "Descripción"}},
                  .FastFilter = "Descripcion",
                  .Order = "*orderby*",
                  .Limit = true}};

}  // namespace kvr
