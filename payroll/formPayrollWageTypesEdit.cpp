/*
 * Builds the form on which one payroll wage type is edited and keeps a record with a bad kind or
 * an unreadable formula from being saved. The constructor binds the boxes to columns of dataset1,
 * and the checks read the values back from that dataset, not from the boxes. WageTypeRefusal holds
 * the rules and answers with the text of the first one broken, or an empty string. Post and Back
 * both consult it before handing over to the base form, but differ on a refusal: Post stays on the
 * record, while Back drops the change and leaves.
 */
#include "payroll/formPayrollWageTypesEdit.h"

#include "core/forms/KVRBusinessKit.h"
#include "core/web/Controls.h"
#include "payroll/KVRPayrollFormula.h"
#include "payroll/formPayrollWageTypesQuery.h"

namespace kvr {

using namespace web;

namespace {

const char* const kKinds[] = {"IG", "IE", "IM", "IO", "DG", "DE", "DT"};
// Spells out the kinds by hand, so it has to change together with kKinds.
const char* const kBadKind = "Error: IDGE debe ser IG, IE, IM, IO, DG, DE o DT";

// Display text only. A name added here does not become usable in a formula, since TPayrollFormula
// decides what is valid.
const char* const kHelp[] = {"----Variables----",
                             "DP-Días Periodo",
                             "SP-Salario Periodo",
                             "SBC-Salario Base Cotización",
                             "SDI-Salario Diario Integrado",
                             "TotIngGr-Total Ingresos Gravables",
                             "TotIngEx-Total Ingresos Excentos",
                             "TotIng-Total Ingresos",
                             "TotDedGr-Total DeduccionesGravables",
                             "TotDedEx-Total DeduccionesExcentos",
                             "TotDed-Total Deducciones",
                             "Cant-Cantidad del mismo concepto",
                             "----Funciones----",
                             "ISR2018(importe a calcular)",
                             "ISR2018M(importe a calcular)",
                             "ISR2018Q(importe a calcular)",
                             "ConImp(Código del concepto)",
                             "ConCant(Código del concepto)"};

std::vector<ListItem> Items(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::vector<ListItem> out;
  for (const auto& [value, text] : items) out.emplace_back(value, text);
  return out;
}

}  // namespace

// Members are initialised in the order the class declares them, so the tab must be declared before
// the groups placed on it, and grpHelp before memHelp.
TfrmPayrollWageTypesEdit::TfrmPayrollWageTypesEdit(TIWApplication& app)
    : TfrmTemplateEdit3(app, "frmPayrollWageTypesEdit"),
      tabWageType(AddTab("tabWageType", "Concepto de Nómina", true)),
      grpWageType(AddGroup(tabWageType, "grpWageType", "Concepto de Nómina")),
      grpFormulas(AddGroup(tabWageType, "grpFormulas", "Fórmulas de Cálculo")),
      grpHelp(AddGroup(tabWageType, "grpHelp", "Ayuda de fórmulas")),
      memHelp(Add<TIWMemo>("memHelp", &grpHelp)) {
  KVRFormEdit.MasterSQL.SetText(CatalogueEditSQL(kPayrollWageTypesCatalogue));
  KVRFormEdit.MasterFilter.SetText(CatalogueEditFilter(kPayrollWageTypesCatalogue));
  std::vector<ListItem> kinds;
  for (const char* k : kKinds) kinds.emplace_back(k, k);
  BindCombo(grpWageType, "cboIDT", "IDT", "IDGE", kinds);
  BindEdit(grpWageType, "ediCode", "Code", "Código ").MaxLength = 10;
  BindEdit(grpWageType, "ediDescription", "Description", "Descripción").MaxLength = 80;
  BindEdit(grpWageType, "ediType", "Type", "SAT Tipo").MaxLength = 10;

  BindCheckBox(grpFormulas, "chkQuantity_Editable", "Quantity_Editable", "Cantidad Editable");
  BindEdit(grpFormulas, "ediQuantity_Formula", "Quantity_Formula", "Formula Cantidad");
  BindCheckBox(grpFormulas, "chkAmount_Editable", "Amount_Editable", "Importe Editable");
  BindEdit(grpFormulas, "ediAmount_Formula", "Amount_Formula", "Importe");
  BindEdit(grpFormulas, "ediAmount_Exempt_Formula", "Amount_Exempt_Formula", "Importe Exento");
  BindEdit(grpFormulas, "ediAmount_Limit_Formula", "Amount_Limit_Formula", "Tope");
  BindCombo(grpFormulas, "cboAmount_Limit_Type", "Amount_Limit_Type", "Tipo de Tope",
            Items({{"0", "Importe Gravado/Exento No mayor al tope"},
                   {"1", "Importe Gravado es el excedente del tope sobre el exento"}}));
  BindCombo(grpFormulas, "cboStep_Calculator", "Step_Calculator", "Paso del Cálculo",
            Items({{"1", "1"}, {"2", "2"}, {"3", "3"}}));
  BindCombo(grpFormulas, "cboWage_Special_Code", "Wage_Special_Code", "Cód. Especial",
            Items({{"STD", "STD"}, {"ISR", "ISR"}, {"SUBSI", "SUBSI"}}));

  std::string help;
  // The break goes before each line but the first, so the text has no trailing blank line and its
  // 18 entries match the 18 rows set below.
  for (const char* line : kHelp) help += std::string(help.empty() ? "" : "\r\n") + line;
  memHelp.Text = help;
  memHelp.ReadOnly = true;
  memHelp.Rows = 18;
  memHelp.Tag = 44;  // stays read-only text, never a field
}

// The kind is checked first because the later choice reads kind[0]; an empty IDT is already
// refused by then.
std::string TfrmPayrollWageTypesEdit::WageTypeRefusal() const {
  const std::string kind = FieldText(dataset1, "IDT");
  bool known = false;
  for (const char* k : kKinds) known = known || kind == k;
  if (!known) return kBadKind;
  // Trimmed only for the error texts; the field itself is not changed.
  const std::string code = TrimBlanks(FieldText(dataset1, "Code"));
  auto refusal = [&](const char* column) -> std::string {
    const TPayrollFormula f(FieldText(dataset1, column));
    return f.Valid() ? std::string() : PayrollFormulaError(column, code, f);
  };
  if (std::string r = refusal("Quantity_Formula"); !r.empty()) return r;
  if (kind[0] == 'I') {
    for (const char* column : {"Amount_Formula", "Amount_Exempt_Formula"})
      if (std::string r = refusal(column); !r.empty()) return r;
  } else {
    // A deduction's two texts are one formula.
    const std::string amount = FieldText(dataset1, "Amount_Formula");
    const std::string exempt = FieldText(dataset1, "Amount_Exempt_Formula");
    // Joined with no separator: "SP*" and "0.5" are checked as "SP*0.5", although the first text
    // is incomplete alone. Likewise "1" and "2" become "12".
    const TPayrollFormula joined(amount + exempt);
    if (!joined.Valid()) return PayrollJoinedFormulaError(code, amount, exempt, joined);
  }
  // The last check, so its empty answer means the whole record is accepted.
  return refusal("Amount_Limit_Formula");
}

// True also when there is nothing to check, that is when the record is not being edited or is
// read-only. A refusal is shown to the user here, so callers only need to stop.
bool TfrmPayrollWageTypesEdit::RecordAccepted() {
  if (!IsEditing(dataset1) || RecordReadOnly()) return true;
  const std::string refusal = WageTypeRefusal();
  if (refusal.empty()) return true;
  IWCGJQShowMessage.ShowMessage(refusal);
  return false;
}

void TfrmPayrollWageTypesEdit::btnToolBarPostJQButtonOptionsClick() {
  if (!RecordAccepted()) return;
  TfrmTemplateEdit3::btnToolBarPostJQButtonOptionsClick();
}

void TfrmPayrollWageTypesEdit::btnToolBarBackJQButtonOptionsClick() {
  // Back saves what is pending only for whom may save, and always leaves: a
  // change the rules refuse is dropped, saying so. A new wage type nobody
  // touched is dropped by the base form, unchecked.
  const bool saves = IsEditing(dataset1) && !RecordReadOnly() && btnToolBarPost.EventLettersHeld("click", {});
  // Asks WageTypeRefusal directly, because RecordAccepted would show its message and leave the
  // user on the form.
  if (saves && !NewRecordUntouched())
    if (const std::string refusal = WageTypeRefusal(); !refusal.empty()) return LeaveUnsaved(refusal);
  TfrmTemplateEdit3::btnToolBarBackJQButtonOptionsClick();
}

}  // namespace kvr
