/*
 * Decides from a request's type code which captions it shows, whether Param 0 can be typed into
 * and which values it needs. Choosing a type runs cboTypeChange, which writes the entity code,
 * saves, and then has ShowType refresh the captions. MissingParameter passes the type and the five
 * values to TavolineMissingParameter, which needs no form and can be called on plain strings. The
 * codes are repeated in EntityTypes, TypeLabels and TavolineMissingParameter, so a new type has to
 * be considered in each; the list form takes its codes from TavolineRequestTypes.
 */
#include "addons/requests/addon_tavoline_formProcess.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/data/KVR.Dataset.h"
#include "core/forms/KVRAddonSettings.h"
#include "core/web/Application.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

namespace {

using Labels = std::array<std::string, 5>;

// The types whose Param 0 is the entity code; all but the last two of them
// also show it read-only.
const std::set<std::string>& EntityTypes() {
  // ZRKLinkCfdi and ZRKCfdiFillUF stay out because their Param 0 holds something else, "Emitidos /
  // Recibidos" and the year; listed here, it would be overwritten with the entity code.
  static const std::set<std::string> t = {"ZRK_Aux1",   "ZRK_Ref",    "ZRK_Vendor", "ZRK_Bank",   "ZRK_GLTit",
                                          "ZRK_FixDes", "ZRK_BegBal", "ZRK_EndBal", "ZRK_GapBal", "ZRK_MovBal",
                                          "ZRKCollect", "ZRK_Vir",    "ZRK_CanZRK", "ZRK_CanVen"};
  return t;
}

bool EntityReadOnly(const std::string& type) {
  return EntityTypes().count(type) && type != "ZRK_CanZRK" && type != "ZRK_CanVen";
}

// The captions of a type's row; false for a type that leaves them as shown.
bool TypeLabels(const std::string& t, Labels& out) {
  // Position i is the caption of Param i, and an empty text stands for a parameter the type does
  // not use.
  const Labels sheet = {"Entidad", "Hoja a Procesar", "", "", ""};
  const Labels period = {"Entidad", "Hoja a Procesar", "Periodo yyyymm", "Nombre Archivo", ""};
  const Labels yearMonth = {"Entidad", "Año", "Mes", "", ""};
  const Labels version = {"Entidad", "Año", "Mes", "Versión", ""};
  if (t == "ZRK_Aux1")
    out = {"Entidad", "Hoja a Procesar", "Batch", "Descripción", ""};
  else if (t == "ZRKCollect" || t == "ZRK_Vir")
    out = period;
  else if (t == "ZRK_GLTit" || t == "ZRK_FixDes")
    out = yearMonth;
  else if (t == "ZRK_MovBal" || t == "ZRK_EndBal" || t == "ZRK_BegBal" || t == "ZRK_GapBal")
    out = version;
  else if (t == "ZRK_Ref" || t == "ZRK_Vendor" || t == "ZRK_Bank")
    out = sheet;
  else if (t == "ZRKLinkCfdi")
    out = {"Emitidos / Recibidos", "Año", "UUID (Opc)", "", ""};
  else if (t == "ZRKCfdiFillUF")
    out = {"Año", "", "", "", ""};
  else
    return false;
  return true;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

const std::vector<TKVRRequestType>& TavolineRequestTypes() {
  static const std::vector<TKVRRequestType> types = {
      {"ZRK_Aux1", "Auxiliares"},
      {"ZRK_CanZRK", "CFDIs Cancelados ZRK"},
      {"ZRK_CanVen", "CFDIs Cancelados Vendors"},
      {"ZRKCollect", "Cobranza"},
      {"ZRK_GLTit", "Exporta información a  Sarvik"},
      {"ZRK_MovBal", "Movimientos Balanza"},
      {"ZRK_Vir", "Póliza Virtual"},
      {"ZRK_Ref", "Referencia CFDi"},
      {"ZRK_RefEg", "Referencia Egresos CFDi"},
      {"ZRK_EndBal", "Saldos Balanza"},
      {"ZRK_Vendor", "Vendors"},
      {"ZRK_Bank", "Vendors - Bank"},
      {"ZRK_FixDes", "Corrección Descripciones Pólizas"},
      {"ZRKLinkCfdi", "CFDIs  Vinculaciones a GL"},
      {"ZRKCfdiFillUF", "CFDIs Lee Xml y llena campos usuario"},
      {"ZRK_BegBal", ""},
      {"ZRK_GapBal", ""},
  };
  return types;
}

// Returns at the first rule that fails. A type without a rule passes with any values.
std::string TavolineMissingParameter(const std::string& t, const Labels& p) {
  // Takes parameter indexes counted from 0 and tells whether at least one is empty. It tests
  // emptiness only, so a blank counts as a value.
  auto missing = [&](std::initializer_list<int> which) {
    for (int i : which)
      if (p[static_cast<size_t>(i)].empty()) return true;
    return false;
  };
  // A request without a type would queue a job no server runs.
  if (t.empty()) return "Seleccione el tipo de proceso";
  // For the types that carry the entity code the checks begin at Param 1; Param 0 is filled by
  // cboTypeChange and not asked for here.
  if (t == "ZRK_Aux1" && missing({1, 2, 3})) return "Falta información (Hoja a procesar, Batch o descripción)";
  if ((t == "ZRKCollect" || t == "ZRK_Vir") && missing({1, 2})) return "Falta información (Hoja a procesar, Periodo)";
  if ((t == "ZRK_Ref" || t == "ZRK_Vendor" || t == "ZRK_Bank") && missing({1}))
    return "Indique el nombre de la Hoja a procesar";
  if (t == "ZRK_GLTit" && missing({1, 2})) return "Indique el Año y/o Mes a procesar";
  if ((t == "ZRK_BegBal" || t == "ZRK_EndBal" || t == "ZRK_GapBal" || t == "ZRK_MovBal") && missing({1, 2, 3}))
    return "Indique el Año, Mes y/o Versión a procesar";
  if (t == "ZRK_FixDes" && missing({1, 2})) return "Indique el Año y/o Mes a procesar";
  if (t == "ZRKLinkCfdi") {
    // The word is typed by the user, so case is ignored: "Emitidos" passes, while "Emitido" or a
    // trailing blank is refused. Param 2, the UUID, is optional and not checked.
    const std::string which = Lower(p[0]);
    if (which != "emitidos" && which != "recibidos") return "Indique si se procesan CFDIs Emitidos o Recibidos";
    if (missing({1})) return "Indique el año a procesar";
  }
  if (t == "ZRKCfdiFillUF" && missing({0})) return "Indique el año a procesar";
  return {};
}

TfrmProcessTavolineEdit::TfrmProcessTavolineEdit(TIWApplication& app)
    : TKVRProcessRequestEdit(app, "frmProcessTavolineEdit", "Procesos Fostrum", TavolineRequestTypes()) {}

// For a type without a row in TypeLabels the captions stay as they are, rather than being blanked
// by the empty array.
void TfrmProcessTavolineEdit::SetLabels(const std::string& type) {
  Labels labels;
  if (TypeLabels(type, labels)) SetLabelTexts(labels);
}

void TfrmProcessTavolineEdit::ShowType() {
  SetLabels(ProcessType());
  // Set on every call, in both directions: going from ZRK_Ref to ZRKLinkCfdi makes the field
  // editable again.
  if (ediParam[0]) ediParam[0]->ReadOnly = EntityReadOnly(ProcessType());
}

std::string TfrmProcessTavolineEdit::MissingParameter() const {
  return TavolineMissingParameter(ProcessType(), {Param(0), Param(1), Param(2), Param(3), Param(4)});
}

// A request with status 10 or above is left alone. The dataset has to be in edit mode before
// Parameters_0 is written, and the save comes before ShowType, so a failed save does not switch
// the form to the new type's captions.
void TfrmProcessTavolineEdit::cboTypeChange() {
  if (Status() >= 10) return;
  if (!EnsureEditing()) return;
  const std::string type = ProcessType();
  if (EntityTypes().count(type)) {
    // ZRK_CanZRK and ZRK_CanVen have no row in TypeLabels, so this is where their Param 0 gets its
    // caption.
    if (lblParam[0]) lblParam[0]->Caption = "Entidad";
    dataset1.FieldByName("Parameters_0").SetAsString(TavolineEntityCode());
  }
  if (SaveNow()) ShowType();
}

TfrmProcessTavolineQuery::TfrmProcessTavolineQuery(TIWApplication& app)
    : TKVRProcessRequestQuery(app, "frmProcessTavolineQuery", [] {
        // The base constructor needs the codes before this constructor's body runs, hence the
        // lambda called in place. It also takes the types without a caption, so that their rows
        // are listed.
        std::vector<std::string> types;
        for (const auto& t : TavolineRequestTypes()) types.push_back(t.Type);
        return types;
      }()) {
  gridDataQuery.Columns = StatusListColumns();
}

void TfrmProcessTavolineQuery::KVRFormQueryBeforeShowEditForm() {
  TKVRProcessRequestQuery::KVRFormQueryBeforeShowEditForm();
  AsignEditForm(App().CreateForm<TfrmProcessTavolineEdit>());
}

}  // namespace kvr
