// The project tasks of the company, to pick an activity's task: first the
// projects ("Filtra Tareas" narrows the tasks to the chosen one), then the
// tasks. One search serves both grids.
#pragma once

#include "core/foundation/KVRTextStore.h"
#include "core/forms/KVRDataControls.h"
#include "masterdata/KVRMasterDataKit.h"

namespace kvr {

namespace web {
class TIWGrid;
}

extern const TKVRMasterDataPair kProjectsTasksPair;

class TfrmProjectsTasksQuery : public TfrmMasterDataQueryOf<kProjectsTasksPair> {
 public:
  explicit TfrmProjectsTasksQuery(web::TIWApplication& app);
  void IWAppFormRender() override;

  TKVRQuery datasetProjects{"datasetProjects"};
  TKVRDatasetRowSource projectRows{datasetProjects, "Id"};
  // The project list's statement; "*filterextra*" takes the search.
  TKVRTextStore sqlProjects{"sqlProjects"};
  web::TIWTabPage& tabProjects;
  web::TIWGrid& gridProjects;
  web::TIWButton& btnFilterProject;

  void btnFilterProjectJQButtonOptionsClick();

 protected:
  void gridDataQueryProviderSearchSQL(const web::GridQuery& q) override;

 private:
  void OpenProjects(const web::GridQuery& q);
};

}  // namespace kvr
