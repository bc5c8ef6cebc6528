// What the buyers' tests share: the hand-written goldens of testdata/ and
// xmllint's verdict on an XML against a schema of tests/fixtures/addenda.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cfdi/complements/cfdi.XsltTestSupport.h"

namespace kvr::cfdi::addendas::testing {

inline std::string ReadTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// testdata/<name>.golden ("" when missing).
inline std::string Golden(const std::string& name) {
  const char* dir = std::getenv("KVR_ADDENDA_GOLDENS");
  return ReadTestFile(std::string(dir ? dir : "") + "/" + name + ".golden");
}

inline std::string FixturePath(const std::string& name) {
  const char* dir = std::getenv("KVR_ADDENDA_FIXTURES");
  return std::string(dir ? dir : "") + "/" + name;
}

// xmllint's refusal of the XML against the schema file: empty when it
// validates.
inline std::string SchemaRefusalAt(const std::string& xml, const std::string& schemaPath) {
  using kvr::cfdi::testing::ShellQuote;
  kvr::cfdi::testing::TempFile doc("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml, ".xml");
  const std::string cmd = "xmllint --noout --nonet --schema " + ShellQuote(schemaPath) + " " +
                          ShellQuote(doc.Path()) + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot run xmllint";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return pclose(p) == 0 ? std::string() : out;
}

}  // namespace kvr::cfdi::addendas::testing
