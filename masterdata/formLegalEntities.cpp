/*
 * Lists the companies and edits one of them: identity, logo, accounts, printout templates,
 * treasury and tax complements. CompanyFields supplies the plain fields through
 * kLegalEntitiesPair, and the editor's constructor adds the tabs, drop-downs and pickers that need
 * lookups or handlers. FirstRender then shows the settings tabs only for the session's own
 * company, and the toolbar's post relies on that visibility before it takes a password. The logo
 * is saved by its own upload handler, apart from the toolbar's post. Both ways of saving set the
 * row's Company to its Id.
 */
#include "masterdata/formLegalEntities.h"

#include "core/foundation/KVR.AnsiText.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;

const char* const kUserFields = "Campos de Usuario";
const char* const kTreasury = "Tesorería";
const char* const kPayroll = "Nómina";
// Shown both when the uploaded file can't be read and when its content or name is refused.
const char* const kOnlyBmp = "Error, Solo archivos BMP";

// Called while kLegalEntitiesPair is being initialised at namespace scope, so it must not depend
// on objects that other source files initialise dynamically.
std::vector<TKVRCatalogueField> CompanyFields() {
  std::vector<TKVRCatalogueField> f = {
      {"Name", "Nombre", K::Edit, 120},      {"Trade_Name", "Nombre Comercial", K::Edit, 120},
      {"email", "eMail", K::Edit, 200},      {"Phone1", "Teléfono 1", K::Edit, 40},
      {"Phone2", "Teléfono 2", K::Edit, 40}, {"Phone_Other", "Otro Teléfono", K::Edit, 40},
  };
  // Appends to the end of f, so the address comes after the phones and before the tax fields in
  // rest.
  AppendAddressFields(f);
  const std::vector<TKVRCatalogueField> rest = {
      {"Tax_Id", "RFC", K::Edit, 15},
      {"Tax_Regimen", "Régimen Fiscal", K::Edit, 250},
      {"Curp", "CURP", K::Edit, 18},
      {"Notes", "Notas", K::Memo},
      {"Payroll_Employer_Record", "Reg. Patronal", K::Edit, 15, kPayroll},
      {"Payroll_Employer_Working_Risk",
       "Riesgo",
       K::Combo,
       0,
       kPayroll,
       {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}}},
  };
  f.insert(f.end(), rest.begin(), rest.end());
  // Gives User_Field1 "Campo 1" up to User_Field10 "Campo 10"; the names must match the table's
  // columns.
  for (int n = 1; n <= 10; ++n)
    f.push_back(
        {"User_Field" + std::to_string(n), "Campo " + std::to_string(n), K::Edit, 80, kUserFields});
  // Same pattern for six dates, User_Date1 to User_Date6; the length is 0 because a date has no
  // text limit.
  for (int n = 1; n <= 6; ++n)
    f.push_back(
        {"User_Date" + std::to_string(n), "Fecha " + std::to_string(n), K::Date, 0, kUserFields});
  return f;
}

}  // namespace

// Full_Name is not a stored column: the SELECT in TfrmLegalEntitiesQuery computes it, so the list
// can describe the chosen row by it.
const TKVRMasterDataPair kLegalEntitiesPair{
    .QueryClass = "TfrmLegalEntitiesQuery",
    .EditClass = "TfrmLegalEntitiesEdit",
    .Catalogue = {.Table = "legal_entities",
                  .Scope = S::AllCompanies,
                  .ListCaption = "Mi Empresa",
                  .Columns = {{"Name", "Nombre"},
                              {"Trade_Name", "Nombre Comercial"},
                              {"Tax_Id", "RFC"}},
                  .FastFilter = "Name",
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Full_Name",
                  .TabCaption = "Mi Empresa",
                  .GroupCaption = "Empresa",
                  .Fields = CompanyFields()},
    .FirstOrder = "[Name]"};

TfrmLegalEntitiesQuery::TfrmLegalEntitiesQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // IFNULL matters where CONCAT returns null for any null argument, as in MySQL: a company "Norte"
  // with a null trade name reads "Norte ()" instead of vanishing. Id is selected although it is
  // not a listed column.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* CONCAT([Name],' (',IFNULL([Trade_Name],''),')') AS Full_Name, [Name], "
      "[Trade_Name], [Tax_Id], [Id]\r\nFROM *database*.[legal_entities]\r\nWHERE *filter*\r\n"
      "ORDER BY *orderby*\r\n*limit*");
  // An always true condition keeps the WHERE clause valid while setting no company limit, so the
  // list shows every company's row.
  KVRFormQuery.QueryFilter.SetText("1=1 /*Todas las empresas*/");
}

// Members are initialised in the order the class declares them, not the order written here.
// grpLogo must therefore be declared before the three controls placed in it, and tabSATComplements
// before ediPAC_Password.
TfrmLegalEntitiesEdit::TfrmLegalEntitiesEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kLegalEntitiesPair),
      grpLogo(AddGroup(tabCatalogue, "grpLogo", "Logo (BMP)")),
      ediViewLogo(Add<TIWCheckBox>("ediViewLogo", &grpLogo)),
      btnUploadFileImport(Add<TIWFileUpload>("btnUploadFileImport", &grpLogo)),
      imgLogo(Add<TIWImage>("imgLogo", &grpLogo)),
      tabAccounting(AddTab("tabAccounting", "Contabilidad")),
      tabReports(AddTab("tabReports", "Reportes")),
      tabTreasury(AddTab("tabTreasury", kTreasury)),
      tabSATComplements(AddTab("tabSATComplements", "Complementos SAT")),
      ediPAC_Password(AddEdit(tabSATComplements, "ediPAC_Password", "Password / (Key)")) {
  // The pair's Full_Name exists only in the list's SELECT, so the editor describes its record by
  // the stored Name.
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  // The outside stamping services read the password as written; the change
  // log and the page never show it.
  KVRFormEdit.LogSecretFields.Add("PAC_Password");
  // This box is created with AddEdit and not bound to a field. The stored password is thus not
  // loaded into it, and the toolbar's post copies a typed one across by hand.
  ediPAC_Password.Password = true;
  ediPAC_Password.MaxLength = 100;
  WritingButton(ediPAC_Password);

  ediViewLogo.Caption = "Ver Logo";
  ediViewLogo.OnClick = [this] { ediViewLogoClick(); };
  imgLogo.AltText = "Logo";
  // Stays hidden until ediViewLogoClick finds both a ticked box and a picture.
  imgLogo.Visible = false;
  btnUploadFileImport.Caption = "Subir archivo";
  btnUploadFileImport.Tip = "Archivo a Subir (*.bmp)";
  // The completion handler reads only the first uploaded file, so a higher limit would leave the
  // others unused.
  btnUploadFileImport.MaxFiles = 1;
  btnUploadFileImport.FullPageCompletion = true;
  btnUploadFileImport.OnComplete = [this] { btnUploadFileImportJQFileUploadOptionsComplete(); };
  WritingButton(btnUploadFileImport);

  // One lookup serves all the account drop-downs below. Each control is named "ddw" plus its
  // field, such as ddwGL_Account_Sales_Id.
  const TKVRListLookup account{
      "gl_accounts", S::Company, {"Account", "Description", "Grouper_Id"}, {}, "Account"};
  auto& accounts = AddGroup(tabAccounting, "grpAccounts", "Contabilidad");
  for (const auto& [field, caption] : std::vector<std::pair<const char*, const char*>>{
           {"GL_Account_Receivable_Customer_National_Id", "Clientes Nac"},
           {"GL_Account_Receivable_Customer_Foreigner_Id", "Clientes Extr"},
           {"GL_Account_Receivable_Debtor_National_Id", "Deudores Nac"},
           {"GL_Account_Receivable_Debtor_Foreigner_Id", "Deudores Extr"},
           {"GL_Account_Payable_Supplier_National_Id", "Prov. Nac"},
           {"GL_Account_Payable_Supplier_Foreigner_Id", "Prov. Extr"},
           {"GL_Account_Payable_Creditor_National_Id", "Acreedores Nac"},
           {"GL_Account_Payable_Creditor_Foreigner_Id", "Acreedores Extr"},
           {"GL_Account_Sales_Id", "Ventas"},
           {"GL_Account_Sales_Credit_Id", "Ventas N.Crédito"},
           {"GL_Account_Purchases_Id", "Compras"},
           {"GL_Account_Purchases_Credit_Id", "Compras N.Crédito"},
           {"GL_Account_Treasury_InAdvance_Payaments", "Anticipos (Pagos)"},
           {"GL_Account_Treasury_InAdvance_Collects", "Anticipos (Cobros)"}})
    AddListDropDown(accounts, std::string("ddw") + field, field, caption, account);
  auto& books = AddGroup(tabAccounting, "grpBooks", "Libros y Moneda");
  AddListDropDown(books, "ddwGL_Ledger_Id", "GL_Ledger_Id", "Libro",
                  {"gl_ledgers", S::Company, {"Ledger", "Description"}});
  const TKVRListLookup currency{"currencies", S::Company, {"Code", "Description", "SAT_Moneda_Id"}};
  AddListDropDown(books, "ddwCurrency_Id", "Currency_Id", "Moneda", currency);
  AddListDropDown(books, "ddwGL_Reporting_Currency_Id", "GL_Reporting_Currency_Id",
                  "Moneda de Reporte", currency);
  AddListDropDown(books, "ddwDefault_Business_Unit_Id", "Default_Business_Unit_Id",
                  "Unidad de Negocio", {"business_units", S::Company, {"Code", "Name"}});
  AddListDropDown(books, "ddwWarehouse_Id", "Warehouse_Id", "Almacén",
                  {"warehouses", S::Company, {"Description"}});
  auto& sat = AddGroup(tabAccounting, "grpSAT", "Catálogos SAT");
  // This list has Global scope, unlike the company's own lists around it.
  AddListDropDown(sat, "ddwSAT_RegimenFiscal_Id", "SAT_RegimenFiscal_Id", "Régimen Fiscal SAT",
                  {"sat_regimenfiscal", S::Global, {"c_RegimenFiscal", "Descripcion"}});

  // The printout templates: this form's reports of the company.
  for (const auto& [field, caption, picker] :
       std::vector<std::tuple<const char*, const char*, const char*>>{
           {"Report_CFDI_Id", "Formatos Facturas", "selectCFDIReport"},
           {"Report_Pagos_Id", "Formato Complemento de Pago", "selectCFDIReportPagos"},
           {"Report_Traslado_Id", "Formato Traslados", ""},
           {"Report_Nomina_Id", "Formato Nómina", "selectCFDIReportNomina"},
           {"Report_Ret_Id", "Formato Retenciones y Pagos", "selectCFDIReportRet"}}) {
    auto& group = AddGroup(tabReports, std::string("grp") + field, caption);
    auto& dd = AddListDropDown(group, std::string("ddw") + field, field, caption,
                               {"reports", S::Company, {"Title"}});
    (void)dd;
    // An empty picker name marks a template with a drop-down only, as for Report_Traslado_Id.
    if (*picker == '\0') continue;
    auto& b = AddPicker(group, picker, "TfrmReportsQuery", field, "", "Title");
    // Capturing b by reference refers to the picker itself, not to the loop's local name, so the
    // handler stays valid after the iteration as long as the form keeps the picker.
    b.OnClick = [this, &b] { selectCFDIReportClick(b); };
    reportPickers.push_back(&b);
  }
  // The report lists hold only this form's templates.
  for (int i = 0; i < KVRFormEdit.ExtraDatasets.Count(); ++i) {
    auto& item = KVRFormEdit.ExtraDatasets.Items(i);
    // Report lists are recognised by the table name in their SQL. This pass must run after the
    // loop above has added them; a report list added later would keep its wider filter.
    if (item.SQL.Text().find("[reports]") == std::string::npos) continue;
    // Replaces the whole filter, so the company condition and the keyword search are repeated
    // beside the form's name. selectCFDIReportClick limits the same Form column by Name(); the two
    // values must agree for drop-down and picker to offer the same reports.
    item.Filter.SetText(
        "[Company]='*company*' AND [Form]='frmLegalEntitiesEdit' AND ([Title] "
        "LIKE '%*keywords*%')");
  }

  AddListDropDown(tabTreasury, "ddwTreasury_Source_Bank_Account_Id",
                  "Treasury_Source_Bank_Account_Id", "Cta Banco",
                  {"treasury_our_account", S::Company, {"Description", "Account_Number"}});

  auto& cce = AddGroup(tabSATComplements, "grpForeignTrade", "Comercio Exterior");
  // f + 8 skips the eight characters of "SAT_CCE_", so SAT_CCE_Colonia gets the caption "Colonia".
  // A field with another prefix would need another offset.
  for (const char* f : {"SAT_CCE_Colonia", "SAT_CCE_Localidad", "SAT_CCE_Municipio",
                        "SAT_CCE_Estado", "SAT_CCE_Pais"})
    BindEdit(cce, std::string("edi") + f, f, f + 8).MaxLength = 10;
  auto& pac = AddGroup(tabSATComplements, "grpPAC", "PAC");
  BindCombo(pac, "cboSat_Pac_Cfdi", "Sat_Pac_Cfdi", "PAC",
            {{"Default", "Default"},
             {"xpd", "Expide Tu Factura"},
             {"dotNET", "Facturador Electrónico (DotNet)"},
             {"reachCore", "ReachCore"},
             {"reachTest", "ReachCore Test"}});
  BindEdit(pac, "ediPAC_User", "PAC_User", "Usuario").MaxLength = 25;
  auto& certificates = AddGroup(tabSATComplements, "grpCertificates", "Certificados");
  AddLabel({"Certificate_Number", 40, "Certificate_Id", "certificates", S::Company, "Number"});
  BindLabel(certificates, "txtCertificate_Number", "Certificate_Number", "Certificado");
  // The pointer is kept because the click handler passes the picker on as its sender.
  selectCertificates = &AddPicker(certificates, "selectCertificates", "TfrmCertificatesQuery",
                                  "Certificate_Id", "", "Number");
  selectCertificates->OnClick = [this] { selectCertificatesClick(*selectCertificates); };

  DeclareGroupCodes("LeEn");
  // The ten codes go on the second page of tabsMore; at(1) throws if there are fewer than two
  // pages by now.
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(*tabsMore.at(1), n, "Código de Grupo " + std::to_string(n));
    AddGroupCodeCatalogButton(*tabsMore.at(1), n);
  }
}

// Collects the tabs that FirstRender hides for another company's row. A new tab with company
// settings must be added here unless it is already in tabsMore, or it would show for every
// company.
std::vector<TIWTabPage*> TfrmLegalEntitiesEdit::SettingsTabs() const {
  std::vector<TIWTabPage*> tabs(tabsMore.begin(), tabsMore.end());
  for (TIWTabPage* t : {&tabAccounting, &tabReports, &tabTreasury, &tabSATComplements})
    tabs.push_back(t);
  return tabs;
}

void TfrmLegalEntitiesEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  // Another company's row shows its identity only; its hidden settings take
  // nothing from a post either.
  const bool own = KVRUserSession && FieldText(dataset1, "Id") == KVRUserSession->CompanyId();
  for (TIWTabPage* t : SettingsTabs()) t->Visible = own;
}

void TfrmLegalEntitiesEdit::btnToolBarPostJQButtonOptionsClick() {
  // When the dataset is closed or can't be edited, the field changes are skipped but the inherited
  // post still runs.
  if (dataset1.Active() && EnsureEditing()) {
    // A company row is its own owner.
    if (FieldText(dataset1, "Id").empty() && dataset1.State() == TDataSetState::dsInsert)
      dataset1.FieldByName("Id").SetAsString(KVRFormEdit.CurrentId);
    // Must follow the Id assignment above: on a new row Company would otherwise be copied from an
    // empty Id.
    dataset1.FieldByName("Company").SetAsString(FieldText(dataset1, "Id"));
    // An empty password box keeps the stored password.
    if (!ediPAC_Password.Text.empty() && tabSATComplements.Visible)
      dataset1.FieldByName("PAC_Password").SetAsString(ediPAC_Password.Text);
  }
  // Emptied on every path and before the inherited post, so the typed password does not linger in
  // the control. The dataset already holds it if it was accepted.
  ediPAC_Password.Text.clear();
  TfrmMasterDataEdit::btnToolBarPostJQButtonOptionsClick();
}

void TfrmLegalEntitiesEdit::ediViewLogoClick() {
  // Reads the picture from the open record, so the upload handler can call this method to refresh
  // the image. A closed dataset or an empty Logo gives no image, and then even a ticked box shows
  // nothing.
  imgLogo.ImageFile =
      dataset1.Active() ? PictureDataUrl(FieldText(dataset1, "Logo")) : std::string();
  imgLogo.Visible = ediViewLogo.Checked && !imgLogo.ImageFile.empty();
}

void TfrmLegalEntitiesEdit::btnUploadFileImportJQFileUploadOptionsComplete() {
  if (btnUploadFileImport.UploadedFiles.empty() || !dataset1.Active()) return;
  const auto& file = btnUploadFileImport.UploadedFiles.front();
  std::string bytes;
  // The order counts: the file is read into bytes first, then name and content are checked.
  // PictureFileRefusal returns a reason, so an empty text means the file is accepted.
  if (!ReadFileBytes(file.StoredPath, bytes) ||
      !PictureFileRefusal(file.OriginalName, bytes, {"bmp"}).empty()) {
    JQNotificationNoty.ShowError(kOnlyBmp);
    return;
  }
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Logo").SetAsString(bytes);
  // This save doesn't pass through the toolbar's post, so the rule that Company equals Id is
  // applied here too.
  dataset1.FieldByName("Company").SetAsString(FieldText(dataset1, "Id"));
  // The logo is saved at once, without waiting for the toolbar's post. Any status other than "OK"
  // is shown to the user as the error text.
  const std::string status = PostOrDrop();
  if (status != "OK") JQNotificationNoty.ShowError(status);
  // Runs after a failed save as well, so the image follows what the dataset holds then.
  ediViewLogoClick();
}

void TfrmLegalEntitiesEdit::selectCFDIReportClick(TKVRIWButtonListSelect& Sender) {
  // Null means there is no list to narrow, so the filter and fixed fields below are skipped.
  TfrmTemplateQuery3* list = AssignShowQueryAndSelectForm(Sender, "TfrmReportsQuery");
  if (!list) return;
  // Only this form's reports, and a report added there belongs to it.
  list->KVRFormQuery.QueryFilter.SetText("[Company]='*company*' AND [Form]='" +
                                         SQLQuoteValue(Name()) + "'");
  // The three lists run in parallel: name, value and type of one fixed field share an index, so an
  // entry added to one needs its partners in the other two.
  list->KVRFormQuery.MasterFixFields.Add("Form");
  list->KVRFormQuery.MasterFixFieldsValues.Add(Name());
  list->KVRFormQuery.MasterFixFieldsValuesTypes.Add("S");
}

void TfrmLegalEntitiesEdit::selectCertificatesClick(TKVRIWButtonListSelect& Sender) {
  // The certificates list gets no extra filter, so the returned form is not needed.
  AssignShowQueryAndSelectForm(Sender, "TfrmCertificatesQuery");
}

}  // namespace kvr
