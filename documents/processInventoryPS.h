// The inventory side of one sales or purchase document, on its stored rows
// (never on a form's datasets): a receipt's lines split by serial number, a
// shipment's lines assigned to stock batches oldest first, the inventory
// lines built from the document lines, copied between documents and turned
// into an inventory transaction. Stock itself is only read here.
//
// The caller makes the object for one call, sets KVRUserSession and reads
// the status text: "OK", or the reason (most begin "Error: "). Quantities
// and rates are compared in the fixed-point amount type. Each operation that
// writes does so in one transaction: a failure leaves the document as it
// was stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/KVR.Money.h"

namespace kvr {

class TKVRUserSession;
class TKVRQuery;
class TKVRSQLParams;

// The number of comma characters in `Identification`.
int CountIdentificationValue(const std::string& Identification);
// Walks the list `Position` + 1 times: while a comma remains the value is
// the part before it, else the rest trimmed of blanks; empty below 0.
std::string Identification_number(const std::string& Identification, int Position);

// An amount a split shares among the pieces of a line by their quantities:
// each piece after the first takes its part at four decimals, the first
// (the line kept) the remainder, so that the parts add up to `amount`.
// A zero total leaves everything on the first piece.
std::vector<TKVRMoney4> ShareByQuantity(const TKVRMoney4& amount, const std::vector<TKVRMoney4>& quantities);

class TProcessInventoryPS {
 public:
  TKVRUserSession* KVRUserSession() const { return FKVRUserSession; }
  void SetKVRUserSession(TKVRUserSession* s) { FKVRUserSession = s; }
  // The component name that leads every statement's tag.
  std::string Name;

  // A receipt: each line with n identifications ("A,B,C") becomes n lines of
  // quantity 1, the new ones numbered after the highest stored line. Every
  // line's count is checked before anything is written.
  std::string Split_Identification(const std::string& Purchases_sales_Id);
  // A shipment: the stock check, then each line placed on the kardex entries
  // of its item's warehouse with stock, oldest first; a line whose entries
  // do not hold its whole quantity keeps it without batch.
  std::string Split_SS(const std::string& Purchases_sales_Id);
  // Every line of an inventory item alone against its item's whole stock.
  std::string Validatestock(const std::string& Purchases_sales_Id);
  // The stock on hand of an item in a warehouse (every entry summed).
  TKVRMoney4 CheckKardexStock(const std::string& Item_id, const std::string& WareHouse_Id);
  // Rebuilds the document's inventory lines from its lines of inventory items.
  std::string Fill_Purchases_Sales_Inventory(const std::string& Purchases_sales_Id);
  // The items exist, and an order's or receipt's items have their warehouse
  // and inventory account.
  std::string Validate_Purchases_Sales_Detail(const std::string& Purchases_sales_Id);
  // One inventory transaction (with its next number) from the inventory lines.
  std::string CreatePSI_To_InventoryTransactions(const std::string& PS_Id);
  // Copies the inventory lines of one document to another.
  std::string ClonePO_InventoryTransactions(const std::string& SourcePO_Id, const std::string& TargetPO_Id);
  // The same line under a new id with Status 0; answers the new id.
  std::string Clone_purchases_sales_detail(const std::string& Source_Detail_Id);

 private:
  std::string Tag(const char* text) const { return Name + text; }
  void Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values, const char* tag);
  void Exec(const std::string& sql, const TKVRSQLParams& values, const char* tag);
  // The document's row; false when there is none (of the session's company).
  bool ReadDocument(const std::string& id, TKVRQuery& q, const char* tag);
  std::int64_t HighestLine(const std::string& id, const char* tag);
  // A line's amounts shared among its pieces: the first piece is the line
  // itself (updated), the others clones numbered from `next`.
  struct TPiece {
    TKVRMoney4 Quantity;
    std::string Batch, Identification;
  };
  void WritePieces(TKVRQuery& line, bool purchase, const std::vector<TPiece>& pieces, std::int64_t& next,
                   const char* tag);

  TKVRUserSession* FKVRUserSession = nullptr;
};

}  // namespace kvr
