// What the printout bench and the page writer print: the CFDI 3.3 of 1000
// concepts (each with a description wrapped over lines) and the default
// templates of the build, unpacked.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/foundation/KVR.Streams.h"
#include "core/foundation/KVR.Zip.h"

namespace kvr::bench {

// Builds the receipt in memory as one line of XML, since the raw string pieces are joined without
// line breaks. The totals are written out by hand and match the loop: 1000 concepts at 1.00 give
// 1000.00, their tax of 0.16 each gives 160.00, and together they make 1160.00. Another number of
// concepts needs new totals.
inline std::string ThousandConceptsReceipt() {
  std::string s =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Serie="A" Folio="1" Fecha="2020-01-01T10:00:00" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE" FormaPago="03" LugarExpedicion="01000" NoCertificado="30001000000400002434" Sello="c2VsbG8=" Certificado="Y2VydA==">)"
      R"(<cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>)"
      R"(<cfdi:Receptor Rfc="XAXX010101000" Nombre="Publico en general" UsoCFDI="G03"/><cfdi:Conceptos>)";
  // The counter runs from 0 to 999 and goes into both the identification and the description, so
  // no two concepts are alike.
  for (int i = 0; i < 1000; ++i)
    s += R"(<cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion=")" + std::to_string(i) +
         R"(" Cantidad="1" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Artículo número )" +
         std::to_string(i) +
         R"( con una descripción que ocupa más de una línea en la columna" ValorUnitario="1.00" Importe="1.00">)"
         R"(<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="0.16"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";
  s +=
      R"(</cfdi:Conceptos><cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>)"
      R"(<cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="9FB6ED1A-5F37-4FEF-980A-7F8C83B51894" FechaTimbrado="2020-01-01T10:00:05" RfcProvCertif="SAT970701NN3" SelloCFD="c2VsbG8=" NoCertificadoSAT="20001000000300022323" SelloSAT="c2Vsbw=="/></cfdi:Complemento></cfdi:Comprobante>)";
  return s;
}

// A default template of the folder, unpacked; empty when it is not there.
inline std::string DefaultTemplate(const std::string& folder, const std::string& zipName) {
  // Binary mode keeps the ZIP bytes as they are on platforms that translate line ends in text
  // mode.
  std::ifstream in(folder + "/" + zipName, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  kvr::TKVRMemoryStream zip(ss.str()), entry;
  // A file that could not be opened leaves the stream empty and is caught by the size test before
  // any unpacking. An archive whose entry cannot be unpacked gives the same empty text.
  if (zip.Size() == 0 || !kvr::UnzipFirstEntryRewind(zip, entry)) return std::string();
  return entry.Data();
}

}  // namespace kvr::bench
