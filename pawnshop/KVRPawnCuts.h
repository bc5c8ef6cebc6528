// The business events of a branch's cash cuts, each in one transaction
// that locks the rows it counts on before it reads them (on SQLite the
// transaction takes the write lock at once):
//
//   the branch row    EnsurePawnBranch: a business unit's pawn row, made
//                     with the unit's Id, Company and Name when missing;
//   the master box    EnsurePawnMasterCut: the branch's cut number 0
//                     (status 8), made when missing;
//   an opening        OpenPawnCut: under the lock of the branch row, the
//                     user's open cuts of the branch checked, the master box
//                     made when missing, the next number of the branch's
//                     counter taken and the cut written, or nothing;
//   a closing         ClosePawnCut: the stored status checked, status 10 and
//                     the closing moment written;
//   a transfer        TransferPawnCash: the cuts it touches locked, checked
//                     again (open cuts of the branch, its master box) and
//                     written with their row of the master box, or nothing;
//   a folio           NextPawnCutFolio: a cut's next movement folio.
//
// Statuses: "OK"; a refusal in the system's words (nothing written); or a
// text beginning "Error" (the database failed; nothing written either).
#pragma once

#include <cstdint>
#include <string>

#include "pawnshop/KVRPawnCash.h"

namespace kvr {

class TDataSet;
class TKVRUserSession;

// Cut statuses.
inline constexpr int kPawnCutOpen = 0;
inline constexpr int kPawnCutMasterBox = 8;
inline constexpr int kPawnCutClosed = 10;

inline constexpr const char* kPawnCutOpenAlready =
    "Ya existe una caja aperturada con el numero de corte ";
inline constexpr const char* kPawnCutNotClosed = "No se ha cerrado la caja con el numero de corte ";

// The amounts of a cut's row (a dataset's current record).
TKVRPawnCutAmounts PawnCutAmountsOf(const TDataSet& cut);

std::string EnsurePawnBranch(TKVRUserSession& s, const std::string& branch);
std::string EnsurePawnMasterCut(TKVRUserSession& s, const std::string& branch,
                                const TKVRDateTime& when, std::string& masterCutId);

struct TKVRPawnCutOpening {
  std::string Refusal;  // the alert when nothing was opened
  std::string CutId;
  std::int64_t Numcorte = 0;
};
// The cut of `userId` at `branch` for the working date `when`: Fecha is its
// day, Apertura the moment itself. "OK" with either Refusal or the new cut.
std::string OpenPawnCut(TKVRUserSession& s, const std::string& branch, const std::string& userId,
                        const TKVRDateTime& when, TKVRPawnCutOpening& out);

// "OK" with `closed` telling whether the cut was closed now (a cut that is
// no longer at 0, 1, 7 or 9 stays as it is).
std::string ClosePawnCut(TKVRUserSession& s, const std::string& cutId, bool& closed);

// The stored copy of a cut's final fund, written when it differs.
std::string StorePawnCutFinalFund(TKVRUserSession& s, const std::string& cutId,
                                  TKVRMoney4 finalFund);

struct TKVRPawnTransfer {
  TKVRPawnTransferKind Kind = TKVRPawnTransferKind::FondeoCajas;
  std::string Branch;       // the branch of every cut involved
  std::string MasterCutId;  // its master box (the first and third kinds)
  std::string FromCutId;    // the origin of "Caja - Caja"
  std::string ToCutId;      // the destination of the first two kinds
  std::string AmountText;   // as typed
  std::string Reference;
  TKVRDateTime When;  // the working date-time
};
std::string TransferPawnCash(TKVRUserSession& s, const TKVRPawnTransfer& t);

std::string NextPawnCutFolio(TKVRUserSession& s, const std::string& cutId, std::int64_t& folio);

}  // namespace kvr
