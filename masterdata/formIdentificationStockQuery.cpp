/*
 * Sets up a selection list over inventory_stock: a catalogue without an edit class, and a
 * statement that joins in the warehouse's description. The statement has no condition of its own,
 * so the company, stock and cancellation limits all come through the filter.
 */
#include "masterdata/formIdentificationStockQuery.h"

#include "core/data/KVR.Database0.h"

namespace kvr {

const TKVRMasterDataPair kIdentificationStockPair{
    .QueryClass = "TfrmIdentificationStockQuery",
    .Catalogue = {.Table = "inventory_stock",
                  .Scope = TKVRCatalogueScope::Company,
                  .ListCaption = "Series / Pedimentos",
                  .Columns = {{"Warehouse", "Warehouse"},
                              {"Identification", "Identification"},
                              {"Customs", "Customs"},
                              {"Customs_Declaration", "Customs_Declaration"},
                              {"Customs_Declaration_Date", "Customs_Declaration_Date"},
                              {"Ending_Inventory", "Ending_Inventory"}},
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrSelectForm,
                  .CurrentIdDataFieldDescription = "Identification"},
    .FirstOrder = "[A].[Id]"};

// The columns are tied to the alias [A], so the text fits only a statement that gives
// inventory_stock that alias. A null Record_Cancelled counts as 0, so such a row stays in.
std::string IdentificationStockFilter() {
  return "[A].[Company]='*company*' AND [A].[Ending_Inventory]>0 AND "
         "COALESCE([A].[Record_Cancelled],0)=0";
}

TfrmIdentificationStockQuery::TfrmIdentificationStockQuery(web::TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  KVRFormQuery.QuerySQL.SetText(
      "SELECT [A].[Identification], [A].[Customs], [A].[Customs_Declaration], "
      "[A].[Customs_Declaration_Date], [A].[Ending_Inventory], [A].[Id], [B].[Description] AS "
      "[Warehouse]\r\nFROM *database*.[inventory_stock] [A] LEFT JOIN *database*.[warehouses] [B] "
      "ON [A].[Warehouse_Id]=[B].[Id]\r\nWHERE *filter*\r\nORDER BY *orderby*");
  // A filter that replaces this one must bring its own company condition.
  KVRFormQuery.QueryFilter.SetText(IdentificationStockFilter());
}

}  // namespace kvr
