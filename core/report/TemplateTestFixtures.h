// The invoice-like template and data the template and PDF tests share (header only).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "core/report/TemplateReport.h"
#include "core/report/Workbook.h"

namespace kvr::report::fixtures {

// An inch is 914400 EMU, so 1.5 in gives 1371600 and the 0.5 in below gives 457200.
constexpr int64_t kLogoWidthEmu = 1371600;  // 1.5 in
constexpr int64_t kLogoHeightEmu = 457200;  // 0.5 in

// A 24-bit bitmap, all black: dark pixels mark where the picture landed.
inline std::vector<uint8_t> BlackBmp(int w, int h) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and give 16, while 40
  // pixels take exactly 120.
  int stride = (w * 3 + 3) / 4 * 4;
  // The 54 bytes are the 14-byte file header plus the 40-byte info header. Zero fill makes the
  // pixels black and leaves the header fields not set below at zero, which for compression means
  // none.
  uint32_t size = uint32_t(54 + stride * h);
  std::vector<uint8_t> b(size, 0);
  // Writes the low byte first, as BMP requires, whatever the host's byte order.
  auto put32 = [&](size_t o, uint32_t v) { for (int i = 0; i < 4; ++i) b[o + size_t(i)] = uint8_t(v >> (8 * i)); };
  b[0] = 'B'; b[1] = 'M';
  put32(2, size); put32(10, 54); put32(14, 40); put32(18, uint32_t(w)); put32(22, uint32_t(h));
  b[26] = 1; b[28] = 24;
  put32(34, uint32_t(stride * h));
  return b;
}

// A JPEG of w x h pixels, all black (baseline, as cameras write them).
inline std::vector<uint8_t> BlackJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error manager must be in place before jpeg_create_compress, which can already report
  // through it. The standard one ends the process on a fatal error.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // With a null pointer and zero size, libjpeg allocates the buffer itself and grows it as needed;
  // the caller then owns it.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that has to be set first.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> line(size_t(w) * 3, 0);
  // jpeg_write_scanlines advances next_scanline, and the same zeroed row serves for each line.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // mem and size are final only after jpeg_finish_compress has flushed the output. Destroying the
  // compressor does not release this buffer, hence the separate free.
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

// Cell indexes here count from zero, while formulas and defined names use Excel's one-based rows:
// row index 2 is row 3 in "C3*2" and "$A$3". Moving a row means changing both.
inline Workbook InvoiceTemplate() {
  Workbook wb;
  wb.AddSheet("Factura");
  Sheet& s = wb.sheets[0];
  CellStyle money;
  money.numFmtId = wb.styles.AddNumFmt("$#,##0.00");
  int m = wb.styles.AddXf(money);
  Font bold;
  bold.bold = true;
  CellStyle head;
  head.fontId = wb.styles.AddFont(bold);
  head.fillId = wb.styles.AddFill({true, 0xFFD9E1F2});
  Border b;
  b.bottom = {"thin", 0xFF000000};
  b.top = {"thin", 0xFF000000};
  head.borderId = wb.styles.AddBorder(b);
  int h = wb.styles.AddXf(head);
  CellStyle wrap;
  wrap.wrap = true;
  wrap.vAlign = VAlign::Top;
  int w = wb.styles.AddXf(wrap);

  s.SetString(0, 0, "Folio");
  s.SetString(0, 1, "<#Comprobante.folio>");
  s.SetString(0, 3, "<#Comprobante.Total>", m);
  s.SetString(0, 4, "Total: <#Comprobante.Total> MXN", m);
  const char* heads[] = {"Item", "Descripción", "Importe", "Doble", "Nota"};
  for (int c = 0; c < 5; ++c) s.SetString(1, c, heads[c], h);
  s.SetString(2, 0, "<#Lineas.Item>");
  s.SetString(2, 1, "<#Lineas.descripcion>");
  s.SetString(2, 2, "<#Lineas.importe>", m);
  s.SetFormula(2, 3, "C3*2", m);
  s.SetString(2, 4, "<#Lineas.nota>", w);
  s.merges.push_back({2, 4, 2, 5});
  s.rows[2].height = 18;
  s.SetString(3, 1, "lote <#Detalles.lote>");
  s.SetFormula(3, 2, "C3", m);
  s.SetString(5, 1, "Suma");
  // C3:C4 spans the line row and its detail row, the same two rows that __Lineas__ names.
  s.SetFormula(5, 2, "SUM(C3:C4)", m);
  s.SetString(5, 4, "<#Comprobante.folio>");
  s.merges.push_back({5, 4, 5, 5});
  Picture logo;
  logo.name = "<#Comprobante.Logo>";
  logo.format = "png";
  logo.data = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};  // placeholder, replaced by the fill
  logo.row = 6;
  logo.col = 1;
  logo.width = kLogoWidthEmu;
  logo.height = kLogoHeightEmu;
  s.pictures.push_back(logo);
  // The copy keeps the placeholder bytes, size and row; its field, Vacio, is null in InvoiceData,
  // so this picture has no image to receive.
  Picture gone = logo;
  gone.name = "<#Comprobante.Vacio>";
  gone.col = 4;
  s.pictures.push_back(gone);
  s.rows[7].height = 40;
  s.SetString(7, 0, "Tall row");
  s.SetString(8, 0, "<#Vacia.x>");
  s.SetString(9, 0, "<#Pagos.monto>");
  s.SetString(10, 0, "Fin");
  s.rowBreaks.push_back(10);
  s.colWidths[1] = 24;
  s.colWidths[4] = 14;
  s.page.footer = "&CPágina &P de &N";
  // __Detalles__ (row 4) lies inside __Lineas__ (rows 3 to 4), matching the master and detail
  // tables in InvoiceData.
  wb.names.push_back({"__Lineas__", -1, "Factura!$A$3:$F$4"});
  wb.names.push_back({"__Detalles__", -1, "Factura!$A$4:$F$4"});
  wb.names.push_back({"__Vacia__", -1, "Factura!$A$9:$F$9"});
  wb.names.push_back({"__Pagos__", -1, "Factura!$A$10:$F$10"});
  wb.names.push_back({"Total", -1, "Factura!$C$6"});
  wb.names.push_back({"_xlnm.Print_Area", 0, "Factura!$A$1:$F$11"});
  return wb;
}

inline ReportData InvoiceData() {
  ReportData d;
  // Total is 1160 while the importe values add up to 1000, so the field and the SUM cell show
  // different numbers. The logo's bytes are a BMP, although the template picture's format says
  // png.
  d.AddTable("Comprobante", {{"folio"}, {"Total", FieldType::Number}, {"Logo", FieldType::Blob}, {"Vacio", FieldType::Blob}})
      .AddRow({FieldValue::Str("A-1001"), FieldValue::Num(1160), FieldValue::Bytes(BlackBmp(40, 20)), FieldValue::Null()});
  auto& lines = d.AddTable("Lineas", {{"Item", FieldType::Number}, {"descripcion"}, {"importe", FieldType::Number}, {"nota"}});
  // The three notes differ on purpose of layout: a long text for the wrapped, merged cell, then an
  // empty string, then a null.
  lines.AddRow({FieldValue::Num(1), FieldValue::Str("Tornillo"), FieldValue::Num(100), FieldValue::Str("Acero inoxidable de alta resistencia, grado 8")});
  lines.AddRow({FieldValue::Num(2), FieldValue::Str("Tuerca"), FieldValue::Num(200), FieldValue::Str("")});
  lines.AddRow({FieldValue::Num(3), FieldValue::Str("Rondana"), FieldValue::Num(700), FieldValue::Null()});
  auto& det = d.AddTable("Detalles", {{"Item", FieldType::Number}, {"lote"}});
  det.masterTable = "Lineas";
  det.masterFields = {"Item"};
  det.detailFields = {"Item"};
  det.AddRow({FieldValue::Num(1), FieldValue::Str("L-1")});
  det.AddRow({FieldValue::Num(1), FieldValue::Str("L-2")});
  det.AddRow({FieldValue::Num(3), FieldValue::Str("L-9")});
  // Vacia has a field but no rows, whereas Pagos has no fields and is marked not open, so the
  // template's <#Pagos.monto> names a field that the table lacks.
  d.AddTable("Vacia", {{"x"}});
  d.AddTable("Pagos", {}).open = false;
  return d;
}

}  // namespace kvr::report::fixtures
