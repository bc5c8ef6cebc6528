// Binding of the Soriana delivery note: a carrier root Addenda (never
// written into the CFDI) holding DSCargaRemisionProv with its six kinds of
// record: Remision and Pedimento once, Pedidos, Articulos, CajasTarimas and
// ArticulosPorCajaTarima repeated directly under it. Each record has the
// attributes Id and RowOrder and text-only child elements. Every setter
// given the empty text writes nothing: no attribute, no element.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::SorianaRemision_DataBinding {

// A record: Id, RowOrder and its fields as child elements holding text.
class TXMLSorianaRecord : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  std::string Id() { return GetAttributeText("Id"); }
  std::string RowOrder() { return GetAttributeText("RowOrder"); }
  // Empty text leaves an Id that is already there as it was; it does not remove the attribute.
  void SetId(const std::string& v) {
    if (!v.empty()) SetAttribute("Id", v);
  }
  // RowOrder is neither checked nor derived from the record's position. The filler passes "0" for
  // Remision, "1" for Pedidos, and "1", "2" and so on for the articles.
  void SetRowOrder(const std::string& v) {
    if (!v.empty()) SetAttribute("RowOrder", v);
  }

 protected:
  // Looks the child up without creating it, so reading adds nothing to the tree. An absent element
  // and one with empty text both come back as empty text, and the caller cannot tell them apart
  // from the result.
  std::string Field(std::string_view tag) const {
    auto* child = FindChild(tag, std::nullopt);
    return child ? kvr::xml::TXMLNode(FDoc, child).Text() : std::string();
  }
  // Creates the element on the first non-empty value and reuses it later, so setting Cita to "15"
  // and then "16" leaves one Cita holding "16". Setting empty text after that changes nothing:
  // Cita still reads "16".
  void SetField(std::string_view tag, const std::string& v) {
    // The empty test has to come before FindOrCreateChild, which would otherwise leave an empty
    // element behind. The wrapper is temporary, but the text goes to the node in the document and
    // outlives it.
    if (!v.empty()) kvr::xml::TXMLNode(FDoc, FindOrCreateChild(tag, std::nullopt)).SetText(v);
  }
};

// The head record of the note. Amounts, dates and counts are kept as text: nothing here parses,
// rounds or checks them, so the caller hands over the exact spelling wanted, such as "true" for
// CumpleReqFiscales. Getters go through Field and setters through SetField, with the element tag
// equal to the method name without Set.
class TXMLRemisionType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  // The text of the Remision element inside this record, a note number such as A-123. The method
  // of the same name in TXMLDSCargaRemisionProvType returns the whole record instead.
  std::string Remision() const { return Field("Remision"); }
  std::string Consecutivo() const { return Field("Consecutivo"); }
  std::string FechaRemision() const { return Field("FechaRemision"); }
  std::string Tienda() const { return Field("Tienda"); }
  std::string TipoMoneda() const { return Field("TipoMoneda"); }
  std::string TipoBulto() const { return Field("TipoBulto"); }
  std::string EntregaMercancia() const { return Field("EntregaMercancia"); }
  std::string CumpleReqFiscales() const { return Field("CumpleReqFiscales"); }
  std::string CantidadBultos() const { return Field("CantidadBultos"); }
  // The tag is Subtotal with a small t, while the CFDI accessor it is filled from is SubTotal; XML
  // names are case-sensitive, so the spelling matters.
  std::string Subtotal() const { return Field("Subtotal"); }
  std::string Descuentos() const { return Field("Descuentos"); }
  std::string IEPS() const { return Field("IEPS"); }
  std::string IVA() const { return Field("IVA"); }
  std::string OtrosImpuestos() const { return Field("OtrosImpuestos"); }
  std::string Total() const { return Field("Total"); }
  std::string CantidadPedidos() const { return Field("CantidadPedidos"); }
  std::string FechaEntregaMercancia() const { return Field("FechaEntregaMercancia"); }
  // FillAddendaSorianaRemision does not set EmpaqueEnCajas, EmpaqueEnTarimas or
  // CantidadCajasTarimas, so these three read back empty in a note it builds.
  std::string EmpaqueEnCajas() const { return Field("EmpaqueEnCajas"); }
  std::string EmpaqueEnTarimas() const { return Field("EmpaqueEnTarimas"); }
  std::string CantidadCajasTarimas() const { return Field("CantidadCajasTarimas"); }
  std::string Cita() const { return Field("Cita"); }
  std::string FolioNotaEntrada() const { return Field("FolioNotaEntrada"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetConsecutivo(const std::string& v) { SetField("Consecutivo", v); }
  void SetFechaRemision(const std::string& v) { SetField("FechaRemision", v); }
  void SetTienda(const std::string& v) { SetField("Tienda", v); }
  void SetTipoMoneda(const std::string& v) { SetField("TipoMoneda", v); }
  void SetTipoBulto(const std::string& v) { SetField("TipoBulto", v); }
  void SetEntregaMercancia(const std::string& v) { SetField("EntregaMercancia", v); }
  void SetCumpleReqFiscales(const std::string& v) { SetField("CumpleReqFiscales", v); }
  void SetCantidadBultos(const std::string& v) { SetField("CantidadBultos", v); }
  void SetSubtotal(const std::string& v) { SetField("Subtotal", v); }
  void SetDescuentos(const std::string& v) { SetField("Descuentos", v); }
  void SetIEPS(const std::string& v) { SetField("IEPS", v); }
  void SetIVA(const std::string& v) { SetField("IVA", v); }
  void SetOtrosImpuestos(const std::string& v) { SetField("OtrosImpuestos", v); }
  void SetTotal(const std::string& v) { SetField("Total", v); }
  void SetCantidadPedidos(const std::string& v) { SetField("CantidadPedidos", v); }
  void SetFechaEntregaMercancia(const std::string& v) { SetField("FechaEntregaMercancia", v); }
  void SetEmpaqueEnCajas(const std::string& v) { SetField("EmpaqueEnCajas", v); }
  void SetEmpaqueEnTarimas(const std::string& v) { SetField("EmpaqueEnTarimas", v); }
  void SetCantidadCajasTarimas(const std::string& v) { SetField("CantidadCajasTarimas", v); }
  void SetCita(const std::string& v) { SetField("Cita", v); }
  void SetFolioNotaEntrada(const std::string& v) { SetField("FolioNotaEntrada", v); }
  // The tags in the order the filler sets them, with the three packing tags it skips in their
  // place between FechaEntregaMercancia and Cita. The list is separate from the accessors, so a
  // new field needs its getter, its setter and an entry here.
  static const std::vector<std::string_view>& ElementNames() {
    // The views point to string literals, which live as long as the program, and the vector is
    // built once on the first call, so the returned reference stays valid.
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "Consecutivo", "FechaRemision", "Tienda", "TipoMoneda", "TipoBulto", "EntregaMercancia", "CumpleReqFiscales", "CantidadBultos", "Subtotal", "Descuentos", "IEPS", "IVA", "OtrosImpuestos", "Total", "CantidadPedidos", "FechaEntregaMercancia", "EmpaqueEnCajas", "EmpaqueEnTarimas", "CantidadCajasTarimas", "Cita", "FolioNotaEntrada"};
    return names;
  }
};

using IXMLRemisionType = std::shared_ptr<TXMLRemisionType>;

// The customs record, which FillAddendaSorianaRemision does not fill. Its three dates are plain
// text like the other fields; SorianaDateText gives the form that the filler uses for
// FechaRemision.
class TXMLPedimentoType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  std::string Remision() const { return Field("Remision"); }
  std::string Pedimento() const { return Field("Pedimento"); }
  std::string Aduana() const { return Field("Aduana"); }
  std::string AgenteAduanal() const { return Field("AgenteAduanal"); }
  std::string TipoPedimento() const { return Field("TipoPedimento"); }
  std::string FechaPedimento() const { return Field("FechaPedimento"); }
  std::string FechaReciboLaredo() const { return Field("FechaReciboLaredo"); }
  std::string FechaBillOfLading() const { return Field("FechaBillOfLading"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetPedimento(const std::string& v) { SetField("Pedimento", v); }
  void SetAduana(const std::string& v) { SetField("Aduana", v); }
  void SetAgenteAduanal(const std::string& v) { SetField("AgenteAduanal", v); }
  void SetTipoPedimento(const std::string& v) { SetField("TipoPedimento", v); }
  void SetFechaPedimento(const std::string& v) { SetField("FechaPedimento", v); }
  void SetFechaReciboLaredo(const std::string& v) { SetField("FechaReciboLaredo", v); }
  void SetFechaBillOfLading(const std::string& v) { SetField("FechaBillOfLading", v); }
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "Pedimento", "Aduana", "AgenteAduanal", "TipoPedimento", "FechaPedimento", "FechaReciboLaredo", "FechaBillOfLading"};
    return names;
  }
};

using IXMLPedimentoType = std::shared_ptr<TXMLPedimentoType>;

// One order covered by the note. Proveedor, Remision and Tienda repeat the values of the Remision
// record, and FolioPedido the one in the articles. Nothing here compares them, so the caller must
// pass the same texts. The filler adds exactly one such record.
class TXMLPedidosType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  std::string Remision() const { return Field("Remision"); }
  std::string FolioPedido() const { return Field("FolioPedido"); }
  std::string Tienda() const { return Field("Tienda"); }
  // A CFDI with three concepts gives "3" here: the filler writes the number of concepts, not the
  // sum of their quantities, and it equals the number of Articulos records it adds.
  std::string CantidadArticulos() const { return Field("CantidadArticulos"); }
  std::string PedidoEmitidoProveedor() const { return Field("PedidoEmitidoProveedor"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetFolioPedido(const std::string& v) { SetField("FolioPedido", v); }
  void SetTienda(const std::string& v) { SetField("Tienda", v); }
  void SetCantidadArticulos(const std::string& v) { SetField("CantidadArticulos", v); }
  void SetPedidoEmitidoProveedor(const std::string& v) { SetField("PedidoEmitidoProveedor", v); }
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "FolioPedido", "Tienda", "CantidadArticulos", "PedidoEmitidoProveedor"};
    return names;
  }
};

using IXMLPedidosType = std::shared_ptr<TXMLPedidosType>;

// The Pedidos records, directly under DSCargaRemisionProv.
class TXMLPedidosTypeList : public kvr::xml::TXMLNodeCollection {
 public:
  // The node is the DSCargaRemisionProv element itself, not a wrapper around the list, so the
  // records become its direct children, beside Remision. The tag given to the base must match the
  // one in ChildRegistrations.
  TXMLPedidosTypeList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Pedidos") {}
  IXMLPedidosType Add() { return AddAs<TXMLPedidosType>(); }
  IXMLPedidosType Insert(int index) { return InsertAs<TXMLPedidosType>(index); }
  IXMLPedidosType Items(int index) const { return ItemAs<TXMLPedidosType>(index); }
};

using IXMLPedidosTypeList = std::shared_ptr<TXMLPedidosTypeList>;

// One article line. The filler adds one per concept, in concept order, with RowOrder counting from
// "1", and calls all nine setters. The first four fields tie the line to its supplier, note, order
// and store; the rest describe the goods.
class TXMLArticulosType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  std::string Remision() const { return Field("Remision"); }
  std::string FolioPedido() const { return Field("FolioPedido"); }
  std::string Tienda() const { return Field("Tienda"); }
  // Filled from the concept's NoIdentificacion; a concept without one yields a record with no
  // Codigo element, and this then returns empty text.
  std::string Codigo() const { return Field("Codigo"); }
  std::string CantidadUnidadCompra() const { return Field("CantidadUnidadCompra"); }
  std::string CostoNetoUnidadCompra() const { return Field("CostoNetoUnidadCompra"); }
  std::string PorcentajeIEPS() const { return Field("PorcentajeIEPS"); }
  std::string PorcentajeIVA() const { return Field("PorcentajeIVA"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetFolioPedido(const std::string& v) { SetField("FolioPedido", v); }
  void SetTienda(const std::string& v) { SetField("Tienda", v); }
  void SetCodigo(const std::string& v) { SetField("Codigo", v); }
  void SetCantidadUnidadCompra(const std::string& v) { SetField("CantidadUnidadCompra", v); }
  void SetCostoNetoUnidadCompra(const std::string& v) { SetField("CostoNetoUnidadCompra", v); }
  void SetPorcentajeIEPS(const std::string& v) { SetField("PorcentajeIEPS", v); }
  void SetPorcentajeIVA(const std::string& v) { SetField("PorcentajeIVA", v); }
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "FolioPedido", "Tienda", "Codigo", "CantidadUnidadCompra", "CostoNetoUnidadCompra", "PorcentajeIEPS", "PorcentajeIVA"};
    return names;
  }
};

using IXMLArticulosType = std::shared_ptr<TXMLArticulosType>;

// The Articulos records, directly under DSCargaRemisionProv.
class TXMLArticulosTypeList : public kvr::xml::TXMLNodeCollection {
 public:
  // Shares its parent node with the three other lists of DSCargaRemisionProv; the tag Articulos is
  // what tells its records from theirs.
  TXMLArticulosTypeList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Articulos") {}
  IXMLArticulosType Add() { return AddAs<TXMLArticulosType>(); }
  IXMLArticulosType Insert(int index) { return InsertAs<TXMLArticulosType>(index); }
  IXMLArticulosType Items(int index) const { return ItemAs<TXMLArticulosType>(index); }
};

using IXMLArticulosTypeList = std::shared_ptr<TXMLArticulosTypeList>;

// A box or pallet, identified by NumeroCajaTarima, a field that ArticulosPorCajaTarima records
// carry too. Nothing checks that the numbers are unique or that they match, so whoever fills both
// has to use one spelling: "1" and "01" are different texts here. FillAddendaSorianaRemision adds
// no such record.
class TXMLCajasTarimasType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  std::string Remision() const { return Field("Remision"); }
  std::string NumeroCajaTarima() const { return Field("NumeroCajaTarima"); }
  std::string CodigoBarraCajaTarima() const { return Field("CodigoBarraCajaTarima"); }
  std::string SucursalDistribuir() const { return Field("SucursalDistribuir"); }
  std::string CantidadArticulos() const { return Field("CantidadArticulos"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetNumeroCajaTarima(const std::string& v) { SetField("NumeroCajaTarima", v); }
  void SetCodigoBarraCajaTarima(const std::string& v) { SetField("CodigoBarraCajaTarima", v); }
  void SetSucursalDistribuir(const std::string& v) { SetField("SucursalDistribuir", v); }
  void SetCantidadArticulos(const std::string& v) { SetField("CantidadArticulos", v); }
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "NumeroCajaTarima", "CodigoBarraCajaTarima", "SucursalDistribuir", "CantidadArticulos"};
    return names;
  }
};

using IXMLCajasTarimasType = std::shared_ptr<TXMLCajasTarimasType>;

// The CajasTarimas records, directly under DSCargaRemisionProv.
class TXMLCajasTarimasTypeList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLCajasTarimasTypeList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "CajasTarimas") {}
  IXMLCajasTarimasType Add() { return AddAs<TXMLCajasTarimasType>(); }
  IXMLCajasTarimasType Insert(int index) { return InsertAs<TXMLCajasTarimasType>(index); }
  IXMLCajasTarimasType Items(int index) const { return ItemAs<TXMLCajasTarimasType>(index); }
};

using IXMLCajasTarimasTypeList = std::shared_ptr<TXMLCajasTarimasTypeList>;

// Links goods to a box or pallet: FolioPedido and Codigo are also fields of Articulos, and
// NumeroCajaTarima is also a field of CajasTarimas. An article split over two boxes can thus be
// given as two records, each with its own CantidadUnidadCompra. The filler adds none.
class TXMLArticulosPorCajaTarimaType : public TXMLSorianaRecord {
 public:
  using TXMLSorianaRecord::TXMLSorianaRecord;
  std::string Proveedor() const { return Field("Proveedor"); }
  std::string Remision() const { return Field("Remision"); }
  std::string FolioPedido() const { return Field("FolioPedido"); }
  std::string NumeroCajaTarima() const { return Field("NumeroCajaTarima"); }
  std::string SucursalDistribuir() const { return Field("SucursalDistribuir"); }
  std::string Codigo() const { return Field("Codigo"); }
  std::string CantidadUnidadCompra() const { return Field("CantidadUnidadCompra"); }
  void SetProveedor(const std::string& v) { SetField("Proveedor", v); }
  void SetRemision(const std::string& v) { SetField("Remision", v); }
  void SetFolioPedido(const std::string& v) { SetField("FolioPedido", v); }
  void SetNumeroCajaTarima(const std::string& v) { SetField("NumeroCajaTarima", v); }
  void SetSucursalDistribuir(const std::string& v) { SetField("SucursalDistribuir", v); }
  void SetCodigo(const std::string& v) { SetField("Codigo", v); }
  void SetCantidadUnidadCompra(const std::string& v) { SetField("CantidadUnidadCompra", v); }
  // Seven tags, without the Tienda that Pedidos and Articulos carry; SucursalDistribuir is shared
  // with CajasTarimas.
  static const std::vector<std::string_view>& ElementNames() {
    static const std::vector<std::string_view> names{"Proveedor", "Remision", "FolioPedido", "NumeroCajaTarima", "SucursalDistribuir", "Codigo", "CantidadUnidadCompra"};
    return names;
  }
};

using IXMLArticulosPorCajaTarimaType = std::shared_ptr<TXMLArticulosPorCajaTarimaType>;

// The ArticulosPorCajaTarima records, directly under DSCargaRemisionProv.
class TXMLArticulosPorCajaTarimaTypeList : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLArticulosPorCajaTarimaTypeList(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "ArticulosPorCajaTarima") {}
  IXMLArticulosPorCajaTarimaType Add() { return AddAs<TXMLArticulosPorCajaTarimaType>(); }
  IXMLArticulosPorCajaTarimaType Insert(int index) { return InsertAs<TXMLArticulosPorCajaTarimaType>(index); }
  IXMLArticulosPorCajaTarimaType Items(int index) const { return ItemAs<TXMLArticulosPorCajaTarimaType>(index); }
};

using IXMLArticulosPorCajaTarimaTypeList = std::shared_ptr<TXMLArticulosPorCajaTarimaTypeList>;

// The content of the note. Single records are fetched by ChildElement and repeated ones through
// four lists bound to this same node, so both kinds end up side by side under one element.
// FillAddendaSorianaRemision later searches the serialized text for this element's bare opening
// tag, so an attribute set on it here would keep the namespace from being added.
class TXMLDSCargaRemisionProvType : public kvr::xml::TXMLNode {
 public:
  // Each list receives the same document and node as the base. They are built together with the
  // wrapper, so the list accessors below have a list to return even before any record is added.
  TXMLDSCargaRemisionProvType(const kvr::xml::IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node),
        FPedidos(std::make_shared<TXMLPedidosTypeList>(doc, node)),
        FArticulos(std::make_shared<TXMLArticulosTypeList>(doc, node)),
        FCajasTarimas(std::make_shared<TXMLCajasTarimasTypeList>(doc, node)),
        FArticulosPorCajaTarima(std::make_shared<TXMLArticulosPorCajaTarimaTypeList>(doc, node)) {}
  // The filler calls this on a fresh document and sets fields straight away, so it counts on
  // ChildElement giving a usable record even when there was no Remision element before.
  IXMLRemisionType Remision() { return ChildElement<TXMLRemisionType>("Remision"); }
  IXMLPedimentoType Pedimento() { return ChildElement<TXMLPedimentoType>("Pedimento"); }
  // The method is const, yet the caller can still add records through the result, since the list
  // behind the shared pointer is not const. Copying the pointer keeps the list object alive.
  const IXMLPedidosTypeList& Pedidos() const { return FPedidos; }
  const IXMLArticulosTypeList& Articulos() const { return FArticulos; }
  const IXMLCajasTarimasTypeList& CajasTarimas() const { return FCajasTarimas; }
  const IXMLArticulosPorCajaTarimaTypeList& ArticulosPorCajaTarima() const {
    return FArticulosPorCajaTarima;
  }
  // Pairs each tag with the factory for its class. The tag has to match the one in ChildElement or
  // in the list's constructor, and the class the one those accessors return, so a new kind of
  // record needs an entry here as well as its accessor.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    // One table serves all instances, as the entries do not depend on the object; it is static
    // because the method returns a reference to it.
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Remision", &kvr::xml::MakeNode<TXMLRemisionType>, std::nullopt},
        {"Pedimento", &kvr::xml::MakeNode<TXMLPedimentoType>, std::nullopt},
        {"Pedidos", &kvr::xml::MakeNode<TXMLPedidosType>, std::nullopt},
        {"Articulos", &kvr::xml::MakeNode<TXMLArticulosType>, std::nullopt},
        {"CajasTarimas", &kvr::xml::MakeNode<TXMLCajasTarimasType>, std::nullopt},
        {"ArticulosPorCajaTarima", &kvr::xml::MakeNode<TXMLArticulosPorCajaTarimaType>, std::nullopt},
    };
    return registrations;
  }

 private:
  IXMLPedidosTypeList FPedidos;
  IXMLArticulosTypeList FArticulos;
  IXMLCajasTarimasTypeList FCajasTarimas;
  IXMLArticulosPorCajaTarimaTypeList FArticulosPorCajaTarima;
};

using IXMLDSCargaRemisionProvType = std::shared_ptr<TXMLDSCargaRemisionProvType>;

// The carrier: it gives the record tree a root to hang from, and FillAddendaSorianaRemision passes
// its XML through RemoveAddendaTags before returning the text.
class TXMLAddendaType : public kvr::xml::TXMLNode {
 public:
  using kvr::xml::TXMLNode::TXMLNode;
  // Goes through ChildElement on each call; the filler calls it once and keeps the pointer for the
  // whole build.
  IXMLDSCargaRemisionProvType DSCargaRemisionProv() {
    return ChildElement<TXMLDSCargaRemisionProvType>("DSCargaRemisionProv");
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DSCargaRemisionProv", &kvr::xml::MakeNode<TXMLDSCargaRemisionProvType>, std::nullopt},
    };
    return registrations;
  }
};

using IXMLAddendaType = std::shared_ptr<TXMLAddendaType>;

// A new document (XML 1.0) whose root is an empty Addenda in no namespace.
IXMLAddendaType NewSorianaRemisionAddenda();

}  // namespace kvr::cfdi::SorianaRemision_DataBinding
