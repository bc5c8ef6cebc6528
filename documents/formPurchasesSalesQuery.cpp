/*
 * Sets up a searchable grid over the document master table and hands a chosen row to the edit
 * form. The constructor does nearly all the work: it gives the query text, the filters, the
 * calculated fields and the grid columns, which must agree with each other by field name and by
 * the table aliases A to F. On rendering, the base form runs first and the title is then set once.
 * While rows are read, dataset0CalcFields fills the two fields that the query does not deliver.
 */
#include "documents/formPurchasesSalesQuery.h"

#include "core/forms/functionsSarvik.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "documents/KVRDocumentMath.h"
#include "documents/KVRDocumentTypes.h"
#include "documents/formPurchasesSalesEdit.h"

namespace kvr {

using namespace web;

namespace {

// The asterisk marks are placeholders in the SQL text, and the value stands between quotes, so the
// column is compared as text. The one name serves as caption, field and filter name alike.
formquery::TFilterCollectionItem FastFilter(const std::string& name, const std::string& column) {
  formquery::TFilterCollectionItem f;
  f.SQL.SetText(column + " *operator1* '*value1*'");
  f.Caption = f.Field = f.Name = name;
  f.FilterType = formquery::TFilterType::kvrFilterString;
  f.FastFilter = true;
  return f;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one is found at each
// position.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

}  // namespace

std::string TreasuryTypeNumber(const std::string& typeCode, const std::string& number) {
  return typeCode + number;
}

TfrmPurchasesSalesQuery::TfrmPurchasesSalesQuery(TIWApplication& app)
    : TfrmTemplateQuery3(app, "frmPurchasesSalesQuery") {
  // LEFT JOINs keep a document in the list when it has no contact, treasury centre, project or
  // currency. Columns that share a name with one of table A get an alias, such as
  // Treasury_Description beside Description, because grid and dataset find fields by name.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* A.[Type_Code], A.[Number], A.[DateTime], A.[Description], A.[Id], A.[Status],\r\n"
      "  B.[Name], B.[Tax_Id], A.[Total_Amount], A.[Our_Reference], A.[Your_Reference],\r\n"
      "  C.[Description] AS [Treasury_Description], A.[Treasury_Paid], A.[Company],\r\n"
      "  A.[Customer_Supplier_Contact_Legal_Entity_Id], D.[Type_Code] AS [TM_TypeCode], D.[Number] AS [TM_Number],\r\n"
      "  A.[Treasury_Paid_Off], A.[Treasury_Paid_Off_Id], A.[Treasury_Paid_Payments],\r\n"
      "  E.[Description] AS [Project_Description], F.[Code] AS [CurrencyCode]\r\n"
      "FROM *database*.[purchases_sales_master] A\r\n"
      "LEFT JOIN *database*.[contacts_legal_entities] B ON B.[Id]=A.[Customer_Supplier_Contact_Legal_Entity_Id]\r\n"
      "LEFT JOIN *database*.[treasury_center] C ON C.[Id]=A.[Treasury_Center_Id]\r\n"
      "LEFT JOIN *database*.[treasury_master] D ON D.[Id]=A.[Treasury_Paid_Off_Id]\r\n"
      "LEFT JOIN *database*.[projects] E ON E.[Id]=A.[Project_Id]\r\n"
      "LEFT JOIN *database*.[currencies] F ON F.[Id]=A.[Currency_Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // The company's column by its table: the joined tables have one too.
  KVRFormQuery.QueryFilter.SetText("A.[Company]= '*company*'");
  KVRFormQuery.Filters = {FastFilter("Number", "A.[Number]"), FastFilter("Tax_Id", "B.[Tax_Id]"),
                          FastFilter("Name", "B.[Name]")};
  KVRFormQuery.OrderBy = {{"Number", "Number"}};
  // Documents with the same number, for instance of different types, are put in a definite order
  // by the Id.
  KVRFormQuery.QueryFastOrderByValue = "A.[Number] DESC, A.[Id] DESC";
  KVRFormQuery.QueryFieldKey = "Id";
  // Both calculated fields must exist before rows are read, as dataset0CalcFields looks them up by
  // name.
  dataset0.AddField("Status_Image", TFieldType::ftString, 80, TFieldKind::fkCalculated);
  dataset0.AddField("TM_TypeNo", TFieldType::ftString, 20, TFieldKind::fkCalculated);
  dataset0.OnCalcFields = [this](TDataSet& ds) { dataset0CalcFields(ds); };
  tabDataGrid.Caption = "Facturas";
  gridDataQuery.Columns = {{"Status", "St", 30},
                           {"Type_Code", "Tipo", 50},
                           {"Number", "Número", 80},
                           {"DateTime", "Fecha-Hora", 130},
                           {"Tax_Id", "RFC", 110},
                           {"Name", "Nombre", 200},
                           {"Description", "Descripción", 200},
                           {"Total_Amount", "Total", 110},
                           {"CurrencyCode", "Moneda", 60},
                           {"Our_Reference", "Nta. Ref", 90},
                           {"Your_Reference", "Su Ref.", 90},
                           {"Project_Description", "Proyecto", 120},
                           {"Treasury_Paid_Off", "Pagado", 60},
                           {"Treasury_Paid_Payments", "Pagos Aplicados", 100},
                           {"Treasury_Description", "Centro de Pago", 120},
                           {"Id", "Id", 80}};
  // This relies on Status being the first column, and the reference is valid only while no column
  // is added to the list.
  auto& status = gridDataQuery.Columns.front();
  status.Sortable = status.Searchable = false;
  // A status that is no number shows as 0.
  status.ImageFor = [](const std::string& v) { return GridStatusImage(v); };
  // Searching and sorting need the qualified column: Number, Description and Id, among others,
  // occur in more than one joined table. A column added to the grid needs an entry here too.
  for (const char* f : {"Status", "Number", "DateTime", "Description", "Our_Reference", "Your_Reference", "Id"})
    SQLColumns[f] = std::string("A.[") + f + "]";
  SQLColumns["Tax_Id"] = "B.[Tax_Id]";
  SQLColumns["Name"] = "B.[Name]";
  // An alias of the SELECT list cannot be used in a WHERE clause, so the aliased fields are mapped
  // to their real columns.
  SQLColumns["Project_Description"] = "E.[Description]";
  SQLColumns["Treasury_Description"] = "C.[Description]";
  for (auto& c : gridDataQuery.Columns)
    if (c.Field == "Total_Amount" || c.Field == "Treasury_Paid_Payments") {
      c.TextFor = [](const std::string& v) { return DocumentAmountText(v); };
      c.RightAligned = true;
    } else if (c.Field == "Number") {
      c.RightAligned = true;
    }
  for (const char* f : {"Total_Amount", "Treasury_Paid_Off", "Treasury_Paid_Payments"})
    SQLColumns[f] = std::string("A.[") + f + "]";
  SQLColumns["CurrencyCode"] = "F.[Code]";
  SQLColumns["Type_Code"] = "A.[Type_Code]";
}

void TfrmPurchasesSalesQuery::IWAppFormRender() {
  // Read before the base render, so that it tells the state in which this render began. Later
  // renders leave the title alone.
  const bool first = !KVRFormQuery.Started();
  TfrmTemplateQuery3::IWAppFormRender();
  if (!first || KVRFormQuery.MasterFixFieldsValues.Empty()) return;
  // A type code that is not found leaves the caption as it was.
  if (const TKVRDocumentType* t = FindDocumentType(KVRFormQuery.MasterFixFieldsValues[0]))
    regionTitle.Caption = t->ListTitle;
}

void TfrmPurchasesSalesQuery::dataset0CalcFields(TDataSet& ds) {
  ds.FieldByName("Status_Image").SetAsString("0");
  ds.FieldByName("TM_TypeNo").SetAsString(TreasuryTypeNumber(FieldText(ds, "TM_TypeCode"), FieldText(ds, "TM_Number")));
}

void TfrmPurchasesSalesQuery::KVRFormQueryBeforeShowEditForm() {
  TfrmTemplateQuery3::KVRFormQueryBeforeShowEditForm();
  auto& edit = App().CreateForm<TfrmPurchasesSalesEdit>();
  AsignEditForm(edit);
  // A security name without "Query" passes to the editor unchanged.
  edit.SecuritySelfName = Replaced(SecuritySelfName, "Query", "Edit");
}

}  // namespace kvr
