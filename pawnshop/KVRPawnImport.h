// The legacy imports of the processes form: the former pawn system's terms,
// classification trees, price catalogues, contracts, due dates and pledge
// lines copied into the pawn tables. The settings file "Pelu.ini" of the
// configuration folder names the legacy database (its password also
// scrambled, as in db.ini) and holds each import's one SELECT, run as
// written. Each import is one transaction: a row it cannot take refuses the
// whole import, named by section, source row and column, and nothing stays.
#pragma once

#include <string>
#include <vector>

namespace kvr {

class TKVRUserSession;

enum class TPawnImport {
  Plazos,
  Clientes,
  Oro,
  Relojes,
  Autos,
  Plata,
  Varios,
  ContratosMaster,
  Vencimientos,
  ContratosDetail,
  KilatajeOro,
  LeyPlata
};

struct TPawnImportButton {
  TPawnImport Kind;
  const char* Name;
  const char* Caption;
  const char* Section;
};

// The buttons in the order they stand on the form.
const std::vector<TPawnImportButton>& PawnImportButtons();

// A miscellaneous leaf's code as its record id: the first six characters as
// a decimal number written in upper-case hexadecimal (0 when they are not
// one), then characters 7 to 12.
std::string PawnMiscCodeToId(const std::string& code);

// True for one SELECT statement (a trailing ";" allowed), nothing after it.
bool IsSinglePawnSelect(const std::string& sql);

struct TPawnImportResult {
  bool Ok = false;
  int Rows = 0;       // rows written
  std::string Text;   // the alert, or what was written
};

// Runs one import for the session's company. `configDir` is the folder of
// server.ini (with its trailing slash).
TPawnImportResult RunPawnImport(TKVRUserSession& s, const std::string& configDir,
                                TPawnImport kind);

}  // namespace kvr
