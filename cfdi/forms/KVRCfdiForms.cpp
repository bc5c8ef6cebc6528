#include "cfdi/forms/KVRCfdiForms.h"

#include "cfdi/forms/formCertificatesQuery.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/forms/formMainMenu.h"

namespace kvr {

void RegisterCfdiForms() {
  // The menu row "frmCertificatesQuery" sets no fixed field, filter or
  // security name of its own.
  RegisterMenuList<TfrmCertificatesQuery>("TfrmCertificatesQuery");
  // The electronic-invoice form's "Generar" opens the buyer addenda capture.
  RegisterAddendasForm();
}

}  // namespace kvr
