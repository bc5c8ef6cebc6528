// Writes the printout of every reference document on the default template
// the printing entries give it (retention certificates, payroll, payments,
// CFD 2.x, CFDI 3.2 and 3.3), of the tests' own receipts (tests/fixtures/
// cfdi) and of the 1000-concept CFDI 3.3 of the printout bench, as PDF
// files of one folder, for bench/compare_printouts.py to set beside the
// pages of another build.
//
//   cfdi_print_pages OUT_DIR [REFERENCE_DIR]
//   cfdi_print_pages --one OUT_DIR
//
// With --one only the 1000-concept CFDI 3.3 is printed (workbook and PDF, as
// the printing entry writes both): the printout as a whole process, to time
// beside LibreOffice converting the same workbook as a process of its own.
//
// One file per document: its path below its folder with "/" as "__" and
// ".pdf", the tests' own with "fixtures__" ahead; "bench__1000-concepts.pdf". A document the renderer
// refuses is listed on stderr with its reason and the rest go on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CfdiPrintBenchReceipts.h"
#include "cfdi/model/cfdi.Main.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether the root element is a retention certificate's (local name Retenciones).
bool IsRetention(const std::string& xml) {
  for (std::size_t i = xml.find('<'); i != std::string::npos; i = xml.find('<', i + 1)) {
    if (i + 1 >= xml.size() || xml[i + 1] == '?' || xml[i + 1] == '!') continue;
    std::size_t e = xml.find_first_of(" \t\r\n/>", i + 1);
    std::string name = xml.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
    if (auto colon = name.find(':'); colon != std::string::npos) name = name.substr(colon + 1);
    return name == "Retenciones";
  }
  return false;
}

std::string Upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The default template the printing entries choose for a document.
std::string DefaultTemplateFor(const std::string& xml, bool retention) {
  if (retention) return "Default_Retenciones10.zip";
  std::string type;
  const std::string v = kvr::cfdi::CfdiVersionOf(xml);
  if (v == "3.3") {
    kvr::cfdi::TCfdi33 c;
    c.LoadFromString(xml);
    type = Upper(c.CFDPriv->TipoDeComprobante());
  } else {
    kvr::cfdi::TCfdi32 c;
    c.LoadFromString(xml);
    const std::string t = Upper(c.CFDPriv->tipoDeComprobante());
    type = t == "INGRESO" ? "I" : t == "EGRESO" ? "E" : t == "TRASLADO" ? "T" : t;
  }
  if (type == "N") return "Default_Nomina12.zip";
  if (type == "P") return "Default_Pagos10.zip";
  if (v == "2.0" || v == "2.2") return "Default_CFD2x.zip";
  if (v == "3.3") return "Default_CFDI33.zip";
  return "Default_CFDI32.zip";
}

template <class Renderer>
std::string Print(Renderer& r, const std::string& templ, const std::string& xml,
                  const fs::path& base) {
  r.StreamTemplate = templ;
  r.XML_Text = xml;
  r.FileName = base.string() + ".xls";
  r.FileNamePDF = base.string() + ".pdf";
  r.SetIN1Text("");
  std::string status;
  try {
    status = r.CreateXLS_File();
    if (status == "OK") r.CreatePDF_File();
  } catch (const std::exception& e) {
    status = e.what();
  }
  fs::remove(base.string() + ".xls");
  return status;
}

int PrintThousandConcepts(const fs::path& out) {
  kvr::cfdi::TCfdi2Pdf_Flexcel r;
  const std::string status =
      Print(r, kvr::bench::DefaultTemplate(KVR_CFDI_TEMPLATES, "Default_CFDI33.zip"),
            kvr::bench::ThousandConceptsReceipt(), out / "bench__1000-concepts");
  if (status != "OK") {
    std::cerr << "bench__1000-concepts: " << status << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || (std::string_view(argv[1]) == "--one" && argc < 3)) {
    std::cerr << "usage: cfdi_print_pages OUT_DIR [REFERENCE_DIR] | --one OUT_DIR\n";
    return 2;
  }
  if (std::string_view(argv[1]) == "--one") {
    fs::create_directories(argv[2]);
    return PrintThousandConcepts(argv[2]);
  }
  const fs::path out = argv[1];
  const fs::path reference =
      argc > 2 ? fs::path(argv[2]) : fs::path(KVR_SOURCE_DIR) / "tests/fixtures/cfdi-reference";
  fs::create_directories(out);
  // The tax authority's and others' samples, and the receipts written for
  // the tests (CFD 2.2 among them).
  std::vector<std::pair<fs::path, std::string>> docs;
  const std::pair<fs::path, std::string> folders[] = {
      {reference / "samples", ""}, {fs::path(KVR_SOURCE_DIR) / "tests/fixtures/cfdi", "fixtures__"}};
  for (const auto& [folder, prefix] : folders) {
    if (!fs::is_directory(folder)) continue;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file() || e.path().extension() != ".xml") continue;
      std::string name = prefix + fs::relative(e.path(), folder).replace_extension().string();
      for (std::size_t i; (i = name.find('/')) != std::string::npos;) name.replace(i, 1, "__");
      docs.emplace_back(e.path(), name);
    }
  }
  std::sort(docs.begin(), docs.end());
  int failed = 0;
  for (const auto& [p, name] : docs) {
    const std::string xml = Read(p);
    const bool retention = IsRetention(xml);
    const std::string templ =
        kvr::bench::DefaultTemplate(KVR_CFDI_TEMPLATES, DefaultTemplateFor(xml, retention));
    std::string status;
    if (retention) {
      kvr::cfdi::TCfdiRetencionesPDF_Flexcel r;
      status = Print(r, templ, xml, out / name);
    } else {
      kvr::cfdi::TCfdi2Pdf_Flexcel r;
      status = Print(r, templ, xml, out / name);
    }
    if (status != "OK") {
      std::cerr << name << ": " << status << "\n";
      ++failed;
    }
  }
  failed += PrintThousandConcepts(out);
  return failed == 0 ? 0 : 1;
}
