// The one process-wide QR picture object: draws the CFDI 3.2 form of the QR
// code into a shared 200 x 200 bitmap. Every use goes through Acquire(), which
// holds the process-wide lock from the drawing to the end of the read of BMP.
#pragma once

#include <mutex>
#include <string>

#include "cfdi/print/qrcode/QRCode.h"
#include "cfdi/print/qrcode/QRRaster.h"

class TCodigoDeBarras {
 public:
  TCodigoDeBarras();

  TRasterBitmap BMP;  // 200 x 200, the picture of the last call
  TQRCode QRCode;     // margin 0, other settings default

  void QRCodeBMP(const std::string& RFCEmisor, const std::string& RFCReceptor, const std::string& Total,
                 const std::string& UUID);

  // Exclusive use of the process-wide instance while it lives.
  class Access {
   public:
    TCodigoDeBarras* operator->() const { return obj_; }
    TCodigoDeBarras& operator*() const { return *obj_; }

   private:
    friend class TCodigoDeBarras;
    Access(std::mutex& m, TCodigoDeBarras& o) : lock_(m), obj_(&o) {}
    std::unique_lock<std::mutex> lock_;
    TCodigoDeBarras* obj_;
  };
  static Access Acquire();
};
