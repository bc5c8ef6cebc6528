// The fonts the PDF export draws with, found once per process.
#pragma once

namespace kvr::report {

// Sets fontconfig up, before the first text is measured, with the system's
// font folders read from fontconfig's own caches (the printouts' fonts,
// Carlito for Calibri, Liberation for Arial, Times and Courier, and DejaVu,
// first) and no more: without the parse of every configuration file that
// fontconfig's own start-up does. A template's families reach their fonts
// through PdfFontFamily; generic names go to DejaVu. Where fontconfig is
// told of a configuration of its own (FONTCONFIG_FILE, FONTCONFIG_PATH) or
// the small one does not load, fontconfig's own start-up stays. Safe to call
// from any thread, any number of times.
void UseReportFonts();

}  // namespace kvr::report
