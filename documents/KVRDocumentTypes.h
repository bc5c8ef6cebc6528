// The nine commercial document types: their codes, the titles of their lists
// and editors, and the counter each numbers from. The first letter of a
// type code tells sales ("S") from purchases (any other letter).
#pragma once

#include <string>
#include <vector>

namespace kvr {

struct TKVRDocumentType {
  const char* Code;         // "SI"
  const char* EditTitle;    // "Ventas - Factura"
  const char* ListTitle;    // "Ventas - Facturas"
  const char* CounterColumn;  // the column of next_numbers: "Sales_Invoice"
};

// In menu order: SQ, SO, SS, SI, SC, PO, PR, PI, PC.
const std::vector<TKVRDocumentType>& DocumentTypes();
// The type of a code compared exactly; nullptr for any other text.
const TKVRDocumentType* FindDocumentType(const std::string& code);
// A sales document: its type code begins with "S".
bool IsSalesDocument(const std::string& typeCode);

// The message a new-document request without a valid type gets.
inline constexpr const char* kInvalidDocumentType = "Error: Tipo de documento no válido";

}  // namespace kvr
