/*
 * Turns the lines of purchase and sales documents into stock movements. Split_Identification and
 * Split_SS first break lines into pieces by serial number or by stock entry, both through
 * WritePieces. Fill_Purchases_Sales_Inventory then derives the rows of purchases_sales_inventory
 * from the lines, and CreatePSI_To_InventoryTransactions reads those rows to write one transaction
 * with its details, so the rows must exist before it runs. Open and Exec turn a failed status into
 * an exception, which leaves a running transaction without Commit; several methods turn it back
 * into an "Error" text for their caller.
 */
#include "documents/processInventoryPS.h"

#include <stdexcept>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRNextNumbers.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.Utils.h"
#include "core/session/KVR.UserSession.h"

namespace kvr {

namespace {

constexpr const char* kSplitIdentification = " Split_Identification";
constexpr const char* kSplitSS = " Split_SS";
constexpr const char* kValidate = " Validate_Purchases_Sales_Detail";
constexpr const char* kFill = " Fill_Purchases_Sales_Inventory";
constexpr const char* kCreate = " CreatePSI_To_InventoryTransactions";
constexpr const char* kClone = " ClonePO_InventoryTransactions";
constexpr const char* kKardex = " CheckKardexStock";

// A status text that is no success, carried out of the work so that the
// transaction is given up.
struct TFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Anything without a readable number gives 0: an inactive dataset, a missing field, a null, an
// empty or a malformed text. The sums and maximums read below rely on this when no row matches.
double Num(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.Active() ? ds.FindField(field) : nullptr;
  if (!f || f->IsNull() || f->AsString().empty()) return 0;
  try {
    return f->AsFloat();
  } catch (const std::exception&) {
    return 0;
  }
}

// Quantities and money are moved to a fixed four decimals here, so that the comparisons and
// remainders below are exact, which they would not be with doubles.
TKVRMoney4 Amount(const TDataSet& ds, const std::string& field) { return TKVRMoney4::FromDouble(Num(ds, field)); }

std::string Text(const TDataSet& ds, const std::string& field) { return FieldText(ds, field); }

// Takes off blanks only, not tabs or line breaks. A text of blanks alone becomes empty, which the
// callers use to tell that no serial was entered.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string LineNo(const TDataSet& ds) { return std::to_string(static_cast<long long>(Num(ds, "Line"))); }

TKVRValue Real(const TKVRMoney4& m) { return TKVRValue::Real(m.ToDouble()); }

// The amounts a line's maths take as given, which the pieces of a split
// share by quantity; a sales line computes its taxes itself.
std::vector<std::string> SharedAmounts(bool purchase) {
  // A sales document shares these two amounts only; a purchase document shares the five tax
  // amounts as well.
  std::vector<std::string> f{"Document_Discount_Amount", "SAT_Cfdi_Amount"};
  if (purchase)
    for (const char* t : {"Document_Tax_Sales1_Amount", "Document_Tax_Sales2_Amount", "Document_Tax_Sales3_Amount",
                          "Document_Tax_Retention1_Amount", "Document_Tax_Retention2_Amount"})
      f.emplace_back(t);
  return f;
}

}  // namespace

// Counts commas, not values, so callers put a comma in front of the list: ",A,B,C" gives 3, while
// "A,B,C" would give 2.
int CountIdentificationValue(const std::string& Identification) {
  int n = 0;
  for (char c : Identification)
    if (c == ',') ++n;
  return n;
}

// Cuts one value off the front per step. In the callers' form ",A,B,C" position 0 is the empty
// text before the first comma, 1 is A and 3 is C. A position past the end gives the last value
// again, so callers must stay within the count.
std::string Identification_number(const std::string& Identification, int Position) {
  std::string rest = Identification, value;
  for (int i = 0; i <= Position; ++i) {
    const auto comma = rest.find(',');
    if (comma != std::string::npos) {
      value = rest.substr(0, comma);
      rest = rest.substr(comma + 1);
    } else {
      value = Trim(rest);
    }
  }
  return value;
}

// The parts add up to the amount exactly, because the first one takes what rounding leaves over.
// An amount of 100 over the quantities 1, 1 and 1 gives 33.3333 to the second and third and
// 33.3334 to the first.
std::vector<TKVRMoney4> ShareByQuantity(const TKVRMoney4& amount, const std::vector<TKVRMoney4>& quantities) {
  std::vector<TKVRMoney4> parts(quantities.size());
  if (parts.empty()) return parts;
  TKVRMoney4 total;
  for (const auto& q : quantities) total += q;
  parts[0] = amount;
  // With a total quantity of 0 there is no ratio to share by, so the first piece keeps the whole
  // amount and the others get 0.
  if (total.IsZero()) return parts;
  for (size_t i = 1; i < quantities.size(); ++i) {
    parts[i] = amount.ScaledBy(quantities[i].Raw(), total.Raw());
    parts[0] -= parts[i];
  }
  return parts;
}

// ---- statements

void TProcessInventoryPS::Open(TKVRQuery& q, const std::string& sql, const TKVRSQLParams& values, const char* tag) {
  // A missing session throws a plain runtime_error, which the handlers for TFailure do not catch;
  // a failed statement throws TFailure.
  if (!FKVRUserSession) throw std::runtime_error("Error: KVRUserSession=nil");
  const std::string status = FKVRUserSession->OpenDataset(&q, sql, "", "", Tag(tag), values);
  if (!IsOk(status)) throw TFailure(status);
}

void TProcessInventoryPS::Exec(const std::string& sql, const TKVRSQLParams& values, const char* tag) {
  if (!FKVRUserSession) throw std::runtime_error("Error: KVRUserSession=nil");
  TKVRQuery q(Tag(tag));
  const std::string status = FKVRUserSession->ExecuteQuery(&q, sql, values);
  if (!IsOk(status)) throw TFailure(status);
}

// Finds documents of the session's company only, so an id of another company gives false just like
// an unknown one. A read that fails throws instead of giving false.
bool TProcessInventoryPS::ReadDocument(const std::string& id, TKVRQuery& q, const char* tag) {
  Open(q,
       "SELECT [Id],[Type_Code],[Number],[Company],[DateTime] FROM *database*.[purchases_sales_master] WHERE "
       "[Id]=? AND [Company]=?",
       {id, FKVRUserSession->CompanyId()}, tag);
  return !q.IsEmpty();
}

std::int64_t TProcessInventoryPS::HighestLine(const std::string& id, const char* tag) {
  // After the highest stored line: numbering by the count would repeat a
  // number once a line was deleted.
  TKVRQuery q("HighestLine");
  Open(q, "SELECT MAX([Line]) AS [Last] FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=?", {id},
       tag);
  // A document without lines has a null maximum, which reads as 0, so its first new line gets
  // number 1.
  return static_cast<std::int64_t>(Num(q, "Last"));
}

// Copies a stored line into a new row and returns the new id. The source is read from the database
// again, so the copy holds what was last written to that line; WritePieces then replaces the
// fields that differ.
std::string TProcessInventoryPS::Clone_purchases_sales_detail(const std::string& Source_Detail_Id) {
  TKVRQuery source("CloneSource"), target("CloneTarget");
  Open(source, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", {Source_Detail_Id}, kClone);
  const std::string id = FKVRUserSession->NewId10();
  // No row has the new id yet, so this opens an empty dataset whose only use is to append to.
  Open(target, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Id]=?", {id}, kClone);
  target.Append();
  // Id and Status must be set before the copy, which is there to fill the fields still blank;
  // otherwise the source's own values would be taken over.
  target.FieldByName("Id").SetAsString(id);
  if (TField* s = target.FindField("Status")) s->SetAsInteger(0);
  if (TKVRDatabase0::CopyIntoBlankFields(source, target))
    target.Post();
  else
    target.Cancel();
  return id;
}

// The first piece reuses the stored line, and each further one becomes a copy with a new id and
// line number. Pass at least one piece, and call it inside a transaction, as a line is spread over
// several statements.
void TProcessInventoryPS::WritePieces(TKVRQuery& line, bool purchase, const std::vector<TPiece>& pieces,
                                      std::int64_t& next, const char* tag) {
  std::vector<TKVRMoney4> quantities;
  for (const auto& p : pieces) quantities.push_back(p.Quantity);
  const auto amounts = SharedAmounts(purchase);
  std::vector<std::vector<TKVRMoney4>> shares;
  // The shares are worked out before the first write, from the amounts of the undivided line. One
  // row is kept per amount column, with one share per piece.
  for (const auto& a : amounts) shares.push_back(ShareByQuantity(Amount(line, a), quantities));
  const std::string lineId = Text(line, "Id");
  // A null number leaves the line number as it is. The values are added in the order in which the
  // question marks are written, so a new column needs both in the same place.
  auto write = [&](const std::string& id, size_t i, const std::int64_t* number) {
    std::string sql = "UPDATE *database*.[purchases_sales_detail] SET [Quantity]=?, [Stock_Batch]=?, [Identification]=?";
    TKVRSQLParams values{Real(pieces[i].Quantity), pieces[i].Batch, pieces[i].Identification};
    for (size_t a = 0; a < amounts.size(); ++a) {
      sql += ", [" + amounts[a] + "]=?";
      values.Add(Real(shares[a][i]));
    }
    if (number) {
      sql += ", [Line]=?";
      values.Add(TKVRValue::Int(*number));
    }
    sql += " WHERE [Id]=?";
    values.Add(TKVRValue::Text(id));
    Exec(sql, values, tag);
  };
  write(lineId, 0, nullptr);
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string id = Clone_purchases_sales_detail(lineId);
    // The counter belongs to the caller and runs on across lines. With 5 as the highest number, a
    // line split in three keeps its own and adds 6 and 7, and the next split line goes on at 8.
    ++next;
    write(id, i, &next);
  }
}

// ---- receipts

std::string TProcessInventoryPS::Split_Identification(const std::string& Purchases_sales_Id) {
  try {
    TKVRQuery doc("Document");
    if (!ReadDocument(Purchases_sales_Id, doc, kSplitIdentification))
      return "Error: purchases_sales_master no encontrado con id=" + Purchases_sales_Id;
    // A type code that does not begin with S counts as a purchase, and its tax amounts are then
    // shared among the pieces too.
    const bool purchase = Text(doc, "Type_Code").rfind('S', 0) != 0;
    std::int64_t next = 0;
    try {
      next = HighestLine(Purchases_sales_Id, kSplitIdentification);
    } catch (const TFailure& e) {
      return std::string("Error: ") + e.what();
    }
    TKVRQuery lines("Lines");
    Open(lines, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
         {Purchases_sales_Id}, kSplitIdentification);
    // Every count is checked first, so a refused receipt keeps its lines.
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string ident = Text(lines, "Identification");
      // A line without serials is neither checked nor split, whatever its quantity.
      if (Trim(ident).empty()) continue;
      const int k = CountIdentificationValue("," + ident);
      // The quantity must equal the count of serials exactly: "A,B,C" needs 3, and a quantity of
      // 2.5 is always refused.
      if (TKVRMoney4::FromInteger(k) != Amount(lines, "Quantity"))
        return "Error: La cantidad no coincide con los números de serie registrados Línea: " + LineNo(lines);
    }
    // Opened only after the checks, so the returns above leave nothing to undo. The dataset is
    // then walked a second time from its first row.
    TKVRDBTransaction tx(FKVRUserSession->KVRDatabase().DBConnection());
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string ident = Text(lines, "Identification");
      if (Trim(ident).empty()) continue;
      const std::string list = "," + ident;
      const int k = CountIdentificationValue(list);
      // A line with one serial already has quantity 1, as checked above, and needs no split.
      if (k <= 1) continue;
      std::vector<TPiece> pieces;
      // Starts at 1 because position 0 is the empty text before the added comma. Each serial gets
      // quantity 1, so the pieces add up to the line's quantity, and each keeps the line's batch.
      for (int i = 1; i <= k; ++i)
        pieces.push_back({TKVRMoney4::FromInteger(1), Text(lines, "Stock_Batch"), Identification_number(list, i)});
      WritePieces(lines, purchase, pieces, next, kSplitIdentification);
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    // The transaction has been left without Commit by now, so no line remains half split. The
    // prefix is added only if the text does not already begin with "Error".
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// ---- shipments

TKVRMoney4 TProcessInventoryPS::CheckKardexStock(const std::string& Item_id, const std::string& WareHouse_Id) {
  TKVRQuery q("Kardex");
  Open(q,
       "SELECT SUM([Stock_OnHand]) AS [OnHand] FROM *database*.[inventory_kardex] WHERE [Item_Id]=? AND "
       "[Warehouse_Id]=?",
       {Item_id, WareHouse_Id}, kKardex);
  // The stock on hand is added up over the item's batches and serials in the warehouse. Without
  // entries the sum is null and gives 0.
  return Amount(q, "OnHand");
}

std::string TProcessInventoryPS::Validatestock(const std::string& Purchases_sales_Id) {
  TKVRQuery doc("Document");
  if (!ReadDocument(Purchases_sales_Id, doc, kValidate))
    return "Error: purchases_sales_master no encontrado con id=" + Purchases_sales_Id;
  TKVRQuery lines("Lines");
  try {
    Open(lines,
         "SELECT [Id],[Line],[Item_Id],[Quantity] FROM *database*.[purchases_sales_detail] WHERE "
         "[Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
         {Purchases_sales_Id}, kValidate);
  } catch (const TFailure& e) {
    return std::string("Error: ") + e.what();
  }
  for (lines.First(); !lines.Eof(); lines.Next()) {
    TKVRQuery item("Item");
    Open(item, "SELECT [Inventory_Control],[PR_WareHouse] FROM *database*.[items] WHERE [Id]=?",
         {Text(lines, "Item_Id")}, kSplitSS);
    const std::string control = Text(item, "Inventory_Control");
    // An item that is not found has an empty control value as well, so its line passes here
    // without a stock check.
    if (control == "NOTINV" || control.empty()) continue;
    if (CheckKardexStock(Text(lines, "Item_Id"), Text(item, "PR_WareHouse")) < Amount(lines, "Quantity"))
      return "Error: Cantidad insuficiente para la línea : " + LineNo(lines);
  }
  return "OK";
}

std::string TProcessInventoryPS::Split_SS(const std::string& Purchases_sales_Id) {
  try {
    // Nothing is written unless the check gives OK; its error text goes to the caller unchanged.
    const std::string stock = Validatestock(Purchases_sales_Id);
    if (!IsOk(stock)) return stock;
    std::int64_t next = 0;
    try {
      next = HighestLine(Purchases_sales_Id, kSplitSS);
    } catch (const TFailure& e) {
      return std::string("Error: ") + e.what();
    }
    TKVRQuery doc("Document");
    ReadDocument(Purchases_sales_Id, doc, kSplitSS);
    const bool purchase = Text(doc, "Type_Code").rfind('S', 0) != 0;
    TKVRQuery lines("Lines");
    Open(lines, "SELECT * FROM *database*.[purchases_sales_detail] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
         {Purchases_sales_Id}, kSplitSS);
    TKVRDBTransaction tx(FKVRUserSession->KVRDatabase().DBConnection());
    for (lines.First(); !lines.Eof(); lines.Next()) {
      TKVRQuery item("Item");
      Open(item, "SELECT [Inventory_Control],[PR_WareHouse] FROM *database*.[items] WHERE [Id]=?",
           {Text(lines, "Item_Id")}, kSplitSS);
      // Only NOTINV is left out here. An item with an empty control value, which Validatestock
      // lets pass, goes on and may find fewer entries than it needs.
      if (Text(item, "Inventory_Control") == "NOTINV") continue;
      TKVRQuery entries("Entries");
      // The oldest entries are used up first, and the Id settles equal dates. Entries without
      // stock are left out, so each one read can give something.
      Open(entries,
           "SELECT [Stock_Batch],[Item_Serial],[Stock_OnHand] FROM *database*.[inventory_kardex] WHERE [Item_Id]=? "
           "AND [Warehouse_Id]=? AND [Stock_OnHand]>0 ORDER BY [DateTime],[Id]",
           {Text(lines, "Item_Id"), Text(item, "PR_WareHouse")}, kSplitSS);
      const TKVRMoney4 whole = Amount(lines, "Quantity");
      std::vector<TPiece> pieces;
      TKVRMoney4 rest = whole;
      // For a quantity of 5 and entries of 3 and 4, the pieces are 3 and 2. The test for an empty
      // list lets a line with quantity 0 still take batch and serial from the first entry.
      for (entries.First(); !entries.Eof() && (rest > TKVRMoney4() || pieces.empty()); entries.Next()) {
        const TKVRMoney4 onHand = Amount(entries, "Stock_OnHand");
        const TKVRMoney4 take = rest <= onHand ? rest : onHand;
        pieces.push_back({take, Text(entries, "Stock_Batch"), Text(entries, "Item_Serial")});
        rest -= take;
      }
      // The whole quantity is checked against the entries with stock before
      // a piece is written: a line they cannot hold stays whole, without
      // batch, and no piece of it is left beside it.
      if (rest > TKVRMoney4() || pieces.empty()) pieces = {{whole, "", ""}};
      // With a single piece this only updates the stored line, which then carries the batch and
      // serial of that entry.
      WritePieces(lines, purchase, pieces, next, kSplitSS);
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
}

// ---- inventory lines

std::string TProcessInventoryPS::Validate_Purchases_Sales_Detail(const std::string& Purchases_sales_Id) {
  try {
    TKVRQuery doc("Document");
    if (!ReadDocument(Purchases_sales_Id, doc, kValidate))
      return "Error: purchases_sales_master no encontrado con id=" + Purchases_sales_Id;
    const std::string type = Trim(Text(doc, "Type_Code"));
    TKVRQuery lines("Lines");
    try {
      // The LEFT JOIN keeps lines whose item does not exist; their Found column is null, and that
      // is how the first pass recognises them.
      Open(lines,
           "SELECT D.[Line], D.[Item_Id], I.[Id] AS [Found], I.[Inventory_Control], I.[GL_Account_Inventory_PO], "
           "I.[GL_Account_Inventory_PR], I.[PO_Warehouse], I.[PR_WareHouse] FROM *database*.[purchases_sales_detail] "
           "D LEFT JOIN *database*.[items] I ON I.[Id]=D.[Item_Id] WHERE D.[Purchases_Sales_Id]=? ORDER BY "
           "D.[Line], D.[Id]",
           {Purchases_sales_Id}, kValidate);
    } catch (const TFailure& e) {
      return std::string("Error: ") + e.what();
    }
    std::string missing;
    for (lines.First(); !lines.Eof(); lines.Next())
      if (Text(lines, "Found").empty()) missing += LineNo(lines) + ", ";
    if (!missing.empty()) return "Error: Productos no dados de alta de la(s) línea(s): " + missing;
    // The second pass starts with an empty list, since the first one returns as soon as it has
    // found anything. Keeping them apart means that a missing item is not also reported for
    // missing parameters.
    for (lines.First(); !lines.Eof(); lines.Next()) {
      if (Text(lines, "Inventory_Control") == "NOTINV") continue;
      // An order needs its PO account and warehouse, a receipt its PR pair. Other types pass
      // without this check.
      if ((type == "PO" && (Text(lines, "GL_Account_Inventory_PO").empty() || Text(lines, "PO_Warehouse").empty())) ||
          (type == "PR" && (Text(lines, "GL_Account_Inventory_PR").empty() || Text(lines, "PR_WareHouse").empty())))
        missing += LineNo(lines) + ", ";
    }
    if (!missing.empty())
      return "Error: Faltan parámetros de almacén y cuenta contable de los productos de la(s) línea(s): " + missing;
    return "OK";
  } catch (const std::exception& e) {
    return std::string("Error: ") + e.what();
  }
}

std::string TProcessInventoryPS::Fill_Purchases_Sales_Inventory(const std::string& Purchases_sales_Id) {
  // Checked before anything is deleted, so a refused document keeps the inventory rows it has.
  const std::string valid = Validate_Purchases_Sales_Detail(Purchases_sales_Id);
  if (!IsOk(valid)) return valid;
  try {
    TKVRQuery doc("Document");
    ReadDocument(Purchases_sales_Id, doc, kFill);
    const std::string type = Trim(Text(doc, "Type_Code"));
    const std::string company = Text(doc, "Company");
    TKVRQuery lines("Lines");
    Open(lines,
         "SELECT D.[Item_Id], D.[Quantity], D.[Stock_Batch], D.[Identification], D.[Document_Subtotal], "
         "D.[BaseItem_Currency_Exchange], D.[Purchases_Detail_Source_Id], I.[Inventory_Control], I.[PO_Warehouse], "
         "I.[PR_WareHouse] FROM *database*.[purchases_sales_detail] D LEFT JOIN *database*.[items] I ON "
         "I.[Id]=D.[Item_Id] WHERE D.[Purchases_Sales_Id]=? ORDER BY D.[Line], D.[Id]",
         {Purchases_sales_Id}, kFill);
    TKVRDBTransaction tx(FKVRUserSession->KVRDatabase().DBConnection());
    // The old rows are replaced within one transaction: running this again does not double them,
    // and a failure on the way keeps the former set.
    Exec("DELETE FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=?", {Purchases_sales_Id}, kFill);
    std::int64_t n = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
      const std::string control = Text(lines, "Inventory_Control");
      if (control == "NOTINV" || control.empty()) continue;
      TKVRMoney4 f = Amount(lines, "BaseItem_Currency_Exchange");
      // A missing rate counts as 1. A subtotal of 100 at a rate of 18.5 gives 1850, and without a
      // rate it stays 100.
      if (f.IsZero()) f = TKVRMoney4::FromInteger(1);
      const TKVRMoney4 value = Amount(lines, "Document_Subtotal") * f;
      std::string kind, warehouse, batch, serial;
      // Orders and receipts go in and shipments go out. A shipment draws on PR_WareHouse, the same
      // warehouse in which Split_SS looks for stock. For other types the four texts stay empty and
      // are stored as NULL.
      if (type == "PO" || type == "PR" || type == "SS") {
        kind = type == "SS" ? "Out" : "In";
        warehouse = Text(lines, type == "PO" ? "PO_Warehouse" : "PR_WareHouse");
        batch = Text(lines, "Stock_Batch");
        serial = Text(lines, "Identification");
      }
      const std::string source = Text(lines, "Purchases_Detail_Source_Id");
      auto orNull = [](const std::string& v) { return v.empty() ? TKVRValue::Null() : TKVRValue::Text(v); };
      // The rows are numbered from 1 without gaps, so the numbers can differ from the document's
      // lines when some were skipped. A PR row stores its source even when it is empty, and
      // CreatePSI_To_InventoryTransactions treats such a source as none.
      Exec("INSERT INTO *database*.[purchases_sales_inventory] ([Id],[Company],[Purchases_Sales_Id],[Line],"
           "[Type_Code],[Item_Id],[Warehouse_Id],[Stock_Batch],[Item_Serial],[Quantity],[Value],[Value_Original],"
           "[Purchases_Inventory_Id]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
           {FKVRUserSession->NewId10(), company, Purchases_sales_Id, TKVRValue::Int(++n), orNull(kind),
            Text(lines, "Item_Id"), orNull(warehouse), orNull(batch), orNull(serial), Real(Amount(lines, "Quantity")),
            Real(value), Real(value),
            type == "PR" ? TKVRValue::Text(source) : orNull(source)},
           kFill);
    }
    tx.Commit();
    return "OK";
  } catch (const std::exception& e) {
    const std::string what = e.what();
    return "Error: " + (what.rfind("Error: ", 0) == 0 ? what.substr(7) : what);
  }
}

// Reports in two ways: a missing document, missing rows or unreadable rows come back as text,
// while failures after that point are thrown. A caller has to handle both.
std::string TProcessInventoryPS::CreatePSI_To_InventoryTransactions(const std::string& PS_Id) {
  TKVRQuery doc("Document");
  try {
    if (!ReadDocument(PS_Id, doc, kCreate)) return " No record found purchases_sales_master " + PS_Id;
  } catch (const TFailure& e) {
    throw std::runtime_error(e.what());
  }
  const std::string type = Text(doc, "Type_Code");
  const std::string company = Text(doc, "Company");
  TKVRQuery lines("Inventory");
  // Calls the session directly instead of Open, so that a failure is returned as text and not
  // thrown.
  const std::string status = FKVRUserSession->OpenDataset(
      &lines, "SELECT * FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
      "", "", Tag(kCreate), {PS_Id});
  if (!IsOk(status)) return "Can not Open datasetPS_Inventory " + PS_Id;
  if (lines.IsEmpty()) return " No record found datasetPS_Inventory " + PS_Id;
  TKVRDBTransaction tx(FKVRUserSession->KVRDatabase().DBConnection());
  std::int64_t number = 0;
  const std::string counted = NextNumber(*FKVRUserSession, "Inventory_Transactions", company, number);
  if (!IsOk(counted)) throw std::runtime_error("(DBs)" + counted);
  // Unless the parameter reads exactly "true", the movement gets the current time and not the
  // document's date.
  const bool useDocumentDate = FKVRUserSession->ParametersEntityRead("processInventoryTransaction",
                                                                     "UsePurchasesSales_DateTime", "false") == "true";
  const std::string transaction = FKVRUserSession->NewId10();
  const std::string when = useDocumentDate ? Text(doc, "DateTime") : TKVRDateTime::Now().SQLText();
  // The first letter decides the direction: PO and PR give In, SS gives Out. A code with another
  // first letter is stored as NULL.
  const std::string kind = type.rfind('P', 0) == 0 ? "In" : type.rfind('S', 0) == 0 ? "Out" : "";
  Exec("INSERT INTO *database*.[inventory_transactions] ([Id],[Company],[Type_Code],[Number],[DateTime],"
       "[Source_Document],[Description],[Status]) VALUES (?,?,?,?,?,?,?,10)",
       {transaction, company, kind.empty() ? TKVRValue::Null() : TKVRValue::Text(kind), TKVRValue::Int(number),
        when.empty() ? TKVRValue::Null() : TKVRValue::Text(when), PS_Id,
        type + " " + std::to_string(static_cast<long long>(Num(doc, "Number")))},
       kCreate);
  std::int64_t n = 0;
  // The line counter is shared by both calls below, so an extra movement takes the number after
  // the line it belongs to.
  auto detail = [&](const std::string& action, const std::string& warehouse, const std::string& item,
                    const std::string& batch, const std::string& serial, const TKVRMoney4& quantity,
                    const TKVRMoney4& value) {
    // The unit cost at two decimals, ties to the even digit; a line without
    // quantity costs 0.
    const TKVRMoney4 unit =
        quantity.IsZero() ? TKVRMoney4() : TKVRMoney4::FromRaw(value.ScaledBy(100, quantity.Raw()).Raw() * 100);
    Exec("INSERT INTO *database*.[inventory_transactions_detail] ([Id],[Company],[Inventory_Transaction_Id],[Line],"
         "[Action],[Warehouse_Id],[Item_Id],[Stock_Batch],[Item_Serial],[Quantity],[Unit_Cost],[Value]) VALUES "
         "(?,?,?,?,?,?,?,?,?,?,?,?)",
         {FKVRUserSession->NewId10(), company, transaction, TKVRValue::Int(++n), action, warehouse, item, batch, serial,
          Real(quantity), Real(unit), Real(value)},
         kCreate);
  };
  for (lines.First(); !lines.Eof(); lines.Next()) {
    const TKVRMoney4 quantity = Amount(lines, "Quantity"), value = Amount(lines, "Value");
    detail(Text(lines, "Type_Code"), Text(lines, "Warehouse_Id"), Text(lines, "Item_Id"), Text(lines, "Stock_Batch"),
           Text(lines, "Item_Serial"), quantity, value);
    const std::string origin = Text(lines, "Purchases_Inventory_Id");
    // Only a receipt whose row names a source line gets the second movement.
    if (type != "PR" || origin.empty()) continue;
    // A receipt of an order's line takes the quantity out of the order's
    // warehouse.
    TKVRQuery source("Origin"), item("Item");
    Open(source, "SELECT [Stock_Batch],[Identification] FROM *database*.[purchases_sales_detail] WHERE [Id]=?", {origin},
         kCreate);
    Open(item, "SELECT [Id],[PO_Warehouse] FROM *database*.[items] WHERE [Id]=?", {Text(lines, "Item_Id")}, kCreate);
    // Without its item there is no warehouse to take the quantity from, so only the first movement
    // is written.
    if (item.RecordCount() != 1) continue;
    // Receiving 5 pieces writes In 5 for the receipt's warehouse and Out 5 for the order's, with
    // the same value. Batch and serial of the Out line come from the order's line, since they may
    // differ from the received ones.
    detail("Out", Text(item, "PO_Warehouse"), Text(item, "Id"), Text(source, "Stock_Batch"),
           Text(source, "Identification"), quantity, value);
  }
  tx.Commit();
  return "OK";
}

// Copies the inventory rows of one document to another. Rows the target already has stay, so a
// second run adds the copies again. Failures are thrown, not returned as text.
std::string TProcessInventoryPS::ClonePO_InventoryTransactions(const std::string& SourcePO_Id,
                                                               const std::string& TargetPO_Id) {
  TKVRQuery source("Source"), target("Target");
  Open(source, "SELECT * FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=? ORDER BY [Line],[Id]",
       {SourcePO_Id}, kClone);
  Open(target, "SELECT * FROM *database*.[purchases_sales_inventory] WHERE [Purchases_Sales_Id]=?", {TargetPO_Id},
       kClone);
  TKVRDBTransaction tx(FKVRUserSession->KVRDatabase().DBConnection());
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append();
    // These fields are set before the copy for the same reason as in Clone_purchases_sales_detail:
    // the new row must keep its own id and document.
    target.FieldByName("Id").SetAsString(FKVRUserSession->NewId10());
    if (TField* s = target.FindField("Status")) s->SetAsInteger(0);
    target.FieldByName("Purchases_Sales_Id").SetAsString(TargetPO_Id);
    // Links the copy to the inventory row it was made from, whereas Fill_Purchases_Sales_Inventory
    // stores the id of a document line in this field.
    target.FieldByName("Purchases_Inventory_Id").SetAsString(Text(source, "Id"));
    if (TKVRDatabase0::CopyIntoBlankFields(source, target))
      target.Post();
    else
      target.Cancel();
  }
  tx.Commit();
  return "OK";
}

}  // namespace kvr
