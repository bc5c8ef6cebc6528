#include "core/report/ReportFonts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <mutex>

namespace kvr::report {
namespace {

// The folders Debian's font packages fill (the printouts' own first), the
// caches fc-cache writes there, and the generic families as the printouts
// mean them.
constexpr const char kConfig[] = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/crosextra</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)";

void SetUp() {
  if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return;
  FcConfig* config = FcConfigCreate();
  if (!config) return;
  if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue) &&
      FcConfigBuildFonts(config)) {
    // A configuration without the printouts' fonts keeps fontconfig's own.
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("Carlito"));
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* found = p && family ? FcFontList(config, p, family) : nullptr;
    if (found && found->nfont > 0) FcConfigSetCurrent(config);
    if (found) FcFontSetDestroy(found);
    if (family) FcObjectSetDestroy(family);
    if (p) FcPatternDestroy(p);
  }
  FcConfigDestroy(config);  // the current configuration holds its own reference
}

}  // namespace

void UseReportFonts() {
  static std::once_flag once;
  std::call_once(once, SetUp);
}

}  // namespace kvr::report
