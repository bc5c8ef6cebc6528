// Shared business helpers that forms of many subsystems call.
//
// The CFDI helpers take the session's data-access object: the session runs
// its SQL through it, and a session overload can forward to these.
#pragma once

#include <memory>
#include <string>

#include "cfdi/model/cfdi.Main.h"
#include "core/KVR.Database0.h"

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
                                   const std::string& UserId = "", const std::string& CompanyId = "");
std::string UserSecurityPrivilages(TKVRDatabase0& Session, const std::string& FormName,
                                   const std::string& UserId = "", const std::string& CompanyId = "");

// The grid icon file of a document status; empty for a status without one.
std::string GetGridStatusIcon(int Status);

// Inserts or updates the ledger-auxiliary row of a catalogue record (same
// Id). A failed post raises.
void Update_gl_auxiliaries(TKVRUserSession& Session, const std::string& Id, const std::string& Company,
                           const std::string& Type, const std::string& Auxiliary,
                           const std::string& Description);
void Update_gl_auxiliaries(TKVRDatabase0& Session, const std::string& Id, const std::string& Company,
                           const std::string& Type, const std::string& Auxiliary,
                           const std::string& Description);

// "OK" when the issuer's tax id of the loaded CFDI is not on the SAT black
// list, else "RFC: se encuentra en lista negra del SAT". A failed read counts
// as no row.
std::string BlackList33(TKVRDatabase0& Session, const kvr::cfdi::TCfdi32& Cfdi);

// A new CFDI 3.3 object loaded from the XML of the electronic_invoice row Id,
// whether or not the load succeeded; the caller owns it.
std::unique_ptr<kvr::cfdi::TCfdi33> LoadCfdi33FromElectronicInvoice(TKVRDatabase0& Session,
                                                                    const std::string& Id);

// Writes the rows of a grid's dataset to an xlsx file: the two titles (each
// only when not empty) and "Fecha: " + today in the first rows, then the
// grid's column captions and one row per record with typed values (blobs
// left empty). A dataset without rows writes nothing; a column whose field
// the dataset lacks, or a failed save, raises.
void ExportGridToExcel(const web::TIWGrid& Grid, TDataSet& DataSet, const std::string& FileName,
                       const std::string& Title1, const std::string& Title2);

}  // namespace kvr
