// The CFDI 3.3 of 1000 concepts (each with a line break in its description
// and one transferred tax) that the CFDI benchmarks load.
#pragma once

#include <string>

namespace kvr::bench {

// Unlike a receipt on a single line, this one is indented with line breaks, so a parser also meets
// whitespace between elements. The "\n" pieces are ordinary literals because a raw string would
// keep the backslash and the letter as text.
inline std::string ThousandConcepts() {
  std::string s =
      R"(<?xml version="1.0" encoding="UTF-8"?>)"
      "\n"
      R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Version="3.3" Serie="A" Folio="1" Fecha="2020-01-01T10:00:00" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="01000" NoCertificado="30001000000400002434" Sello="c2VsbG8=" Certificado="Y2VydA==">)"
      "\n"
      R"(  <cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>)"
      "\n"
      R"(  <cfdi:Receptor Rfc="XAXX010101000" UsoCFDI="G03"/>)"
      "\n  <cfdi:Conceptos>\n";
  for (int i = 0; i < 1000; ++i) {
    // The break in the description is written as the reference &#xA; because an XML parser turns a
    // literal line break in an attribute into a space, while the reference arrives as a line feed.
    s +=
        R"(    <cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion=")" + std::to_string(i) +
        R"(" Cantidad="1" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Artículo número )" +
        std::to_string(i) +
        R"(&#xA;con dos líneas" ValorUnitario="1.00" Importe="1.00">)"
        "\n"
        R"(      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="0.16"/></cfdi:Traslados></cfdi:Impuestos>)"
        "\n    </cfdi:Concepto>\n";
  }
  // These sums belong to the loop's count: 1000 times 0.16 is 160.00, and with the subtotal of
  // 1000.00 the header's total is 1160.00.
  s +=
      "  </cfdi:Conceptos>\n"
      R"(  <cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>)"
      "\n"
      R"(  <cfdi:Complemento><tfd:TimbreFiscalDigital xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="1.1" UUID="9FB6ED1A-5F37-4FEF-980A-7F8C83B51894" FechaTimbrado="2020-01-01T10:00:05" RfcProvCertif="SAT970701NN3" SelloCFD="c2VsbG8=" NoCertificadoSAT="20001000000300022323" SelloSAT="c2Vsbw=="/></cfdi:Complemento>)"
      "\n</cfdi:Comprobante>\n";
  return s;
}

}  // namespace kvr::bench
