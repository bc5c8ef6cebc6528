/*
 * Defines the catalogue descriptor that gives the company's certificate list its table, scope,
 * caption, columns and order.
 */
#include "cfdi/forms/formCertificatesQuery.h"

namespace kvr {

const TKVRCatalogueDescriptor kCertificatesCatalogue{
    "certificates",
    TKVRCatalogueScope::Company,
    "Certificados",
    {{"Number", "Number"}, {"Type", "Type", 100}, {"ValidFrom", "ValidFrom"}, {"ValidTo", "ValidTo"}},
    "Number",
    "*orderby*"};

}  // namespace kvr
