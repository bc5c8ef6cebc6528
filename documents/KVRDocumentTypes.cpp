/*
 * Keeps the document types in one static list, built on first use and constant after that, so the
 * pointers FindDocumentType hands out into it stay valid while the program runs.
 */
#include "documents/KVRDocumentTypes.h"

namespace kvr {

const std::vector<TKVRDocumentType>& DocumentTypes() {
  static const std::vector<TKVRDocumentType> types{
      {"SQ", "Ventas - Cotización", "Ventas - Cotizaciones", "Sales_Quotation"},
      {"SO", "Ventas - Orden/Pedido", "Ventas - Órdenes/Pedidos", "Sales_Order"},
      {"SS", "Ventas - Entrega", "Ventas - Entregas", "Sales_Shipment"},
      {"SI", "Ventas - Factura", "Ventas - Facturas", "Sales_Invoice"},
      {"SC", "Ventas - Nota Crédito", "Ventas - Notas Crédito", "Sales_CreditNote"},
      {"PO", "Compras - Orden", "Compras - Órdenes", "Purchase_Order"},
      {"PR", "Compras - Recepción", "Compras - Recepciones", "Purchase_Receipt"},
      {"PI", "Compras - Facturas", "Compras - Facturas", "Purchase_Invoice"},
      {"PC", "Compras - Nota Crédito", "Compras - Notas Crédito", "Purchase_CreditNote"},
  };
  return types;
}

const TKVRDocumentType* FindDocumentType(const std::string& code) {
  for (const auto& t : DocumentTypes())
    if (code == t.Code) return &t;
  return nullptr;
}

// Reads the first letter without looking in the table, so "SIX" would count as sales; the empty
// test comes first because there is then no letter to read.
bool IsSalesDocument(const std::string& typeCode) { return !typeCode.empty() && typeCode[0] == 'S'; }

}  // namespace kvr
