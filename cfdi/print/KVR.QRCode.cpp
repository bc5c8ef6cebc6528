/*
 * Sets up the single QR picture object and its lock, redraws its bitmap from a receipt's two RFCs,
 * total and UUID, and hands object and lock out together.
 */
#include "cfdi/print/KVR.QRCode.h"

#include "cfdi/print/CfdiQRContent.h"

namespace {
std::mutex gCodigoDeBarrasMutex;
// Made at program start, before any request is served.
TCodigoDeBarras gCodigoDeBarras;
}  // namespace

TCodigoDeBarras::TCodigoDeBarras() : BMP(200, 200) { QRCode.marginPixels = 0; }

void TCodigoDeBarras::QRCodeBMP(const std::string& RFCEmisor, const std::string& RFCReceptor,
                                const std::string& Total, const std::string& UUID) {
  QRCode.code = CfdiQRText32(RFCEmisor, RFCReceptor, Total, UUID);
  PaintCfdiQRPicture(QRCode, BMP);
}

// Blocks while another Access lives. A thread that still holds one must not call this again, as
// std::mutex is not recursive.
TCodigoDeBarras::Access TCodigoDeBarras::Acquire() { return Access(gCodigoDeBarrasMutex, gCodigoDeBarras); }
