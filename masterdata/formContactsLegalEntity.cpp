/*
 * Builds the list and the edit form of business partners, companies and persons alike, with their
 * credit, payroll, accounting and contact data. The constructor lays out the controls, lookups,
 * delete probes and handlers; the first render then loads the linked people and the user labels,
 * and every render applies the credit-review setting and the wage letter. Ordinary fields are
 * saved through the base form. Credit and wage changes go through boxes of their own, and each
 * first saves what is pending, then writes the new values and their history in one transaction.
 * All handlers share dataset1, the open record.
 */
#include "masterdata/formContactsLegalEntity.h"

#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/foundation/KVR.DateTime.h"
#include "core/foundation/KVR.IniTexts.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"
#include "masterdata/KVRMasterDataInput.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;

// The three captions group fields into extra tabs. The constructor reaches those tabs by position
// in tabsMore, in the order in which the captions first occur in PartnerFields: treasury 0,
// payroll 1, user fields 2.
const char* const kUserFields = "Campos de Usuario";
const char* const kPayroll = "Nómina";
const char* const kTreasury = "Tesorería";
// Both messages begin with "Error", the prefix that the handlers of this form use for every
// refusal.
const char* const kWageMissing = "Error: Capture los salarios y la fecha del cambio";
const char* const kCreditMissing = "Error: Capture el límite de crédito y la fecha de revisión";

// Makes each text both the stored value and the caption, so "A" becomes {"A", "A"}. Rewording such
// an entry changes the value that is saved, unlike lists such as {"0", "Empresa"}, where only the
// caption would change.
std::vector<ListItem> Same(std::initializer_list<const char*> texts) {
  std::vector<ListItem> out;
  for (const char* t : texts) out.push_back({t, t});
  return out;
}

// Returns the editor's fields in display order. It runs while kContactsLegalEntityPair is being
// initialised, before main, so it may rely only on constants that need no run-time initialisation,
// as the caption pointers above, and not on objects built in other source files.
std::vector<TKVRCatalogueField> PartnerFields() {
  std::vector<TKVRCatalogueField> f = {
      {"Code", "Código", K::Edit, 10},
      {"Contact_Type", "Tipo", K::Combo, 0, "", {{"0", "Empresa"}, {"1", "Persona"}}},
      {"Name", "Nombre", K::Edit, 120},
      {"Trade_Name", "Nombre Comercial", K::Edit, 120},
      {"First_Names", "Nombre(s)", K::Edit, 60},
      {"Last_Name", "Apellido Paterno", K::Edit, 60},
      {"Maternal_Last_Name", "Apellido Materno", K::Edit, 60},
      {"Title", "Título", K::Edit, 120},
  };
  // Called between the two lists so that the address fields stand after the title and before the
  // telephones.
  AppendAddressFields(f);
  // The first treasury, payroll and user field of the whole list decide the order of the extra
  // tabs. Moving a payroll field ahead of the treasury ones would swap tabsMore 0 and 1 under the
  // constructor.
  const std::vector<TKVRCatalogueField> rest = {
      {"Phone1", "Teléfono 1", K::Edit, 40},
      {"Phone2", "Teléfono 2", K::Edit, 40},
      {"Phone_Mobile", "Celular", K::Edit, 40},
      {"Phone_Other", "Otro Teléfono", K::Edit, 40},
      {"email", "eMail", K::Edit, 200},
      {"email_payments", "eMail Pagos", K::Edit, 200},
      {"Tax_Id", "RFC", K::Edit, 15},
      {"Curp", "CURP", K::Edit, 18},
      {"InActive", "Inactivo", K::CheckBox},
      {"Payment_Form", "Forma de Pago", K::Combo, 0, "",
       Same({"", "Pago en una sola exhibición", "Pago en parcialidades", "No Aplica"})},
      {"Payment_Method", "Método de Pago", K::Combo, 0, "",
       Same({"", "NA-No Aplica ", "01-Efectivo", "02-Cheque nominativo",
             "03-Transferencia electrónica de fondos", "04-Tarjeta de crédito",
             "05-Monedero electrónico", "06-Dinero electrónico", "08-Vales de despensa",
             "28-Tarjeta de Débito", "29-Tarjeta de Servicio", "99-Otros"})},
      {"Payment_Conditions", "Condiciones de Pago", K::Edit, 80},
      {"Payment_Account_Number", "Cuenta de Pago", K::Edit, 80},
      {"Sales_Price_Level", "Lista de Precios", K::Combo, 0, "", Same({"A", "B", "C", "D", "E"})},
      {"Credit_Discount", "Descuento Pronto Pago %", K::Number},
      {"Credit_Discount_Days", "Días Descuento", K::Number},
      {"Credit_Net_Days", "Días Crédito", K::Number},
      {"Credit_Limit", "Límite de Crédito", K::Number},
      {"Credit_Revision_Date", "Fecha Revisión Crédito", K::Text},
      {"Role_Customer_Debtor",
       "Cliente / Deudor",
       K::Combo,
       0,
       "",
       {{"0", "No Aplica"}, {"5", "Cliente"}, {"6", "Deudor"}}},
      {"Role_Supplier_Creditor",
       "Proveedor / Acreedor",
       K::Combo,
       0,
       "",
       {{"0", "No Aplica"}, {"5", "Proveedor"}, {"6", "Acreedor"}}},
      {"Local_Foreigner", "Extranjero", K::CheckBox},
      {"Role_Prospectus", "Prospecto", K::CheckBox},
      {"Role_Salesperson", "Vendedor", K::CheckBox},
      {"Role_Buyer", "Comprador", K::CheckBox},
      {"Role_Employee", "Empleado", K::CheckBox},
      {"Role_Projects", "Proyectos", K::CheckBox},
      {"Role_Expenses", "Gastos", K::CheckBox},
      {"Role_intercompany_relationship", "Parte Relacionada", K::CheckBox},
      {"Notes", "Notas", K::Memo},
      {"SAT_NumRegIdTrib", "Núm. Reg. Id. Trib.", K::Edit, 40},
      {"Treasury_Beneficiary", "Beneficiario", K::Edit, 120, kTreasury},
      {"Treasury_Beneficiary_Bank_Account", "Cuenta Beneficiario", K::Edit, 50, kTreasury},
      {"Treasury_Collects_InAdvance_Balance", "Saldo Cobros Anticipados", K::Text, 0, kTreasury},
      {"Treasury_Payments_InAdvance_Balance", "Saldo Pagos Anticipados", K::Text, 0, kTreasury},
      {"Payroll_Employee", "No. Empleado", K::Edit, 15, kPayroll},
      {"Payroll_Social_Security", "No. IMSS", K::Edit, 20, kPayroll},
      {"Payroll_Contract_Start", "Inicio Contrato", K::Date, 0, kPayroll},
      {"Payroll_Date_Start", "Fecha Alta", K::Date, 0, kPayroll},
      {"Payroll_Date_End", "Fecha Baja", K::Date, 0, kPayroll},
      {"Payroll_Status", "Empleado Activo", K::CheckBox, 0, kPayroll},
      {"Payroll_Unionized", "Sindicalizado", K::CheckBox, 0, kPayroll},
      {"Payroll_Employee_BirthDate", "Fecha de Nacimiento", K::Date, 0, kPayroll},
      {"Payroll_Employee_MaritalStatus", "Estado Civil", K::Edit, 20, kPayroll},
      {"Payroll_Employee_Gender", "Género", K::Combo, 0, kPayroll,
       Same({"", "MASCULINO", "FEMENINO"})},
      {"Payroll_IMSS_Tipo_Trabajador",
       "Tipo Trabajador",
       K::Combo,
       0,
       kPayroll,
       {{"1", "Permanente"},
        {"2", "Ev. Ciudad"},
        {"3", "Ev. Construcción"},
        {"4", "Ev. del Campo"}}},
      {"Payroll_IMSS_Tipo_Salario",
       "Tipo Salario",
       K::Combo,
       0,
       kPayroll,
       {{"0", "Salario jo"}, {"1", "Salario variable"}, {"2", "Salario mixto"}}},
      {"Payroll_IMSS_Semana_Jornada_Reducida",
       "Semana / Jornada",
       K::Combo,
       0,
       kPayroll,
       {{"0", "Jornada normal"},
        {"1", "Un día"},
        {"2", "Dos días"},
        {"3", "Tres días"},
        {"4", "Cuatro días"},
        {"5", "Cinco días"},
        {"6", "Jornada reducida"}}},
      {"Payroll_IMSS_UMF", "UMF", K::Edit, 3, kPayroll},
      {"Payroll_IMSS_Guia", "Guía IMSS", K::Edit, 5, kPayroll},
      {"Payroll_IMSS_Causa_Baja",
       "Causa Baja",
       K::Combo,
       0,
       kPayroll,
       {{"0", "Ninguno-0"},
        {"1", "Término Contrato"},
        {"2", "Separación voluntaria"},
        {"3", "Abandono Empleo"},
        {"4", "Defunción"},
        {"5", "Clausura"},
        {"6", "Otras"},
        {"7", "Ausentismo"},
        {"8", "Rescisión de contrato"},
        {"9", "Jubilación"},
        {"10", "Pensión"}}},
  };
  f.insert(f.end(), rest.begin(), rest.end());
  // User_Field1 and User_Field2 take up to 500 characters, User_Field3 to User_Field10 up to 80.
  for (int n = 1; n <= 10; ++n)
    f.push_back({"User_Field" + std::to_string(n), "Campo " + std::to_string(n), K::Edit,
                 n <= 2 ? 500u : 80u, kUserFields});
  // The dates carry the same caption as the user texts, so they share one tab with them.
  for (int n = 1; n <= 6; ++n)
    f.push_back(
        {"User_Date" + std::to_string(n), "Fecha " + std::to_string(n), K::Date, 0, kUserFields});
  return f;
}

// Reads a number for the logs and the wage history. A missing field and a null both give 0.0, so a
// partner who never had a wage is recorded with an old wage of 0.
double Number(const TDataSet& ds, const std::string& field) {
  const TField* f = ds.FindField(field);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

}  // namespace

// Full_Name is no column of the table but an alias in the SELECT of the query form below; the two
// names must change together. Mirror keeps each partner as a ledger auxiliary of type "2",
// described by its Name. Order leaves the sort to the *orderby* token, and FirstOrder starts it at
// the name.
const TKVRMasterDataPair kContactsLegalEntityPair{
    .QueryClass = "TfrmContactsLegalEntityQuery",
    .EditClass = "TfrmContactsLegalEntityEdit",
    .Catalogue = {.Table = "contacts_legal_entities",
                  .Scope = S::Company,
                  .ListCaption = "Empresas / Personas Físicas",
                  .Columns = {{"Code", "Código"},
                              {"Name", "Nombre"},
                              {"Trade_Name", "Nombre Comercial"},
                              {"Tax_Id", "RFC"}},
                  .FastFilter = "Name",
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Full_Name",
                  .TabCaption = "Empresa / Persona Física",
                  .GroupCaption = "Empresa / Persona Física",
                  .Fields = PartnerFields()},
    .Mirror = {.Type = "2", .AuxiliaryField = "", .DescriptionField = "Name"},
    .FirstOrder = "[Name]"};

// Replaces the query set up by the base constructor so that the list gains Full_Name. A partner
// "Norte" with trade name "Sur" reads "Norte (Sur)", and without a trade name "Norte ()". The row
// limit has two tokens, one after SELECT and one at the end, because databases differ in where
// they accept it.
TfrmContactsLegalEntityQuery::TfrmContactsLegalEntityQuery(TIWApplication& app)
    : TfrmMasterDataQueryOf(app) {
  // A partner without a trade name is still named in pickers.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [Code], [Name], [Trade_Name], CONCAT([Name],' "
      "(',IFNULL([Trade_Name],''),"
      "')') AS Full_Name, [Tax_Id], [Id]\r\nFROM *database*.[contacts_legal_entities]\r\nWHERE "
      "*filter*\r\nORDER BY *orderby*\r\n*limit*");
}

// Members are initialised in the order in which the class declares them, whatever the order
// written here, so a tab or group must be declared before the buttons and edits placed in it. The
// base constructor has to have built the extra tabs already: tabsMore.at(1) throws
// std::out_of_range if the payroll tab does not exist.
TfrmContactsLegalEntityEdit::TfrmContactsLegalEntityEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kContactsLegalEntityPair),
      tabPayroll(*tabsMore.at(1)),
      tabPictures(AddTab("tabPictures", "Imágenes")),
      grpCredit(AddGroup(tabCatalogue, "grpCredit", "Crédito")),
      btnCreditChange(NewButton("btnCreditChange", grpCredit, "Cambiar Crédito")),
      grpCreditChange(AddGroup(grpCredit, "grpCreditChange", "Modificación Crédito")),
      ediCreditLimitChange(AddEdit(grpCreditChange, "ediCreditLimitChange", "Límite de Crédito")),
      ediCreditRevisionDateChange(
          AddEdit(grpCreditChange, "ediCreditRevisionDateChange", "Fecha Revisión (aaaa-mm-dd)")),
      btnApplyCreditChange(NewButton("btnApplyCreditChange", grpCreditChange, "Aplicar Cambio")),
      btnCancelCredit(NewButton("btnCancelCredit", grpCreditChange, "Cancelar")),
      boxPayrollWage(AddGroup(tabPayroll, "boxPayrollWage", "Sueldo")),
      btnPayrollWageView(NewButton("btnPayrollWageView", tabPayroll, "Ver Salarios ->")),
      btnChangeWage(NewButton("btnChangeWage", boxPayrollWage, "Cambiar Salario")),
      grpWageChange(AddGroup(boxPayrollWage, "grpWageChange", "Cambio de Sueldo")),
      ediChange_Payroll_Wage(AddEdit(grpWageChange, "ediChange_Payroll_Wage", "Salario")),
      ediChange_Payroll_Integrated_Daily_Wage(AddEdit(
          grpWageChange, "ediChange_Payroll_Integrated_Daily_Wage", "Salario Diario Integrado")),
      ediChange_Payroll_Base_Wage(
          AddEdit(grpWageChange, "ediChange_Payroll_Base_Wage", "Salario Base Cotización")),
      ediChange_Payroll_Date_Change_Wage(AddEdit(
          grpWageChange, "ediChange_Payroll_Date_Change_Wage", "Fecha del Cambio (aaaa-mm-dd)")),
      btnChageWage(NewButton("btnChageWage", grpWageChange, "Aplicar Cambio")),
      IWCGJQShowMessageChangeWage(Add<TIWMessageBox>("IWCGJQShowMessageChangeWage")),
      ediSarvikUserEmail(AddEdit(tabCatalogue, "ediSarvikUserEmail",
                                 "email del usuario en Sarvik a vincular con este contacto")),
      btnLinkSarvikUsr(NewButton("btnLinkSarvikUsr", tabCatalogue, "<---")),
      btnFillName(NewButton("btnFillName", grpCatalogue, "->")),
      btnUploadFoto1(AddPictureUpload(tabPictures, "btnUploadFoto1", "Picture1", "Subir Imagen 1")),
      btnUploadFoto2(AddPictureUpload(tabPictures, "btnUploadFoto2", "Picture2", "Subir Imagen 2")),
      btnUploadFoto3(AddPictureUpload(tabPictures, "btnUploadFoto3", "Picture3", "Subir Imagen 3")),
      gridPeople(Add<TIWGrid>("gridPeople", &AddGroup(tabCatalogue, "grpPeople", "Contactos"))) {
  // The edit form names its record by the plain column, since Full_Name exists only in the list's
  // SELECT.
  KVRFormEdit.CurrentIdDataFieldDescription = "Name";
  // The grid keeps a pointer to peopleRows, which stays without people until FirstRender has run
  // its query and reloaded it.
  gridPeople.Source = &peopleRows;
  gridPeople.ShowSearch = false;
  gridPeople.Columns = {
      {"Full_Name", "Nombre", 40}, {"email", "eMail", 30}, {"Phone1", "Teléfono", 20}};
  // The login user and the credit's reviewer are users of the global
  // database; the wages are read only here (they change through the box).
  AddLabel({"SarvikUserEmail", 200, "Login_User_Id", "users", S::Global, "email"});
  AddLabel({"SarvikUserName", 150, "Login_User_Id", "users", S::Global, "Name"});
  AddLabel({"Credit_Usr_Rev", 30, "Credit_Revision_User", "users", S::Global, "User_Account"});
  // This label comes from no lookup: FillUserLabels composes it from the e-mail and the name
  // looked up above. The field name must stay the same here, in BindLabel and in FillUserLabels.
  dataset1Labels.AddField("SarvikUser", TFieldType::ftString, 100);
  BindLabel(tabCatalogue, "txtSarvikUser", "SarvikUser", "Usuario Sarvik");
  BindLabel(grpCredit, "txtCredit_Usr_Rev", "Credit_Usr_Rev", "Revisó");
  BindText(boxPayrollWage, "txtPayroll_Wage", "Payroll_Wage", "Salario");
  BindText(boxPayrollWage, "txtPayroll_Integrated_Daily_Wage", "Payroll_Integrated_Daily_Wage",
           "Salario Diario Integrado");
  BindText(boxPayrollWage, "txtPayroll_Base_Wage", "Payroll_Base_Wage", "Salario Base Cotización");
  BindText(boxPayrollWage, "txtPayroll_Date_Change_Wage", "Payroll_Date_Change_Wage",
           "Fecha Cambio Salario");

  AddListDropDown(grpCatalogue, "ddwCurrency", "Currency", "Moneda",
                  {"currencies", S::Company, {"Code", "Description", "SAT_Moneda_Id"}});
  auto& accounts = AddTab("tabAccounting", "Contabilidad");
  auto& grpAccounts = AddGroup(accounts, "grpAccounts", "Cuentas");
  // One lookup serves the eight account fields below, so a column added to it appears in all of
  // them.
  const TKVRListLookup account{
      "gl_accounts", S::Company, {"Account", "Description", "Grouper_Id"}, {}, "Account"};
  // The control name is "ddw" plus the field name, for example ddwGL_Account_Sales, and the same
  // text binds the control to its column. A misspelt field name therefore changes both.
  for (const auto& [field, caption] : std::vector<std::pair<const char*, const char*>>{
           {"GL_Account_Receivable", "Cuenta por Cobrar"},
           {"GL_Account_Payable", "Cuenta por Pagar"},
           {"GL_Account_Sales", "Ventas"},
           {"GL_Account_Sales_Credit", "Ventas NC"},
           {"GL_Account_Purchases", "Compras"},
           {"GL_Account_Purchases_Credit", "Compras NC"},
           {"GL_CFDI_Default_Account_Purchases", "Compras CFDi"},
           {"GL_CFDI_Default_Account_Purchases_Credit", "Compras NC CFDi"}})
    AddListDropDown(grpAccounts, std::string("ddw") + field, field, caption, account);
  auto& grpSAT = AddGroup(accounts, "grpSAT", "Catálogos SAT");
  AddListDropDown(grpSAT, "ddwSAT_FormaPago_Id", "SAT_FormaPago_Id", "Forma de Pago SAT",
                  {"sat_formapago", S::Global, {"c_FormaPago", "Descripcion"}});
  AddListDropDown(grpSAT, "ddwSAT_MetodoPago_Id", "SAT_MetodoPago_Id", "Método de Pago SAT",
                  {"sat_metodopago", S::Global, {"c_MetodoPago", "Descripcion"}});
  AddListDropDown(grpSAT, "ddwSAT_UsoCFDI_Id", "SAT_UsoCFDI_Id", "Uso CFDI",
                  {"sat_usocfdi", S::Global, {"c_UsoCFDI", "Descripcion"}});
  AddListDropDown(grpSAT, "ddwSAT_Pais_Id", "SAT_Pais_Id", "País SAT",
                  {"sat_pais", S::Global, {"c_Pais", "Descripcion"}});
  AddListDropDown(grpSAT, "ddwSAT_RegimenFiscal_Id", "SAT_RegimenFiscal_Id", "Régimen Fiscal",
                  {"sat_regimenfiscal", S::Global, {"c_RegimenFiscal", "Descripcion"}});
  AddListDropDown(grpSAT, "ddwItem_CFDI_Default_Id", "Item_CFDI_Default_Id",
                  "Producto Default CFDi",
                  {"items", S::Company, {"Item_Number", "Description", "SAT_ClaveProdServ_Id"}});
  // Position 0 is the treasury tab, where the other beneficiary fields stand.
  AddListDropDown(*tabsMore.at(0), "ddwTreasury_Beneficiary_Bank_Id",
                  "Treasury_Beneficiary_Bank_Id", "Banco Beneficiario",
                  {"banks", S::Company, {"Bank", "Description_short", "Description"}});
  // These four fields point back into the partners' own table: a partner's salesperson, collector,
  // buyer or payer is itself a partner of the company.
  const TKVRListLookup partner{"contacts_legal_entities",
                               S::Company,
                               {"Tax_Id", "Code", "Name", "Trade_Name"},
                               {"Code", "Tax_Id", "Name", "Trade_Name"},
                               "Name"};
  for (const auto& [field, caption] :
       std::vector<std::pair<const char*, const char*>>{{"Our_Salesperson", "Nuestro Vendedor"},
                                                        {"Our_Collector", "Nuestro Cobrador"},
                                                        {"Our_Buyer", "Nuestro Comprador"},
                                                        {"Our_Payer", "Nuestro Pagador"}})
    AddListDropDown(grpCatalogue, std::string("ddw") + field, field, caption, partner);
  AddListDropDown(grpSAT, "ddwSAT_Extra_Tipo_Actividad_Id", "SAT_Extra_Tipo_Actividad_Id",
                  "Tipo Actividad SAT Extra",
                  {"satxx_extras_tipo_actividad", S::Global, {"Tipo_Actividad", "Descripcion"}});
  // The payroll catalogues of an employee.
  struct Payroll {
    // The column of the partner record that takes the chosen Id; the control's name is derived
    // from it.
    const char* field;
    const char* caption;
    TKVRListLookup list;
  };
  // Shared by the place of birth and the state of the workplace. The country is among its columns
  // because the table is global and its states belong to countries.
  const TKVRListLookup state{
      "sat_estado", S::Global, {"c_Estado", "c_Pais", "Nombre"}, {}, "c_Pais"};
  // Unlike the accounts, each entry brings its own table, so the lookup travels with the field and
  // caption. A further payroll list needs only one more entry here.
  for (const Payroll& p : std::vector<Payroll>{
           {"Payroll_preset", "Preset", {"payroll_presets", S::Company, {"Code", "Description"}}},
           {"Payroll_Period",
            "Periodo",
            {"payroll_periods", S::Company, {"Description", "SAT_PeriodicidadPago_Id"}}},
           {"Payroll_Job_Title", "Puesto", {"payroll_job_titles", S::Company, {"Description"}}},
           {"Payroll_Contract_Type",
            "Tipo Contrato",
            {"payroll_contract_types", S::Company, {"Description", "SAT_TipoContrato_Id"}}},
           {"Payroll_Working_Time",
            "Jornada",
            {"payroll_working_time", S::Company, {"Description", "SAT_TipoJornada_Id"}}},
           {"Payroll_Department", "Departamento", {"departments", S::Company, {"Description"}}},
           {"Payroll_Tax_Regime",
            "Régimen",
            {"payroll_tax_regimes", S::Company, {"Regime", "Description", "SAT_TipoRegimen_Id"}}},
           {"Payroll_Benefit_Type",
            "Prestaciones",
            {"payroll_benefits_master", S::Company, {"Type", "Description"}}},
           {"Payroll_Employee_PlaceOfBirth_Id", "Lugar de Nacimiento", state},
           {"Payroll_Workplace_State_Id", "Estado Lugar de Trabajo", state}})
    AddListDropDown(tabPayroll, std::string("ddw") + p.field, p.field, p.caption, p.list);
  auto& projects = AddTab("tabProjects", "Proyectos");
  AddListDropDown(projects, "ddwProject_Rate_Id", "Project_Rate_Id", "Tarifa",
                  {"projects_rates", S::Company, {"Description", "Rate"}});

  // The codes of this form are declared under "CoLe" before the loop adds their controls. The
  // number n ties each of the ten drop-downs to its own catalogue button, and both go on the
  // user-field tab at position 2.
  DeclareGroupCodes("CoLe");
  for (int n = 1; n <= 10; ++n) {
    AddGroupCodeDropDown(*tabsMore.at(2), n, "Código de Grupo " + std::to_string(n));
    AddGroupCodeCatalogButton(*tabsMore.at(2), n);
  }

  // Each probe names a table and the column in which it holds a partner's Id, with the caption
  // that tells the user where the partner is in use. A new table that refers to partners needs a
  // probe here, or the delete check does not look into it.
  AddDeleteProbe(
      {"Ventas/Compras", "purchases_sales_master", "Customer_Supplier_Contact_Legal_Entity_Id"});
  AddDeleteProbe({"Ventas/Compras", "purchases_sales_detail", "Auxiliary_Contact_Id"});
  AddDeleteProbe({"Pólizas", "gl_journals_detail", "Contact"});
  AddDeleteProbe({"Proyectos", "projects", "Customer_Supplier_Contact_Legal_Entity_Id"});

  // Everything here starts hidden and has one way to appear: the two change groups through their
  // buttons, the wage box through btnPayrollWageView, and the credit button through the review
  // setting at render.
  grpCreditChange.Visible = false;
  grpWageChange.Visible = false;
  boxPayrollWage.Visible = false;
  btnCreditChange.Visible = false;
  IWCGJQShowMessageChangeWage.Text = "Desea modificar los salarios";
  IWCGJQShowMessageChangeWage.OkCaption = "Aplicar Cambios";
  IWCGJQShowMessageChangeWage.CancelCaption = "Cancelar";

  btnCreditChange.OnClick = [this] { btnCreditChangeJQButtonOptionsClick(); };
  btnApplyCreditChange.OnClick = [this] { btnApplyCreditChangeJQButtonOptionsClick(); };
  btnCancelCredit.OnClick = [this] { btnCancelCreditJQButtonOptionsClick(); };
  // Two buttons with nearly the same name do different steps: btnChangeWage opens the empty change
  // group, btnChageWage inside it asks for confirmation.
  btnChangeWage.OnClick = [this] { btnChangeWageJQButtonOptionsClick(); };
  btnChageWage.OnClick = [this] { btnChageWageJQButtonOptionsClick(); };
  // The wages are for holders of the extra letter 0: seeing them, the box
  // that holds them and the question of their change. The answer counts
  // only while its button is offered.
  for (Component* c : std::initializer_list<Component*>{&btnPayrollWageView, &boxPayrollWage,
                                                        &IWCGJQShowMessageChangeWage})
    NeedsLetters(*c, "0");
  // The exception is thrown before ApplyWageChange is reached, so a refused answer writes nothing.
  IWCGJQShowMessageChangeWage.OnConfirm = [this] {
    if (!btnChageWage.ShownAndEnabled()) throw EventRefused("Error: acción no disponible");
    IWCGJQShowMessageChangeWageJQShowMessageOptionsConfirm();
  };
  // Declining the wage question shares the cancel handler of the delete question.
  IWCGJQShowMessageChangeWage.OnCancel = [this] {
    IWCGJQShowMessageDeleteJQShowMessageOptionsCancel();
  };
  btnPayrollWageView.OnClick = [this] { btnPayrollWageViewJQButtonOptionsClick(); };
  btnLinkSarvikUsr.OnClick = [this] { btnLinkSarvikUsrJQButtonOptionsClick(); };
  btnFillName.OnClick = [this] { btnFillNameClick(); };
  // The arrows say what they do when the pointer rests on them; the link
  // button stands beside the e-mail it takes.
  btnLinkSarvikUsr.Hint = "Vincular con este contacto el usuario de Sarvik de este email";
  btnLinkSarvikUsr.BesideBox = true;
  btnFillName.Hint = "Llenar Nombre con Nombre(s), Apellido Paterno y Apellido Materno";
  // btnPayrollWageView is not in this list, as its handler only reveals a box and changes no data.
  for (Component* b : std::initializer_list<Component*>{
           &btnCreditChange, &btnApplyCreditChange, &btnCancelCredit, &btnChangeWage, &btnChageWage,
           &btnLinkSarvikUsr, &btnFillName})
    WritingButton(*b);
}

// Tells whether the credit limit may change only through the review box. Without a session, or
// without the parameter, the answer is false. Upper and lower case do not matter, so "True"
// switches it on, but "1" does not.
bool TfrmContactsLegalEntityEdit::CreditReview() const {
  return KVRUserSession &&
         LowerText(KVRUserSession->ParametersEntity().ReadString(
             "contacts_legal_entities", "Credit_Limit_Review", "false")) == "true";
}

// Runs from the constructor's initialiser list, when later members do not exist yet, so it must
// use nothing but the base class and its arguments.
TIWButton& TfrmContactsLegalEntityEdit::NewButton(const std::string& name, Component& parent,
                                                  const std::string& caption) {
  auto& b = Add<TIWButton>(name, &parent);
  b.Caption = caption;
  return b;
}

// The base render goes first, because the adjustments below need its controls and its started
// form. They are repeated at each render, so a changed parameter shows without reopening the form.
void TfrmContactsLegalEntityEdit::IWAppFormRender() {
  TfrmMasterDataEdit::IWAppFormRender();
  // Before the edit form has started there is no record to adjust the controls for.
  if (!KVRFormEdit.Started()) return;
  const bool review = CreditReview();
  // With the review on, the limit stays visible but can be changed only through ApplyCreditChange,
  // which also records the reviewer and the log rows. The cast gives null when the field has no
  // edit control, and the step is then skipped.
  if (auto* limit = dynamic_cast<TIWEdit*>(FieldControl("Credit_Limit")); limit && review)
    limit->ReadOnly = true;
  btnCreditChange.Visible = review;
  // Wages are shown to holders of the box's letter only.
  if (!HoldsAnyLetter(boxPayrollWage.Letters)) boxPayrollWage.Visible = false;
}

// The base call comes first, since the labels and the query of people both need the record in
// dataset1. Without an open record or a session the people are not loaded.
void TfrmContactsLegalEntityEdit::FirstRender() {
  TfrmMasterDataEdit::FirstRender();
  FillUserLabels();
  if (!KVRUserSession || !dataset1.Active()) return;
  // The query starts from the link table, so a link whose person no longer exists still gives a
  // row, with blanks for the name. Id is that of the link and not of the person. Missing name
  // parts become empty texts, as a null would otherwise blank the whole name. The partner and the
  // company are passed as parameters, in the order of the two question marks.
  KVRUserSession->OpenDataset(
      &datasetPeople,
      "SELECT CONCAT(IFNULL(P.[First_Names],''),' ',IFNULL(P.[Last_Name],''),' ',"
      "IFNULL(P.[Maternal_Last_Name],'')) AS Full_Name, P.[email], P.[Phone1], L.[Id] FROM "
      "*database*.[contacts_link_legal_entities_people] L LEFT JOIN *database*.[contacts_people] P "
      "ON L.[People_Id]=P.[Id] WHERE L.[Legal_Entity_Id]=? AND L.[Company]=? ORDER BY "
      "P.[Last_Name]",
      "", "", Name() + ":people", {FieldText(dataset1, "Id"), KVRUserSession->CompanyId()});
  // Reloading has to follow the query; before it, the grid would show the earlier rows.
  peopleRows.Reload();
}

// Fills the looked-up labels and then composes the user label as "email (name)". FillLabels must
// run first, because the composition reads the values it has just fetched. Call this after any
// change to Login_User_Id or Credit_Revision_User.
void TfrmContactsLegalEntityEdit::FillUserLabels() {
  FillLabels();
  if (!dataset1Labels.Active() || dataset1Labels.IsEmpty()) return;
  dataset1Labels.Edit();
  dataset1Labels.FieldByName("SarvikUser")
      .SetAsString(FieldText(dataset1Labels, "SarvikUserEmail") + " (" +
                   FieldText(dataset1Labels, "SarvikUserName") + ")");
  dataset1Labels.Post();
}

// Prepares the record for a change written straight to dataset1. Pending input is posted or
// dropped first, and only then is the record put back into editing, so the caller's own Post
// carries nothing but the caller's fields. Returns "OK" or an error text; both callers turn the
// latter into an exception inside their transaction.
std::string TfrmContactsLegalEntityEdit::ReadyForDirectPost() {
  if (!dataset1.Active()) return "Error: No hay registro";
  if (std::string status = PostOrDrop(); status != "OK") return status;
  if (!EnsureEditing()) return "Error: El registro no puede modificarse";
  return "OK";
}

// ---- credit

void TfrmContactsLegalEntityEdit::btnCreditChangeJQButtonOptionsClick() {
  // The group stays closed without a record, since there would be no values to start from.
  if (!dataset1.Active()) return;
  ediCreditLimitChange.Text = FieldText(dataset1, "Credit_Limit");
  // Keeps the ten characters of the yyyy-mm-dd form that the edit asks for and drops a time part.
  // An empty date stays empty, as substr from position 0 is valid on an empty string.
  ediCreditRevisionDateChange.Text = FieldText(dataset1, "Credit_Revision_Date").substr(0, 10);
  grpCreditChange.Visible = true;
}

// The typed values stay in the hidden edits, but they do no harm: opening the group again
// overwrites both from the record.
void TfrmContactsLegalEntityEdit::btnCancelCreditJQButtonOptionsClick() {
  EnsureEditing();
  grpCreditChange.Visible = false;
}

void TfrmContactsLegalEntityEdit::btnApplyCreditChangeJQButtonOptionsClick() {
  const std::string status = ApplyCreditChange();
  // On an error the group stays open with what was typed, so the user can correct it and apply
  // again.
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  grpCreditChange.Visible = false;
  JQNotificationNoty.ShowSuccess("Guardado");
}

// Writes a new credit limit with its revision date, the signed-in user as reviewer and two log
// rows. Input is checked before the transaction begins, so a wrong amount or date touches neither
// the record nor the database. Every later failure takes the catch branch. Returns "OK" or a text
// beginning with "Error".
std::string TfrmContactsLegalEntityEdit::ApplyCreditChange() {
  double limit = 0;
  std::string date;
  if (!ParseAmount(ediCreditLimitChange.Text, limit) ||
      !ParseDate(ediCreditRevisionDateChange.Text, date))
    return kCreditMissing;
  if (!dataset1.Active()) return "Error: No hay registro";
  try {
    // One click, one transaction: the fields typed beside the change (saved
    // first, with their own log rows), the limit, its mirror and its two log
    // rows stand or fall together.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    // It throws where a plain return would also end the transaction, because the catch branch must
    // still reload the form.
    if (std::string status = ReadyForDirectPost(); status != "OK") throw std::runtime_error(status);
    // The old values are read after the pending fields have been saved and before the new ones are
    // set. Read any later, the log would show the new limit as the old one.
    const std::string oldLimit = AmountText(Number(dataset1, "Credit_Limit"));
    const std::string oldDate = FieldText(dataset1, "Credit_Revision_Date");
    const std::string id = FieldText(dataset1, "Id");
    // The log row belongs to the record's own company; the session's company is used only when the
    // record has none.
    std::string company = FieldText(dataset1, "Company");
    if (company.empty()) company = KVRUserSession->CompanyId();
    dataset1.FieldByName("Credit_Limit").SetAsFloat(limit);
    dataset1.FieldByName("Credit_Revision_Date").SetAsString(date);
    dataset1.FieldByName("Credit_Revision_User").SetAsString(KVRUserSession->UserId());
    // The changed record is posted before the log rows are inserted; until the commit neither is
    // final.
    dataset1.Post();
    // One pass for each changed field. An empty old date is logged as "0", and an empty old limit
    // also counts as zero through Number. Both rows are written even when a value is the same as
    // before.
    for (const auto& [field, oldValue, newValue] :
         std::vector<std::tuple<const char*, std::string, std::string>>{
             {"Credit_Limit", oldLimit, AmountText(limit)},
             {"Credit_Revision_Date", oldDate.empty() ? "0" : oldDate, date}}) {
      TKVRQuery q("LogCredit");
      const std::string st = KVRUserSession->ExecuteQuery(
          &q,
          "INSERT INTO *database*.[log_updates] ([User_Id],[Form],[Record],[Field_Name],"
          "[Old_Value],[New_Value],[DateTime],[Action_Type],[Company],[Id]) "
          "VALUES (?,?,?,?,?,?,?,?,?,?)",
          {KVRUserSession->UserId(), Name(), id, field, oldValue, newValue,
           TKVRDateTime::Now().SQLText(), "Edit", company, KVRUserSession->NewId10()});
      // A prefix test: a status that begins with "OK" counts as success even if more text follows.
      if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    }
    // Has to stay the last statement of the block, so that any failure above it leaves the
    // transaction uncommitted.
    tx.Commit();
  } catch (const std::exception& e) {
    // Nothing was kept: the form shows the stored record again.
    KVRFormEdit.Refresh();
    // The transaction object went out of scope when the exception left the try block, so the
    // reload happens after its end. Editing is resumed next, and the labels come last because they
    // depend on the reloaded record.
    AlwaysEditMode();
    FillUserLabels();
    const std::string what = e.what();
    // Adds the prefix only where it is missing: "Error: No hay registro" passes unchanged, while
    // "timeout" becomes "Error: timeout".
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  AlwaysEditMode();
  // The reviewer has just become the signed-in user, so the reviewer label must be looked up
  // again.
  FillUserLabels();
  return "OK";
}

// ---- wages

void TfrmContactsLegalEntityEdit::btnPayrollWageViewJQButtonOptionsClick() {
  // Only reveals the box. The next render hides it again from a user without the letter.
  boxPayrollWage.Visible = true;
}

void TfrmContactsLegalEntityEdit::btnChangeWageJQButtonOptionsClick() {
  // The edits start empty, unlike those of the credit change, so figures left from an earlier
  // change are not applied again by accident.
  for (TIWEdit* e : {&ediChange_Payroll_Wage, &ediChange_Payroll_Integrated_Daily_Wage,
                     &ediChange_Payroll_Base_Wage, &ediChange_Payroll_Date_Change_Wage})
    e->Text.clear();
  grpWageChange.Visible = true;
}

void TfrmContactsLegalEntityEdit::btnChageWageJQButtonOptionsClick() {
  // Nothing is written at this point; the change waits for OnConfirm.
  IWCGJQShowMessageChangeWage.ShowConfirm();
}

void TfrmContactsLegalEntityEdit::IWCGJQShowMessageChangeWageJQShowMessageOptionsConfirm() {
  // Runs only after the question has been confirmed. As with the credit change, an error leaves
  // the group open with its input.
  const std::string status = ApplyWageChange();
  if (status != "OK") {
    JQNotificationNoty.ShowError(status);
    return;
  }
  grpWageChange.Visible = false;
  JQNotificationNoty.ShowSuccess("Guardado");
}

// Replaces the three wages and their date and adds one row to the wage history. It follows the
// steps of ApplyCreditChange: check the input, save pending fields, write both parts, commit, and
// reload the form on failure.
std::string TfrmContactsLegalEntityEdit::ApplyWageChange() {
  double wage = 0, daily = 0, base = 0;
  std::string date;
  // All four inputs are required together. The first that cannot be read ends the check, and the
  // same message covers each of them.
  if (!ParseAmount(ediChange_Payroll_Wage.Text, wage) ||
      !ParseAmount(ediChange_Payroll_Integrated_Daily_Wage.Text, daily) ||
      !ParseAmount(ediChange_Payroll_Base_Wage.Text, base) ||
      !ParseDate(ediChange_Payroll_Date_Change_Wage.Text, date))
    return kWageMissing;
  if (!dataset1.Active()) return "Error: No hay registro";
  try {
    // One click, one transaction, as the credit change: the fields typed
    // beside the change, the history row and the new wages together.
    TKVRDBTransaction tx(KVRUserSession->KVRDatabase().DBConnection());
    if (std::string status = ReadyForDirectPost(); status != "OK") throw std::runtime_error(status);
    std::string company = FieldText(dataset1, "Company");
    if (company.empty()) company = KVRUserSession->CompanyId();
    TKVRQuery q("WageHistory");
    // The history row must be written before the assignments below, because it takes the old wages
    // from dataset1. With a wage of 500 and an input of 550 it stores 500 as old and 550 as new,
    // and only then does the record change to 550. The ten values follow the order of the column
    // list, so a column added there needs its value at the same position.
    const std::string st = KVRUserSession->ExecuteQuery(
        &q,
        "INSERT INTO *database*.[payroll_history_wage] ([Id],[Company],[Employee_Id],"
        "[Payroll_Wage_Old],[Payroll_Integrated_Daily_Wage_Old],[Payroll_Base_Wage_Old],"
        "[Payroll_Wage_New],[Payroll_Integrated_Daily_Wage_New],[Payroll_Base_Wage_New],"
        "[Payroll_Date_Change_Wage]) VALUES (?,?,?,?,?,?,?,?,?,?)",
        {TKVRValue::Text(KVRUserSession->NewId10()), TKVRValue::Text(company),
         TKVRValue::Text(FieldText(dataset1, "Id")),
         TKVRValue::Real(Number(dataset1, "Payroll_Wage")),
         TKVRValue::Real(Number(dataset1, "Payroll_Integrated_Daily_Wage")),
         TKVRValue::Real(Number(dataset1, "Payroll_Base_Wage")), TKVRValue::Real(wage),
         TKVRValue::Real(daily), TKVRValue::Real(base), TKVRValue::Text(date)});
    if (st.rfind("OK", 0) != 0) throw std::runtime_error(st);
    // Once the history row is in, the record takes the same four inputs, so its wages equal the
    // "New" columns of the latest row.
    dataset1.FieldByName("Payroll_Wage").SetAsFloat(wage);
    dataset1.FieldByName("Payroll_Integrated_Daily_Wage").SetAsFloat(daily);
    dataset1.FieldByName("Payroll_Base_Wage").SetAsFloat(base);
    dataset1.FieldByName("Payroll_Date_Change_Wage").SetAsString(date);
    dataset1.Post();
    tx.Commit();
  } catch (const std::exception& e) {
    // Puts the stored wages back into the form, in place of values that were assigned but not
    // committed.
    KVRFormEdit.Refresh();
    AlwaysEditMode();
    const std::string what = e.what();
    return what.rfind("Error", 0) == 0 ? what : "Error: " + what;
  }
  // The wages feed none of the labels added in the constructor, so FillUserLabels is not needed
  // here.
  AlwaysEditMode();
  return "OK";
}

// ---- login user and name

void TfrmContactsLegalEntityEdit::btnLinkSarvikUsrJQButtonOptionsClick() {
  const std::string email = ediSarvikUserEmail.Text;
  // Without an e-mail, a session or an open record the click has no effect.
  if (email.empty() || !KVRUserSession || !dataset1.Active()) return;
  // Only a user of this tenant may stand for one of its partners.
  TKVRQuery q("LinkUser");
  // The join to user_entities demands a link between the user and the current entity, so an e-mail
  // known only to another tenant gives no row. Both values are bound as parameters and not put
  // into the text.
  const std::string st = KVRUserSession->OpenDataset(
      &q,
      "SELECT U.[email], U.[Id] FROM *globaldatabase*.[users] U INNER JOIN "
      "*globaldatabase*.[user_entities] E ON E.[User_Id]=U.[Id] WHERE U.[email]=? AND "
      "E.[Entity_Id]=?",
      "", "", Name(), {TKVRValue::Text(email), TKVRValue::Text(KVRUserSession->EntityId())});
  if (st.rfind("OK", 0) != 0) {
    JQNotificationNoty.ShowError(st);
    return;
  }
  // An e-mail without a match leaves the present link as it was.
  if (!q.Active() || q.IsEmpty()) return;
  if (!EnsureEditing()) return;
  // Sets the field in the record being edited and does not post it; the link is stored when the
  // form is saved. The labels are refilled at once to follow the new user.
  dataset1.FieldByName("Login_User_Id").SetAsString(FieldText(q, "Id"));
  FillUserLabels();
}

// Overwrites Name with the three name parts in fixed order, one space between them. An empty part
// still leaves its space: "A", "B" and an empty third part give "A B ". The record is changed but
// not posted, so the user can still edit the result before saving.
void TfrmContactsLegalEntityEdit::btnFillNameClick() {
  if (!EnsureEditing()) return;
  dataset1.FieldByName("Name").SetAsString(FieldText(dataset1, "First_Names") + " " +
                                           FieldText(dataset1, "Last_Name") + " " +
                                           FieldText(dataset1, "Maternal_Last_Name"));
}

}  // namespace kvr
