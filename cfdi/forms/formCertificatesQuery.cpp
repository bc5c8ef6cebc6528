#include "cfdi/forms/formCertificatesQuery.h"

#include "core/forms/formMainMenu.h"

namespace kvr {

const TKVRCatalogueDescriptor kCertificatesCatalogue{
    "certificates",
    TKVRCatalogueScope::Company,
    "Certificados",
    {{"Number", "Number"}, {"Type", "Type", 100}, {"ValidFrom", "ValidFrom"}, {"ValidTo", "ValidTo"}},
    "Number",
    "*orderby*"};

// The menu row sets no fixed field, filter or security name of its own.
void RegisterCertificatesForms() { RegisterMenuList<TfrmCertificatesQuery>("TfrmCertificatesQuery"); }

}  // namespace kvr
