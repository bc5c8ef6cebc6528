// The sales and purchase documents' one entry point: the document list for
// the nine menu keys "frmPurchasesSalesQuerySQ" .. "frmPurchasesSalesQueryPC"
// and the document editor, by class name.
#pragma once

namespace kvr {

void RegisterDocumentsForms();

}  // namespace kvr
