/*
 * Builds the list and edit screens for contact persons and keeps the rows that tie a person to
 * partners. The constant pair describes table, columns and plain fields; the constructors add the
 * full-name expression, the payroll lookups and the partners tab. A pick travels from the picker
 * into datasetPick, from there into a link row, and back to the grid when OpenLegalEntities reads
 * the links again. The person is posted before the picker opens, because a link row stores the
 * person's Id.
 */
#include "masterdata/formContactsPeople.h"

#include <stdexcept>

#include "core/session/KVR.UserSession.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {
using K = TKVRCatalogueFieldKind;
using S = TKVRCatalogueScope;

const char* const kUserFields = "Campos de Usuario";
const char* const kPayroll = "Nómina";

// Payroll entries come before the user fields, matching the constructor, which takes tabsMore 0 as
// payroll and 1 as user fields. Check those positions when reordering the tabs here.
std::vector<TKVRCatalogueField> PeopleFields() {
  std::vector<TKVRCatalogueField> f = {
      {"First_Names", "Nombre(s)", K::Edit, 25},
      {"Last_Name", "Apellido Paterno", K::Edit, 25},
      {"Maternal_Last_Name", "Apellido Materno", K::Edit, 25},
      {"Title", "Título", K::Edit, 40},
  };
  AppendAddressFields(f, 40, 15);
  const std::vector<TKVRCatalogueField> rest = {
      {"Phone1", "Teléfono 1", K::Edit, 40},
      {"Phone2", "Teléfono 2", K::Edit, 40},
      {"Phone_Mobile", "Celular", K::Edit, 40},
      {"Phone_Other", "Otro Teléfono", K::Edit, 40},
      {"email", "eMail", K::Edit, 40},
      {"email2", "eMail 2", K::Edit, 40},
      {"Notes", "Notas", K::Memo},
      {"CURP", "CURP", K::Edit, 18, kPayroll},
      {"Tax_Id", "RFC", K::Edit, 15, kPayroll},
      {"Payroll_Employee", "No. Empleado", K::Edit, 15, kPayroll},
      {"Payroll_Social_Security", "No. IMSS", K::Edit, 20, kPayroll},
      {"Payroll_Contract_Start", "Inicio Laboral", K::Date, 0, kPayroll},
      {"Payroll_Bank_Account", "Cuenta Bancaria", K::Edit, 40, kPayroll},
      {"Payroll_Wage", "Salario", K::Number, 0, kPayroll},
      {"Payroll_Integrated_Daily_Wage", "Salario Diario Integrado", K::Number, 0, kPayroll},
      {"Payroll_Base_Wage", "Salario Base Cotización", K::Number, 0, kPayroll},
  };
  f.insert(f.end(), rest.begin(), rest.end());
  // The counter drives name, caption and length: User_Field6 still gets length 40, User_Field7
  // already gets 80.
  for (int n = 1; n <= 10; ++n)
    f.push_back({"User_Field" + std::to_string(n), "Campo " + std::to_string(n), K::Edit,
                 n <= 6 ? 40u : 80u, kUserFields});
  return f;
}

}  // namespace

const TKVRMasterDataPair kContactsPeoplePair{
    .QueryClass = "TfrmContactsPeopleQuery",
    .EditClass = "TfrmContactsPeopleEdit",
    .Catalogue = {.Table = "contacts_people",
                  .Scope = S::Company,
                  .ListCaption = "Contactos",
                  .Columns = {{"Full_Name", "Nombre Completo"},
                              {"First_Names", "Nombre"},
                              {"Last_Name", "Apellido Paterno"},
                              {"Maternal_Last_Name", "Apellido Materno"}},
                  .FastFilter = "Last_Name",
                  .Order = "*orderby*",
                  .Limit = true,
                  .FormMode = TQueryFormMode::kvrEditANDSelectForm,
                  .CurrentIdDataFieldDescription = "Full_Name",
                  .TabCaption = "Contacto",
                  .GroupCaption = "Contacto",
                  .Fields = PeopleFields()},
    .FirstOrder = "[Last_Name]"};

TfrmContactsPeopleQuery::TfrmContactsPeopleQuery(TIWApplication& app) : TfrmMasterDataQueryOf(app) {
  // Missing name parts leave the others readable.
  const std::string full =
      "CONCAT(IFNULL([First_Names],''),' ',IFNULL([Last_Name],''),' ',IFNULL([Maternal_Last_Name],"
      "''))";
  // 'Ana', NULL and 'Ruiz' give 'Ana  Ruiz' with two blanks, since the separators are fixed. The
  // starred markers are not SQL and have to be replaced before the statement runs.
  KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* [First_Names], [Last_Name], [Maternal_Last_Name], " + full +
      " AS Full_Name, [Id]\r\nFROM *database*.[contacts_people]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  // A WHERE clause cannot refer to a SELECT alias, so the column name is mapped to the whole
  // expression.
  SQLColumns["Full_Name"] = full;
  for (auto& c : gridDataQuery.Columns) {
    if (c.Field == "Full_Name") c.Sortable = c.Searchable = false;
    if (c.Field == "Maternal_Last_Name") c.Sortable = false;
  }
}

// Members initialise in header order after the base, so tabLegalEntities must stay declared ahead
// of the grid and the picker, which take it as parent; otherwise they would use an unbound
// reference.
TfrmContactsPeopleEdit::TfrmContactsPeopleEdit(TIWApplication& app)
    : TfrmMasterDataEdit(app, kContactsPeoplePair),
      tabLegalEntities(AddTab("tabLegalEntities", "Empresas Relacionadas")),
      gridLegalEntities(Add<TIWGrid>("gridLegalEntities", &tabLegalEntities)),
      selectLegalEntity(Add<TKVRIWButtonListSelect>("selectLegalEntity", &tabLegalEntities)) {
  // Replaces the pair's Full_Name, an alias computed by the list query, with a column of
  // contacts_people itself.
  KVRFormEdit.CurrentIdDataFieldDescription = "Last_Name";
  auto& payroll = *tabsMore.at(0);
  auto& user = *tabsMore.at(1);
  DeclareGroupCodes("CoPe");
  for (int n = 1; n <= 10; ++n) AddGroupCodeButton(user, n);
  // The payroll catalogues open through the registry as they land.
  struct Lookup {
    const char* button;
    const char* field;
    const char* label;
    const char* table;
    const char* list;
    const char* caption;
  };
  // Each row wires one key three ways. For btnBank, the label Payroll_Bank_Description takes
  // Description from banks through the key in Payroll_Bank, txtPayroll_Bank_Description shows it,
  // and the picker opens TfrmBanksQuery for the same key.
  for (const Lookup& l :
       {Lookup{"btnJobTitle", "Payroll_Job_Title", "Payroll_Job_Title_Description",
               "payroll_job_titles", "TfrmPayrollJobTitlesQuery", "Puesto"},
        Lookup{"btnContractType", "Payroll_Contract_Type", "Payroll_Contract_Type_Desc",
               "payroll_contract_types", "TfrmPayrollContractTypesQuery", "Tipo Contrato"},
        Lookup{"btnWorkingTime", "Payroll_Working_Time", "Payroll_Working_Time_Desc",
               "payroll_working_time", "TfrmPayrollWorkingTimeQuery", "Jornada"},
        Lookup{"btnDepartment", "Payroll_Department", "Payroll_Department_Desc", "departments",
               "TfrmDepartmentsQuery", "Departamento"},
        Lookup{"btnPeriod", "Payroll_Period", "Payroll_Period_Description", "payroll_periods",
               "TfrmPayrollPeriodsQuery", "Periodo"},
        Lookup{"btnBank", "Payroll_Bank", "Payroll_Bank_Description", "banks", "TfrmBanksQuery",
               "Banco"},
        Lookup{"selectTaxRegimen", "Payroll_Tax_Regime", "Payroll_Tax_Regime_Desc",
               "payroll_tax_regimes", "TfrmPayrollTaxRegimesQuery", "Régimen"}}) {
    AddLabel({l.label, 80, l.field, l.table, S::Company, "Description"});
    BindLabel(payroll, std::string("txt") + l.label, l.label, l.caption);
    AddPicker(payroll, l.button, l.list, l.field);
  }

  datasetPick.AddField("Legal_Entity_Id", TFieldType::ftString, 10);
  datasetPick.AddField("Legal_Entity_Description", TFieldType::ftString, 120);
  dsPick.SetDataSet(&datasetPick);
  dsLegalEntities.SetDataSet(&datasetLegalEntities);
  gridLegalEntities.Source = &legalEntityRows;
  gridLegalEntities.ShowSearch = false;
  gridLegalEntities.Columns = {{"Legal_Entity", "Empresa", 60}};
  selectLegalEntity.SetDataSource(&dsPick);
  selectLegalEntity.DataField = "Legal_Entity_Id";
  selectLegalEntity.DataFieldDescription = "Legal_Entity_Description";
  selectLegalEntity.FormQueryFieldDescription = "Full_Name";
  selectLegalEntity.KVRUserSession = KVRUserSession;
  selectLegalEntity.OnClick = [this] {
    // The person must exist before a partner is linked to it.
    const std::string status = PostOrDrop();
    // Throwing here keeps the picker closed, so no link is started for a person who could not be
    // posted.
    if (status != "OK") throw std::runtime_error(status);
    if (!datasetPick.Active()) datasetPick.Open();
    // The pick needs a row to land in, so a blank one is posted on the first click. Later clicks
    // find it and reuse it, which keeps the table at one row.
    if (datasetPick.IsEmpty()) {
      datasetPick.Append();
      datasetPick.Post();
    }
    AssignShowQueryAndSelectForm(selectLegalEntity, "TfrmContactsLegalEntityQuery");
  };
  selectLegalEntity.OnAfterSelect = [this](formquery::TKVRIWFormQuery&) {
    selectLegalEntityAfterSelect();
  };
  WritingButton(selectLegalEntity);
}

void TfrmContactsPeopleEdit::FirstRender() {
  // The base goes first: OpenLegalEntities returns without a query while dataset1 is inactive.
  TfrmMasterDataEdit::FirstRender();
  OpenLegalEntities();
}

void TfrmContactsPeopleEdit::OpenLegalEntities() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // The values fill the question marks in order, person then company. A partner without a trade
  // name shows as "Acme ()", and the LEFT JOIN keeps a link row whose partner record is gone.
  KVRUserSession->OpenDataset(
      &datasetLegalEntities,
      "SELECT CONCAT(LE.[Name],' (',IFNULL(LE.[Trade_Name],''),')') AS Legal_Entity, "
      "LP.[Legal_Entity_Id], LP.[Id] FROM *database*.[contacts_link_legal_entities_people] LP "
      "LEFT JOIN *database*.[contacts_legal_entities] LE ON LP.[Legal_Entity_Id]=LE.[Id] "
      "WHERE LP.[People_Id]=? AND LP.[Company]=?",
      "", "", Name() + ":links",
      {TKVRValue::Text(dataset1.FieldByName("Id").AsString()),
       TKVRValue::Text(KVRUserSession->CompanyId())});
  legalEntityRows.Reload();
}

void TfrmContactsPeopleEdit::selectLegalEntityAfterSelect() {
  if (!KVRUserSession || !dataset1.Active()) return;
  // The pick may still sit in an unposted row; posting settles it before the partner's Id is read.
  if (datasetPick.State() == TDataSetState::dsEdit ||
      datasetPick.State() == TDataSetState::dsInsert)
    datasetPick.Post();
  const std::string person = dataset1.FieldByName("Id").AsString();
  const std::string partner =
      datasetPick.Active() ? datasetPick.FieldByName("Legal_Entity_Id").AsString() : "";
  // The link takes the person's own company; the session's company stands in only when the record
  // has none.
  std::string company = dataset1.FieldByName("Company").AsString();
  if (company.empty()) company = KVRUserSession->CompanyId();
  if (person.empty() || partner.empty()) return;
  TKVRQuery q("ContactsPeopleEditAddLinkEntity");
  const std::string status = KVRUserSession->OpenDataset(
      &q,
      "SELECT * FROM *database*.[contacts_link_legal_entities_people] WHERE [People_Id]=? AND "
      "[Legal_Entity_Id]=? AND [Company]=?",
      "", "", "ContactsPeopleEditAddLinkEntity",
      {TKVRValue::Text(person), TKVRValue::Text(partner), TKVRValue::Text(company)});
  // Any status beginning with "OK" passes. A failed open must stop here, or an empty q would look
  // like a missing link and lead to an insert.
  if (status.rfind("OK", 0) != 0) throw std::runtime_error(status);
  // Picking the same partner a second time finds the first row, so nothing is added and no new Id
  // is drawn.
  if (q.IsEmpty()) {
    q.Append();
    q.FieldByName("People_Id").SetAsString(person);
    q.FieldByName("Legal_Entity_Id").SetAsString(partner);
    q.FieldByName("Company").SetAsString(company);
    q.FieldByName("Id").SetAsString(KVRUserSession->NewId10());
    q.Post();
  }
  q.Close();
  OpenLegalEntities();
}

}  // namespace kvr
