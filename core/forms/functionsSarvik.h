// Shared business helpers that forms of many subsystems call: rights
// letters, grid icons, the ledger-auxiliary mirror and the grid export. The
// CFDI helpers of the same family stand with the CFDI model
// (cfdi/data/functionsSarvikCfdi.h), so the forms never compile it.
#pragma once

#include <string>

#include "core/data/KVR.Database0.h"

namespace kvr {

class TDataSet;
class TKVRUserSession;
namespace web {
class TIWGrid;
}

// The rights letters of a user on a form, in the order A E I D F V C R X 0 1
// 5 6, then "*" when one of the user's administrator groups holds the
// company. Empty UserId or CompanyId take the session's. A failed read gives
// no letters.
std::string UserSecurityPrivilages(TKVRUserSession& Session, const std::string& FormName,
                                   const std::string& UserId = "",
                                   const std::string& CompanyId = "");
std::string UserSecurityPrivilages(TKVRDatabase0& Session, const std::string& FormName,
                                   const std::string& UserId = "",
                                   const std::string& CompanyId = "");

// The grid icon file of a document status; empty for a status without one.
std::string GetGridStatusIcon(int Status);
// The icon of a status as a column holds it: a text that is no whole number
// gets status 0's.
std::string GetGridStatusIconOfText(const std::string& Status);
// The same as a grid column's image (the grid draws from files/ itself).
std::string GridStatusImage(const std::string& Status);

// Inserts or updates the ledger-auxiliary row of a catalogue record (same
// Id). A failed post raises.
void Update_gl_auxiliaries(TKVRUserSession& Session, const std::string& Id,
                           const std::string& Company, const std::string& Type,
                           const std::string& Auxiliary, const std::string& Description);
void Update_gl_auxiliaries(TKVRDatabase0& Session, const std::string& Id,
                           const std::string& Company, const std::string& Type,
                           const std::string& Auxiliary, const std::string& Description);

// Whether `entity` is one of a setting's list of entity ids (separated by
// commas, semicolons or blanks): the tenants server.ini names for a
// behaviour of their own.
bool EntityListed(const std::string& list, const std::string& entity);

// Writes the rows of a grid's dataset to an xlsx file: the two titles (each
// only when not empty) and "Fecha: " + today in the first rows, then the
// grid's column captions and one row per record with typed values (blobs
// left empty). A dataset without rows writes nothing; a column whose field
// the dataset lacks, or a failed save, raises.
void ExportGridToExcel(const web::TIWGrid& Grid, TDataSet& DataSet, const std::string& FileName,
                       const std::string& Title1, const std::string& Title2);

}  // namespace kvr
