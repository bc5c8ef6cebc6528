// Pieces the version fillers of the CFDI printout share: the concept checks
// that turn a receipt the tables cannot hold into a message of our own, the
// tax summary lists and the source-text sections copied into the header row.
#pragma once

#include <functional>
#include <string>

#include "cfdi/model/cfdi.XMLBinding.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"

namespace kvr::cfdi::fill {

// The quantity of concept i (0-based) into the float field, or a message
// naming the concept when it is no number.
void SetCantidad(TVirtualTable& conceptos, int i, const std::string& descripcion,
                 const std::string& cantidad);

// Refuses a concept with more transferred or withheld taxes than the
// concepts table has groups for.
void CheckConceptTaxes(int i, const std::string& descripcion, int traslados, int retenciones);

// A tax summary: ", " between entries.
void AppendListEntry(std::string& list, const std::string& entry);

// The ten address keys into prefix + suffix fields; `cr` converts "**CR**".
void CopyAddress(TCfdiReportFrame& r, TVirtualTable& t, const std::string& section,
                 const std::string& prefix, bool lowerSuffixes, bool cr);

// Extras, with the CFDI 3.2 / CFD 2.x fall-backs of CampoTexto when `campos`.
void CopyExtras(TCfdiReportFrame& r, TVirtualTable& t, bool campos);

// The six reference keys of section Comprobante, as read.
void CopyReferences(TCfdiReportFrame& r, TVirtualTable& t);

// ConceptoTexto01..10 of the concept's section (already read), with the
// CampoTexto fall-backs when `campos`.
void CopyConceptTexts(TCfdiReportFrame& r, TVirtualTable& t, bool campos);

// ExtrasNotas: Notas, or ExtrasNotas when Notas holds nothing but blanks.
void CopyNotes(TCfdiReportFrame& r, TVirtualTable& t);

// One row of the document's taxes; a withheld tax has no rate.
void AppendTax(TVirtualTable& taxes, const std::string& tipo, const std::string& impuesto,
               const std::string& descripcion, const TCurrency* tasa, TCurrency importe);

// The four tax sums and the two summary lists into the header row.
struct TTaxSummary {
  TCurrency retIVA, retISR, trasIVA, trasIEPS;
  std::string retList, trasList;
};
void WriteTaxSummary(TVirtualTable& head, const TTaxSummary& s);

// Every stamp under Complemento whose UUID is not empty: its fields, the
// stamp's original string and the QR picture `qr` draws (kept in `bmp`).
void FillStamps(TVirtualTable& head, kvr::xml::TXMLNode& complemento, bool withProvider,
                const std::string& chain, const std::function<std::string()>& qr, std::string& bmp);

// The engine a CFDI 3.2 or CFD 2.x source text names in Extras.
void EngineFromExtras(TCfdiReportFrame& r, TReportFlexCelVersion& engine);

}  // namespace kvr::cfdi::fill
