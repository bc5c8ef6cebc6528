/*
 * Describes the inventory_batches catalogue and extends its edit form. The catalogue's three
 * fields come from the pair handed to the base, while the constructor adds the delete probes and a
 * second tab with user fields, group-code buttons and dates.
 */
#include "masterdata/formInventoriesBatches.h"

#include <string>

#include "core/foundation/KVR.Utils.h"

namespace kvr {

const TKVRMasterDataPair kInventoriesBatchesPair{
    .QueryClass = "TfrmInventoriesBatchesQuery",
    .EditClass = "TfrmInventoriesBatchesEdit",
    .Catalogue = {
        .Table = "inventory_batches",
        .Scope = TKVRCatalogueScope::Company,
        .ListCaption = "Lotes de Inventario",
        .Columns = {{"Code", "Código"}, {"Description", "Descripción"}},
        .FastFilter = "Code",
        .Order = "[Code]",
        .Limit = true,
        .CurrentIdDataFieldDescription = "Description",
        .TabCaption = "Lote de Inventario",
        .GroupCaption = "Lote de Inventario",
        .Fields = {{"Code", "Código", TKVRCatalogueFieldKind::Edit, 20},
                   {"Description", "Descripción", TKVRCatalogueFieldKind::Edit, 100},
                   {"SAT_Pedimento", "Pedimento", TKVRCatalogueFieldKind::Edit, 20, "SAT"}}}};

TfrmInventoriesBatchesEdit::TfrmInventoriesBatchesEdit(web::TIWApplication& app)
    : TfrmMasterDataEdit(app, kInventoriesBatchesPair) {
  // A probe names a table and the column by which its rows refer to a batch. A further table that
  // stores batch Ids needs a probe too, or it will not hold back a deletion.
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Stock_Batch"});
  AddDeleteProbe({"Movimientos de Almacén", "inventory_transactions_detail", "Stock_Batch"});
  AddDeleteProbe({"Kardex", "inventory_kardex", "Stock_Batch"});
  DeclareGroupCodes("BuUn");
  auto& user = AddTab("tabUserFields", "Campos de Usuario");
  // The first free field is as short as the table keeps it.
  for (int n = 1; n <= 10; ++n)
    BindEdit(user, "ediUser_Field" + std::to_string(n), "User_Field" + std::to_string(n),
             "Campo " + TwoDigits(n))
        .MaxLength = n == 1 ? 10 : 80;
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(user, n);
  auto& dates = AddGroup(user, "grpUserDates", "Fechas de Usuario");
  // Field names carry the bare number and captions two digits: n = 3 binds User_Date3 under "Fecha
  // 03".
  for (int n = 1; n <= 6; ++n)
    BindDate(dates, "ediUser_Date" + std::to_string(n), "User_Date" + std::to_string(n),
             "Fecha " + TwoDigits(n));
}

}  // namespace kvr
