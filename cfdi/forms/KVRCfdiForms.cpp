#include "cfdi/forms/KVRCfdiForms.h"

#include "cfdi/forms/formCertificatesQuery.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

void RegisterCfdiForms() {
  // The menu row "frmCertificatesQuery" sets no fixed field, filter or
  // security name of its own.
  RegisterMenuList<TfrmCertificatesQuery>("TfrmCertificatesQuery");
}

}  // namespace kvr
