// The reference lists of electronic invoicing: the company's black list of
// issuers, the tax authority's black list (global, written by super users
// only) and the fuel white list of concept texts (every company's rows).
#pragma once

#include <string>

#include "core/forms/KVRCatalogue.h"

namespace kvr {

extern const TKVRCatalogueDescriptor kBlackListCatalogue;
extern const TKVRCatalogueDescriptor kSatListaNegraCatalogue;
extern const TKVRCatalogueDescriptor kWhiteListCatalogue;

class TfrmBlackListEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmBlackListEdit(web::TIWApplication& app) : TfrmCatalogueEdit(app, "frmBlackListEdit", kBlackListCatalogue) {}
  std::string ClassName() const override { return "TfrmBlackListEdit"; }
};

// A row without its date is not on the list yet: it is not shown.
class TfrmBlackListQuery : public TfrmCatalogueQueryOf<TfrmBlackListEdit> {
 public:
  explicit TfrmBlackListQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmBlackListQuery"; }
};

class TfrmSatListaNegraEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmSatListaNegraEdit(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmSatListaNegraEdit"; }
};

// Shared by every tenant: listed to all, added to by super users only.
class TfrmListaNegraQuery : public TfrmCatalogueQueryOf<TfrmSatListaNegraEdit> {
 public:
  explicit TfrmListaNegraQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmListaNegraQuery"; }

 protected:
  void IWAppFormRender() override;
};

class TfrmElectronicInvoiceWhiteListEdit : public TfrmCatalogueEdit {
 public:
  explicit TfrmElectronicInvoiceWhiteListEdit(web::TIWApplication& app)
      : TfrmCatalogueEdit(app, "frmElectronicInvoiceWhiteListEdit", kWhiteListCatalogue) {}
  std::string ClassName() const override { return "TfrmElectronicInvoiceWhiteListEdit"; }
};

class TfrmElectronicInvoiceWhiteListQuery : public TfrmCatalogueQueryOf<TfrmElectronicInvoiceWhiteListEdit> {
 public:
  explicit TfrmElectronicInvoiceWhiteListQuery(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmElectronicInvoiceWhiteListQuery"; }
};

}  // namespace kvr
