// The fixed-asset register: one asset of the company with its accounting and
// tax depreciation schedules. Each schedule is generated from the asset's
// parameters with one button and then adjusted line by line (add, change
// date, period and amount in the detail, remove); after every change the
// running columns are recomputed from the depreciable value and only the
// lines that changed are written back. Lines of Status 10 or more are
// locked: kept through a regeneration, never removed or edited here.
#pragma once

#include <string>
#include <vector>

#include "masterdata/KVRDepreciation.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

class TKVRUserSession;

extern const TKVRMasterDataPair kFixedAssetsItemsPair;

// One schedule of an asset as stored in fixed_assets_depreciation_amortization.
struct TKVRDepreciationSchedule {
  std::string AssetId;
  std::string Company;
  std::string Method;  // "LR"
  bool Accounting = true;
  double Value = 0;  // the depreciable value
  // The schedule's type: the method followed by "A" or "T".
  std::string Type() const { return Method + (Accounting ? "A" : "T"); }
};

// The stored lines of a schedule in its recompute order (accounting: by
// date, lines without one first, then by line; tax: by line).
std::string ReadStoredDepreciation(TKVRUserSession& s, const TKVRDepreciationSchedule& schedule,
                                   std::vector<TKVRDepreciationLine>& lines);
// Reads, recomputes and writes back the lines that changed; `written`
// counts them. Status text "OK" or the error.
std::string RecomputeStoredDepreciation(TKVRUserSession& s,
                                        const TKVRDepreciationSchedule& schedule,
                                        size_t* written = nullptr);
// Replaces the schedule's lines below Status 10 by `fresh` (each with its
// id) and recomputes them together with the locked ones, in one
// transaction: on any failure the old schedule stays.
std::string ReplaceStoredDepreciation(TKVRUserSession& s, const TKVRDepreciationSchedule& schedule,
                                      const std::vector<TKVRDepreciationLine>& fresh);

class TfrmFixedAssetsItemsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmFixedAssetsItemsEdit(web::TIWApplication& app);
  ~TfrmFixedAssetsItemsEdit() override;

  TKVRQuery datasetDepreciationAccounting{"datasetDepreciationAccounting"};
  TDataSource dsDepreciationAccounting{"dsDepreciationAccounting"};
  TKVRQuery datasetDepreciationTax{"datasetDepreciationTax"};
  TDataSource dsDepreciationTax{"dsDepreciationTax"};
  TKVRMemTable datasetAccountingEdit{"datasetAccountingEdit"};
  TDataSource dsAccountingEdit{"dsAccountingEdit"};
  TKVRMemTable datasetTaxEdit{"datasetTaxEdit"};
  TDataSource dsTaxEdit{"dsTaxEdit"};
  // The assets whose parent is this one.
  TKVRQuery datasetFixedAssetLinked{"datasetFixedAssetLinked"};
  TDataSource dsFixedAssetLinked{"dsFixedAssetLinked"};
  TKVRDatasetRowSource linkedRows{datasetFixedAssetLinked, "Id"};

  // ---- the schedules
  // Generate from the asset's current values (unsaved edits included);
  // a refusal is shown and nothing is deleted.
  void DepreciationAccountingCalc();
  void DepreciationTaxCalc();
  // Recompute the schedule, write back what changed and show it.
  void FillAccountingDataset();
  void FillTaxDataset();
  // A line without date, period or amount, numbered after the others.
  void DepreciationAccountingAdd();
  void DepreciationTaxAdd();
  // The grid's current line into the detail.
  void FillAccountingEdit();
  void FillTaxEdit();
  // The labels of the ledger account and the parent asset.
  void FillLabels();

 protected:
  void FirstRender() override;
  void tabsPagerJQTabOptionsSelect();
  void tabAccountingDepreciationTableJQTabOptionsSelect();
  void tabTaxDepreciationTableJQTabOptionsSelect();
  void btnCalcAccountingJQButtonOptionsClick();
  void btnCalcTaxJQButtonOptionsClick();
  void btnInsertDepreciationAccountingJQButtonOptionsClick();
  void btnInsertDepreciationTaxJQButtonOptionsClick();
  void btnEditJQButtonOptionsClick();
  void btnEditDepreciationTaxJQButtonOptionsClick();
  void btnDeleteItemsJQButtonOptionsClick();
  void btnDeleteDepreciationTaxJQButtonOptionsClick();
  void datasetDepreciationAccountingAfterDelete();
  void datasetDepreciationTaxAfterDelete();

 private:
  // One schedule's controls and working tables.
  struct TScheduleView;
  TKVRDepreciationSchedule ScheduleOf(const TScheduleView& v) const;
  void Calc(TScheduleView& v);
  void Fill(TScheduleView& v);
  void AddLine(TScheduleView& v);
  void FillEdit(TScheduleView& v);
  void EditLine(TScheduleView& v);
  void RemoveLine(TScheduleView& v);
  void SubTabSelect(TScheduleView& v);
  void WriteBack(TScheduleView& v);
  void ShowSubTab(TScheduleView& v, bool detail);
  void ShowMainTab(web::Component& page);
  void OpenLinked();
  bool LinesWritable() const;
  std::unique_ptr<TScheduleView> FAccounting, FTax;
};

using TfrmFixedAssetsItemsQuery =
    TfrmMasterDataQueryOf<kFixedAssetsItemsPair, TfrmFixedAssetsItemsEdit>;

}  // namespace kvr
