#include "core/KVR.Base64.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <Poco/Base64Decoder.h>
#include <Poco/Base64Encoder.h>
#include <Poco/Exception.h>

#include "core/KVR.AnsiText.h"

namespace kvr {
namespace {

std::string Encode(std::string_view bytes, int lineLength) {
  std::ostringstream out;
  {
    Poco::Base64Encoder encoder(out);
    encoder.rdbuf()->setLineLength(lineLength);
    encoder.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    encoder.close();
  }
  std::string text = std::move(out).str();
  // The codec also breaks after a last full line; the format has breaks only
  // between lines.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace

std::string EncodeBase64Ansi(std::string_view bytes, std::size_t count) {
  return Encode(bytes.substr(0, count), 76);
}

std::string EncodeBase64(std::string_view bytes) { return Encode(bytes, 0); }

std::string DecodeBase64(std::string_view base64) {
  // The codec would accept a text that stops in the middle of a group; such a
  // text was cut short, so it is refused here.
  std::size_t significant = 0;
  for (char c : base64)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') ++significant;
  if (significant % 4 != 0) throw EKVRBase64Error("Texto Base64 no válido: longitud incompleta");
  std::istringstream in{std::string(base64)};
  Poco::Base64Decoder decoder(in);
  std::string bytes;
  try {
    char buffer[4096];
    while (decoder.read(buffer, sizeof buffer) || decoder.gcount() > 0)
      bytes.append(buffer, static_cast<std::size_t>(decoder.gcount()));
  } catch (const Poco::Exception& e) {
    throw EKVRBase64Error("Texto Base64 no válido: " + e.displayText());
  }
  if (decoder.bad()) throw EKVRBase64Error("Texto Base64 no válido");
  return bytes;
}

std::string FileToBase64(const std::string& fileName) {
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return {};
  return EncodeBase64(bytes);
}

void Base64ToFile(std::string_view base64, const std::string& fileName) {
  const std::string bytes = DecodeBase64(base64);
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("No se puede escribir el archivo " + fileName);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("No se puede escribir el archivo " + fileName);
}

std::string AnsiTextToBase64(std::string_view text) { return EncodeBase64(Utf8ToAnsi(text)); }

std::string Utf8TextToBase64(std::string_view text) { return EncodeBase64(text); }

std::string Base64ToAnsiText(std::string_view base64) { return AnsiToUtf8(DecodeBase64(base64)); }

}  // namespace kvr
