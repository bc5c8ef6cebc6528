// The ledger's lists around an outside accounting system and the journal
// templates: the lines that system exported (gl_journals_import_detail,
// only read here, except the CFDI columns the customer's editor fills),
// its posting keys, and the journal configurations the real-estate module
// reads by id.
#pragma once

#include <string>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kPostingKeysCatalogue;
extern const TKVRCatalogueDescriptor kJournalsConfigCatalogue;

class TfrmPostingKeyEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmPostingKeyEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmPostingKeyEdit", kPostingKeysCatalogue) {}
  std::string ClassName() const override { return "TfrmPostingKeyEdit"; }
};

class TfrmPostingKeysQuery : public TfrmCatalogueQueryOf<TfrmPostingKeyEdit> {
 public:
  explicit TfrmPostingKeysQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmPostingKeysQuery"; }
};

class TfrmJournalsConfigEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmJournalsConfigEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmJournalsConfigEdit"; }
};

class TfrmJournalsConfigQuery : public TfrmCatalogueQueryOf<TfrmJournalsConfigEdit> {
 public:
  explicit TfrmJournalsConfigQuery(web::TIWApplication& app)
      : TfrmCatalogueQueryOf(app, "frmJournalsConfigQuery", kJournalsConfigCatalogue) {}
  std::string ClassName() const override { return "TfrmJournalsConfigQuery"; }
};

// The outside system's lines, in its own order; a row opens in the
// customer's editor when the session's company is the configured customer
// (the DulveEntityId setting), else in the plain viewer.
class TfrmExternalJournalsImportDetailQuery : public TfrmTemplateQuery3 {
 public:
  explicit TfrmExternalJournalsImportDetailQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmExternalJournalsImportDetailQuery"; }
  // The editor class a row opens in for this session.
  std::string EditorClass() const;

 protected:
  void KVRFormQueryBeforeShowEditForm() override;
};

// What both line editors show: the line, its local amounts, the first
// foreign currency and the day's exchange fluctuation.
class TfrmExternalJournalLineEdit : public TfrmTemplateEdit3 {
 public:
  TfrmExternalJournalLineEdit(web::TIWApplication& app, std::string name);
  std::string ClassName() const override { return "TfrmExternalJournalLineEdit"; }

 protected:
  web::TIWTabPage& tabTransaction;
  web::TIWTabPage& tabFluctuation;
};

class TfrmExternalJournalsImportDetailEdit : public TfrmExternalJournalLineEdit {
 public:
  explicit TfrmExternalJournalsImportDetailEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmExternalJournalsImportDetailEdit"; }
};

// The customer's editor: its extra columns, and a CFDI of the register
// chosen for the line (selectUUID), whose values FillUUID copies.
class Tfrmaddon_dulve_formExternalJournalsImportDetailEdit : public TfrmExternalJournalLineEdit {
 public:
  explicit Tfrmaddon_dulve_formExternalJournalsImportDetailEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "Tfrmaddon_dulve_formExternalJournalsImportDetailEdit"; }

  TKVRIWButtonListSelect& selectUUID;
  // The chosen CFDI's UUID, other party's RFC, total, currency and rate
  // into the line (all cleared when none or more than one is found), saved:
  // "OK" or why nothing changed.
  std::string FillUUID();

 private:
  TKVRIWButtonListSelect& MakeCustomerGroups();
};

}  // namespace kvr
