/*
 * Fills in the one descriptor from which the catalogue base builds both the treasury centre list
 * and its editor: table, company scope, captions and the single Description field.
 */
#include "treasury/formTreasuryCenterEdit.h"

namespace kvr {

const TKVRCatalogueDescriptor kTreasuryCenterCatalogue{
    .Table = "treasury_center",
    .Scope = TKVRCatalogueScope::Company,
    .ListCaption = "Centro de Tesorería",
    .Columns = {{"Description", "Description"}},
    .FastFilter = "Description",
    .Order = "*orderby*",
    .Limit = false,
    .CurrentIdDataFieldDescription = "Description",
    .TabCaption = "Centro de Tesorería",
    .GroupCaption = "Centro de Tesorería",
    .Fields = {{"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 80}}};

}  // namespace kvr
