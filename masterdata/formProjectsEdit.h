// One project: its data and owners, its tasks, the activities logged on
// them (unapproved again, or sent as lines into a sales shipment "SS"),
// user fields and group codes "Proj01".."Proj10". New projects of the
// numbering tenants take the company's next number as description.
#pragma once

#include <string>
#include <vector>

#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

namespace web {
class TIWGrid;
class TIWTabs;
}  // namespace web

extern const TKVRMasterDataPair kProjectsPair;

// The leading integer of a text ("12-A" 12, "-3" -3, "A" and "" 0).
long long LeadingInteger(const std::string& text);
// The number a new project takes from the company's prefix and counter
// texts: "P-CCCC" (the counter's last four digits) and the next counter,
// or false when the prefix is not above 0 or the counter is negative.
bool ProjectNumber(const std::string& prefix, const std::string& counter, std::string& number,
                   std::string& nextCounter);

class TfrmProjectsEdit : public TfrmMasterDataEdit {
 public:
  explicit TfrmProjectsEdit(web::TIWApplication& app);

  // Extra datasets 1 (tasks), 2 (activities) and 3 (statuses); 0 holds
  // the group codes.
  TKVRQuery datasetTasks{"datasetTasks"};
  TDataSource dsTasks{"dsTasks"};
  TKVRDatasetRowSource taskRows{datasetTasks, "Id"};
  TKVRQuery datasetActivities{"datasetActivities"};
  TDataSource dsActivities{"dsActivities"};
  TKVRDatasetRowSource activityRows{datasetActivities, "Id"};
  TKVRQuery datasetStatus{"datasetStatus"};
  TDataSource dsStatus{"dsStatus"};

  web::TIWTabs& tabsTasks;
  web::TIWGrid& gridTasks;
  web::TIWGrid& gridActivities;
  web::TIWEdit& ediSSNumber;
  web::TIWButton& btnInsertItems;
  web::TIWButton& btnDeleteItems;
  web::TIWButton& btnEdit;
  web::TIWButton& btnClone;
  web::TIWButton& btnEditActivity;
  web::TIWButton& btnActivitiesUnApprove;
  web::TIWButton& btnInvoiceIt;
  web::TIWMessageBox& IWCGJQShowMessageDeleteTask;

  void IWAppFormRender() override;

  // Handlers (public so that the tests and the browser reach the same code).
  void btnInsertItemsJQButtonOptionsClick();
  void btnDeleteItemsJQButtonOptionsClick();
  void btnEditJQButtonOptionsClick();
  void btnCloneJQButtonOptionsClick();
  void tabsTasksJQTabOptionsSelect();
  void btnEditActivityJQButtonOptionsClick();
  void btnActivitiesUnApproveJQButtonOptionsClick();
  void btnInvoiceItJQButtonOptionsClick();
  void gridActivitiesProviderSearchSQL(const web::GridQuery& q);

 protected:
  void FirstRender() override;
  void KVRFormEditAfterInsert();
  void IWCGJQShowMessageDeleteJQShowMessageOptionsConfirm() override;
  void IWCGJQShowMessageCloneJQShowMessageOptionsConfirm() override;

 private:
  // The company's next project number, advanced under a lock of its row;
  // empty when the company does not number (prefix 0, negative counter).
  std::string TakeProjectNumber();
  std::string ProjectGuard();
  void CopyTasks(const std::string& fromProject, const std::string& toProject);
  void ReloadTasks(const std::string& select = {});
  void ReloadActivities();
  bool LocateActivity(const std::string& id);
  void ApplyDescriptionLock();
  void ApplyTaskEditing();
  std::vector<web::TIWEdit*> FTaskEdits;
  int FTaskPage = 0;  // the task sub-page shown last
  bool FRefreshActivities = false;
  std::string FActivitySearch;
  TKVRSQLParams FActivitySearchValues;
};

}  // namespace kvr
