// Test support: the tax authority's original strings, produced by xsltproc
// with its own stylesheets from the reference folder (resolved offline
// through the folder's XML catalog). Test code only.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvr::cfdi::testing {

inline std::string XsltReferenceDir() {
  const char* d = std::getenv("KVR_REFERENCE_DIR");
  return d ? d : "tests/fixtures/cfdi-reference";
}

inline std::string XsltSourceDir() {
  const char* d = std::getenv("KVR_SOURCE_DIR");
  return d ? d : ".";
}

// Path of a stylesheet below sat/resources/www.sat.gob.mx/.
inline std::string SatResource(const std::string& relative) {
  return XsltReferenceDir() + "/sat/resources/www.sat.gob.mx/" + relative;
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file in the temporary folder that is removed with the object.
class TempFile {
 public:
  TempFile(const std::string& content, const std::string& suffix) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / ("kvr-xslt-XXXXXX" + suffix)).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("cannot create a temporary file");
    close(fd);
    path_ = buf.data();
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// Output of `xsltproc --nonet stylesheet document`; the stylesheets say
// version 2.0, so xsltproc's notices on stderr are dropped.
inline std::string RunXsltFile(const std::string& stylesheet, const std::string& documentPath) {
  std::string catalog = std::filesystem::absolute(XsltReferenceDir() + "/sat/catalog.xml").string();
  std::string cmd = "XML_CATALOG_FILES=" + ShellQuote(catalog) + " xsltproc --nonet " +
                    ShellQuote(stylesheet) + " " + ShellQuote(documentPath) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run xsltproc");
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = pclose(p);
  if (rc != 0)
    throw std::runtime_error("xsltproc failed on " + documentPath + " with " + stylesheet);
  return out;
}

inline std::string RunXslt(const std::string& stylesheet, const std::string& xml) {
  TempFile doc(xml, ".xml");
  return RunXsltFile(stylesheet, doc.Path());
}

// The master stylesheet of a receipt version ("2.0", "2.2", "3.0", "3.2", "3.3").
inline std::string MasterStylesheet(const std::string& version) {
  if (version == "2.0")
    return SatResource("sitio_internet/cfd/2/cadenaoriginal_2_0/cadenaoriginal_2_0.xslt");
  if (version == "2.2")
    return SatResource("sitio_internet/cfd/2/cadenaoriginal_2_0/cadenaoriginal_2_2.xslt");
  if (version == "3.0")
    return SatResource("sitio_internet/cfd/3/cadenaoriginal_3_0/cadenaoriginal_3_0.xslt");
  if (version == "3.2")
    return SatResource("sitio_internet/cfd/3/cadenaoriginal_3_2/cadenaoriginal_3_2.xslt");
  if (version == "3.3")
    return SatResource("sitio_internet/cfd/3/cadenaoriginal_3_3/cadenaoriginal_3_3.xslt");
  throw std::runtime_error("no master stylesheet for version " + version);
}

inline std::string MasterString(const std::string& version, const std::string& xml) {
  return RunXslt(MasterStylesheet(version), xml);
}

// The element cut out into a document of its own, carrying the namespace
// declarations it inherits from its ancestors.
inline std::string CutOutElement(const pugi::xml_node& element) {
  pugi::xml_document doc;
  auto copy = doc.append_copy(element);
  for (auto up = element.parent(); up; up = up.parent()) {
    for (auto a : up.attributes()) {
      std::string name = a.name();
      if ((name == "xmlns" || name.rfind("xmlns:", 0) == 0) && !copy.attribute(name.c_str()))
        copy.append_attribute(name.c_str()) = a.value();
    }
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

inline pugi::xml_node FindFirstByName(pugi::xml_node scope, const std::string& qualifiedName) {
  return scope.find_node([&](pugi::xml_node n) { return qualifiedName == n.name(); });
}

// The stamp's original string by the stamp stylesheet of its version, on
// the first "tfd:TimbreFiscalDigital" cut out of the receipt; "" when the
// receipt has no stamp.
inline std::string StampString(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) throw std::runtime_error("bad XML");
  auto tfd = FindFirstByName(doc, "tfd:TimbreFiscalDigital");
  if (!tfd) return "";
  std::string version = tfd.attribute("Version") ? tfd.attribute("Version").value()
                                                 : tfd.attribute("version").value();
  std::string xslt =
      version == "1.1"
          ? SatResource("sitio_internet/cfd/TimbreFiscalDigital/cadenaoriginal_TFD_1_1.xslt")
          : SatResource("sitio_internet/timbrefiscaldigital/cadenaoriginal_TFD_1_0.xslt");
  return RunXslt(xslt, CutOutElement(tfd));
}

// The fragment of one complement: a wrapper stylesheet of our own includes
// utilerias.xslt and the complement's stylesheet (path below
// sitio_internet/cfd/) and applies templates to the complement element,
// given as a document of its own.
inline std::string ComplementString(const std::string& complementStylesheet,
                                    const std::string& complementXml) {
  auto fileUri = [](const std::string& p) {
    return "file://" + std::filesystem::absolute(p).lexically_normal().string();
  };
  std::string wrapper =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xsl:stylesheet version=\"2.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
      "<xsl:output method=\"text\" encoding=\"UTF-8\" indent=\"no\"/>\n"
      "<xsl:include href=\"" +
      fileUri(SatResource("sitio_internet/cfd/2/cadenaoriginal_2_0/utilerias.xslt")) +
      "\"/>\n<xsl:include href=\"" +
      fileUri(SatResource("sitio_internet/cfd/" + complementStylesheet)) +
      "\"/>\n<xsl:template match=\"/\"><xsl:apply-templates select=\"*\"/></xsl:template>\n"
      "</xsl:stylesheet>\n";
  TempFile xsl(wrapper, ".xslt");
  return RunXslt(xsl.Path(), complementXml);
}

// Every file of a folder (recursively) with the extension, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder, const std::string& ext) {
  std::vector<std::string> out;
  if (!std::filesystem::exists(folder)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kvr::cfdi::testing
