// The general ledger's small pairs: the open periods a journal's approval
// checks, the journal batches (numbered from next_numbers.GL_Batch; a
// batch's year and month are its journals' period) and the auxiliaries of
// the journal lines (gl_auxiliaries, kinds 1 to 7 mirrored from the
// catalogues, kind 0 entered here).
#pragma once

#include <cstdint>
#include <string>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

class TKVRUserSession;

extern const TKVRCatalogueDescriptor kGLOpenPeriodsCatalogue;
extern const TKVRCatalogueDescriptor kGLBatchesCatalogue;
extern const TKVRCatalogueDescriptor kGLAuxiliariesCatalogue;

// The company's next batch number (the numbering step over GL_Batch).
std::string NextGLBatchNumber(TKVRUserSession& s, const std::string& company, std::int64_t& number);

// The year list of a period form: next year down to 2005, as today is.
void OfferGLYears(TfrmCatalogueEdit& form);

class TfrmGLOpenPeriodsEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmGLOpenPeriodsEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLOpenPeriodsEdit"; }
};

class TfrmGLOpenPeriodsQuery : public TfrmCatalogueQueryOf<TfrmGLOpenPeriodsEdit> {
 public:
  explicit TfrmGLOpenPeriodsQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLOpenPeriodsQuery"; }
};

class TfrmGLBatchesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmGLBatchesEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLBatchesEdit"; }

 protected:
  virtual void KVRFormEditAfterInsert();
};

class TfrmGLBatchesQuery : public TfrmCatalogueQueryOf<TfrmGLBatchesEdit> {
 public:
  explicit TfrmGLBatchesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLBatchesQuery"; }
};

class TfrmGLAuxiliariesEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmGLAuxiliariesEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmGLAuxiliariesEdit", kGLAuxiliariesCatalogue) {}
  std::string ClassName() const override { return "TfrmGLAuxiliariesEdit"; }
};

class TfrmGLAuxiliariesQuery : public TfrmCatalogueQueryOf<TfrmGLAuxiliariesEdit> {
 public:
  explicit TfrmGLAuxiliariesQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmGLAuxiliariesQuery"; }
};

}  // namespace kvr
