/*
 * Supplies the choices offered for retention certificates and the limit on their contributions.
 * The two code lists are built once and shared by reference, and TextOfCode turns a code from
 * either into its text. The year lists are built anew on each call from the year passed in, so
 * nothing here reads the clock.
 */
#include "einvoice/KVRRetentionRules.h"

namespace kvr::einvoice {

// Codes are text and the leading zero belongs to them: "1" does not find "01".
const std::vector<web::ListItem>& RetentionKeys() {
  static const std::vector<web::ListItem> keys{
      {"01", "Servicios profesionales"},
      {"02", "Regalías por derechos de autor"},
      {"03", "Autotransporte terrestre de carga"},
      {"04", "Servicios prestados por comisionistas"},
      {"05", "Arrendamiento"},
      {"06", "Enajenación de acciones"},
      {"07", "Enajenación de bienes objeto de la LIEPS, a través de mediadores, agentes, representantes, "
             "corredores, consignatarios o distribuidores"},
      {"08", "Enajenación de bienes inmuebles consignada en escritura pública"},
      {"09", "Enajenación de otros bienes, no consignada en escritura pública"},
      {"10", "Adquisición de desperdicios industriales"},
      {"11", "Adquisición de bienes consignada en escritura pública"},
      {"12", "Adquisición de otros bienes, no consignada en escritura pública"},
      {"13", "Otros retiros de AFORE"},
      {"14", "Dividendos o utilidades distribuidas"},
      {"15", "Remanente distribuible"},
      {"16", "Intereses"},
      {"17", "Arrendamiento en fideicomiso"},
      {"18", "Pagos realizados a favor de residentes en el extranjero"},
      {"19", "Enajenación de acciones u operaciones en bolsa de valores"},
      {"20", "Obtención de premios"},
      {"21", "Fideicomisos que no realizan actividades empresariales"},
      {"22", "Planes personales de retiro"},
      {"23", "Intereses reales deducibles por créditos hipotecarios"},
      {"24", "Operaciones Financieras Derivadas de Capital"},
      {"25", "Otro tipo de retenciones"}};
  return keys;
}

// These codes overlap with RetentionKeys, so a lookup needs the right list: "01" is "Proviene de
// CUFIN" here and "Servicios profesionales" there.
const std::vector<web::ListItem>& DividendTypes() {
  static const std::vector<web::ListItem> types{{"01", "Proviene de CUFIN"},
                                                {"02", "No proviene de CUFIN"},
                                                {"03", "Reembolso o reducción de capital"},
                                                {"04", "Liquidación de la persona moral"},
                                                {"05", "CUFINRE"},
                                                {"06", "Proviene de CUFIN al 31 de diciembre 2013"}};
  return types;
}

// An unknown code gives an empty text, not an error.
std::string TextOfCode(const std::vector<web::ListItem>& items, const std::string& code) {
  for (const auto& i : items)
    if (i.Value == code) return i.Text;
  return {};
}

std::vector<web::ListItem> FiscalYears(int currentYear) {
  std::vector<web::ListItem> out;
  // The current year is included. A year before kFirstFiscalYear gives an empty list.
  for (int y = kFirstFiscalYear; y <= currentYear; ++y) out.emplace_back(std::to_string(y), std::to_string(y));
  return out;
}

// Same years as FiscalYears, newest first.
std::vector<web::ListItem> ReportYears(int currentYear) {
  std::vector<web::ListItem> out;
  for (int y = currentYear; y >= kFirstFiscalYear; --y) out.emplace_back(std::to_string(y), std::to_string(y));
  return out;
}

// Strictly less: one below the limit still admits another, the limit itself does not.
bool ContributionAllowed(int stored) { return stored < kMaxRetirementContributions; }

}  // namespace kvr::einvoice
