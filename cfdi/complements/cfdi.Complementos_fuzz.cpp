// Fuzz target over the original strings: the whole receipt's string, the
// stamp's strings and the clean-ups on arbitrary text; the one-pass
// clean-ups must give what their steps one after another give, and the
// stamp's strings off the text what they give on the loaded receipt (any
// difference stops the run).
#include <cstddef>
#include <cstdint>
#include <string>

#include "cfdi/complements/cfdi.OriginalStringReference.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalCFDI22.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/model/cfdi.Main.h"

using namespace kvr::cfdi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetCfdiLogHandler([](std::string_view) {});
  SetCadenaOriginalLogHandler([](std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (CleanCadenaOriginal(text) != reference::Clean(text)) __builtin_trap();
  if (NormalizeOriginalString(text) != reference::Normalize(text)) __builtin_trap();
  TCfdi32 l32;
  if (l32.LoadFromString(text)) {
    const std::string before = l32.CFDPriv->XML();
    (void)GetCadenaOriginalCFDI22(l32.CFDPriv);
    // The string reads the receipt without changing it.
    if (l32.CFDPriv->XML() != before) __builtin_trap();
    // The string off the text is the loaded receipt's.
    if (CadenaOriginalTFD10OfText(text) != CadenaOriginalTFD10(l32.CFDPriv)) __builtin_trap();
  }
  TCfdi22 l22;
  if (l22.LoadFromString(text)) (void)GetCadenaOriginalCFDI22(l22.CFDPriv);
  TCfdi33 l33;
  if (l33.LoadFromString(text) &&
      CadenaOriginalTFD11OfText(text) != CadenaOriginalTFD11(l33.CFDPriv))
    __builtin_trap();
  return 0;
}
