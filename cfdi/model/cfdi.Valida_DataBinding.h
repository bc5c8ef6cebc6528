// Binding of the validation result that the back end writes about one CFDI:
// validity of the folio and the seals, and the lists of errors, observations
// and verified data.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cfdi/model/cfdi.XMLBinding.h"

namespace kvr::cfdi::Valida_DataBinding {

using kvr::xml::IXMLDocument;
using kvr::xml::IXMLNode;

// Compared byte for byte under the Strict regime that GetValidacion asks for, so a change of case
// or a trailing slash makes the root not match.
inline constexpr std::string_view TargetNamespace = "http://www.sarvik.mx/esquemas/validacion/1";

// The aliases below need just the names. The definitions then run from the innermost items
// outward, so each container comes after the classes that its factories and typed getters build.
class TXMLValidacionType;
class TXMLDocumentoType;
class TXMLErroresType;
class TXMLErrorType;
class TXMLObservacionesType;
class TXMLObservacionType;
class TXMLAprobadosType;
class TXMLDatoVerificadoType;

using IXMLValidacionType = std::shared_ptr<TXMLValidacionType>;
using IXMLDocumentoType = std::shared_ptr<TXMLDocumentoType>;
using IXMLErroresType = std::shared_ptr<TXMLErroresType>;
using IXMLErrorType = std::shared_ptr<TXMLErrorType>;
using IXMLObservacionesType = std::shared_ptr<TXMLObservacionesType>;
using IXMLObservacionType = std::shared_ptr<TXMLObservacionType>;
using IXMLAprobadosType = std::shared_ptr<TXMLAprobadosType>;
using IXMLDatoVerificadoType = std::shared_ptr<TXMLDatoVerificadoType>;

// A view on one DOM node, not a copy: the setters write through to the document, and two objects
// on the same node see each other's changes.
class TXMLErrorType : public kvr::xml::TXMLNode {
 public:
  TXMLErrorType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // GetAttributeText appends an empty attribute when the name is missing, so even a read can
  // change what XML() writes later: an Error without Nota has an empty one after Nota() is called.
  // The getters are therefore not const. HasAttribute asks without adding.
  std::string NombreNodo() { return GetAttributeText("NombreNodo"); }
  std::string Atributo() { return GetAttributeText("Atributo"); }
  std::string Valor() { return GetAttributeText("Valor"); }
  std::string Nota() { return GetAttributeText("Nota"); }
  // SetAttribute overwrites the first attribute of that qualified or local name and appends one
  // when there is none. Escaping takes place when the XML is written, so pass raw text, not
  // entities.
  void SetNombreNodo(const std::string& v) { SetAttribute("NombreNodo", v); }
  void SetAtributo(const std::string& v) { SetAttribute("Atributo", v); }
  void SetValor(const std::string& v) { SetAttribute("Valor", v); }
  void SetNota(const std::string& v) { SetAttribute("Nota", v); }
  // The views point at string literals, which live as long as the program. An attribute added to
  // the class belongs in this list too, since nothing derives it from the getters.
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NombreNodo", "Atributo", "Valor", "Nota"};
    return names;
  }
};

// Counting and removal come from TXMLNodeCollection and act on the item elements alone, so
// comments, text or foreign elements between them are neither counted nor removed.
class TXMLErroresType : public kvr::xml::TXMLNodeCollection {
 public:
  // No item namespace is passed, so an item must share the list's own: of two Error children where
  // one redeclares xmlns as urn:x, Count() gives 1.
  TXMLErroresType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Error") {}
  // Zero-based among the items. ItemNode resumes from the last position found while the document's
  // generation is unchanged, so reading 0, 1, 2 upward on one list object walks the children once.
  // An index out of range raises EListError.
  IXMLErrorType Error(int index) const { return ItemAs<TXMLErrorType>(index); }
  // AddItemNode places the new element right after the last item and gives it the list's prefix:
  // under v:Errores it becomes v:Error.
  IXMLErrorType Add() { return AddAs<TXMLErrorType>(); }
  // An index equal to Count() appends and a lower one inserts before that item. Otherwise ItemNode
  // raises EListError before the document is changed.
  IXMLErrorType Insert(int index) { return InsertAs<TXMLErrorType>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  // MakeChildNode walks this table, so generic access through ChildNodes also yields TXMLErrorType
  // objects. The nullopt asks for the parent's namespace. TXMLNodeList keeps a pointer to the
  // vector, which must therefore outlive the call, as the static local does.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Error", &kvr::xml::MakeNode<TXMLErrorType>, std::nullopt},
    };
    return registrations;
  }
};

// Same four attributes as TXMLErrorType but a separate type, so the compiler keeps an observation
// from being passed where an error is expected.
class TXMLObservacionType : public kvr::xml::TXMLNode {
 public:
  TXMLObservacionType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NombreNodo() { return GetAttributeText("NombreNodo"); }
  std::string Atributo() { return GetAttributeText("Atributo"); }
  std::string Valor() { return GetAttributeText("Valor"); }
  std::string Nota() { return GetAttributeText("Nota"); }
  void SetNombreNodo(const std::string& v) { SetAttribute("NombreNodo", v); }
  void SetAtributo(const std::string& v) { SetAttribute("Atributo", v); }
  void SetValor(const std::string& v) { SetAttribute("Valor", v); }
  void SetNota(const std::string& v) { SetAttribute("Nota", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NombreNodo", "Atributo", "Valor", "Nota"};
    return names;
  }
};

class TXMLObservacionesType : public kvr::xml::TXMLNodeCollection {
 public:
  // The tag has to agree with the registration below: IsItem decides by the tag what is counted,
  // MakeChildNode by the registration which class a child gets.
  TXMLObservacionesType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "Observacion") {}
  IXMLObservacionType Observacion(int index) const { return ItemAs<TXMLObservacionType>(index); }
  IXMLObservacionType Add() { return AddAs<TXMLObservacionType>(); }
  IXMLObservacionType Insert(int index) { return InsertAs<TXMLObservacionType>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Observacion", &kvr::xml::MakeNode<TXMLObservacionType>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLDatoVerificadoType : public kvr::xml::TXMLNode {
 public:
  TXMLDatoVerificadoType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string NombreNodo() { return GetAttributeText("NombreNodo"); }
  std::string Atributo() { return GetAttributeText("Atributo"); }
  std::string Valor() { return GetAttributeText("Valor"); }
  std::string Nota() { return GetAttributeText("Nota"); }
  void SetNombreNodo(const std::string& v) { SetAttribute("NombreNodo", v); }
  void SetAtributo(const std::string& v) { SetAttribute("Atributo", v); }
  void SetValor(const std::string& v) { SetAttribute("Valor", v); }
  void SetNota(const std::string& v) { SetAttribute("Nota", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"NombreNodo", "Atributo", "Valor", "Nota"};
    return names;
  }
};

// Here the item name does not follow from the list name: the children are DatoVerificado elements,
// and an Aprobado child would not be counted.
class TXMLAprobadosType : public kvr::xml::TXMLNodeCollection {
 public:
  TXMLAprobadosType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNodeCollection(doc, node, "DatoVerificado") {}
  IXMLDatoVerificadoType DatoVerificado(int index) const {
    return ItemAs<TXMLDatoVerificadoType>(index);
  }
  IXMLDatoVerificadoType Add() { return AddAs<TXMLDatoVerificadoType>(); }
  IXMLDatoVerificadoType Insert(int index) { return InsertAs<TXMLDatoVerificadoType>(index); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"DatoVerificado", &kvr::xml::MakeNode<TXMLDatoVerificadoType>, std::nullopt},
    };
    return registrations;
  }
};

// Totals and lists are stored side by side and nothing ties them: adding to Errores() leaves
// TotalErrores as it was, so code that writes a result sets both.
class TXMLDocumentoType : public kvr::xml::TXMLNode {
 public:
  TXMLDocumentoType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  std::string Archivo() { return GetAttributeText("Archivo"); }
  std::string UUID() { return GetAttributeText("UUID"); }
  std::string VersionCFD() { return GetAttributeText("VersionCFD"); }
  // Verdicts are plain text, such as Si and No in the test, with no conversion here. A missing one
  // reads as empty, so a comparison with No alone does not tell it from a valid one.
  std::string FolioValido() { return GetAttributeText("FolioValido"); }
  std::string SelloEmisorValido() { return GetAttributeText("SelloEmisorValido"); }
  std::string SelloSATValido() { return GetAttributeText("SelloSATValido"); }
  std::string SelloPSGECFDValido() { return GetAttributeText("SelloPSGECFDValido"); }
  // Takes an optional sign and decimal digits within the int range: "7" gives 7, while a missing
  // or empty value, "7 " with its space and "2147483648" raise EConvertError.
  int TotalErrores() { return GetIntegerAttribute("TotalErrores"); }
  int TotalObservaciones() { return GetIntegerAttribute("TotalObservaciones"); }
  int TotalAprobados() { return GetIntegerAttribute("TotalAprobados"); }
  std::string FechaValidacion() { return GetAttributeText("FechaValidacion"); }
  // Returned as stored, with no decoding, and as a new string on each call, so keep the result
  // when it is needed more than once.
  std::string CfdiXmlOriginalB64() { return GetAttributeText("CfdiXmlOriginalB64"); }
  IXMLErroresType Errores() { return ChildElement<TXMLErroresType>("Errores"); }
  // An absent list can still be asked for: the test reads a count of 0 from a Documento that has
  // no Observaciones element.
  IXMLObservacionesType Observaciones() {
    return ChildElement<TXMLObservacionesType>("Observaciones");
  }
  IXMLAprobadosType Aprobados() { return ChildElement<TXMLAprobadosType>("Aprobados"); }
  void SetArchivo(const std::string& v) { SetAttribute("Archivo", v); }
  void SetUUID(const std::string& v) { SetAttribute("UUID", v); }
  void SetVersionCFD(const std::string& v) { SetAttribute("VersionCFD", v); }
  void SetFolioValido(const std::string& v) { SetAttribute("FolioValido", v); }
  void SetSelloEmisorValido(const std::string& v) { SetAttribute("SelloEmisorValido", v); }
  void SetSelloSATValido(const std::string& v) { SetAttribute("SelloSATValido", v); }
  void SetSelloPSGECFDValido(const std::string& v) { SetAttribute("SelloPSGECFDValido", v); }
  void SetTotalErrores(int v) { SetIntegerAttribute("TotalErrores", v); }
  void SetTotalObservaciones(int v) { SetIntegerAttribute("TotalObservaciones", v); }
  void SetTotalAprobados(int v) { SetIntegerAttribute("TotalAprobados", v); }
  void SetFechaValidacion(const std::string& v) { SetAttribute("FechaValidacion", v); }
  void SetCfdiXmlOriginalB64(const std::string& v) { SetAttribute("CfdiXmlOriginalB64", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"Archivo",
                                                     "UUID",
                                                     "VersionCFD",
                                                     "FolioValido",
                                                     "SelloEmisorValido",
                                                     "SelloSATValido",
                                                     "SelloPSGECFDValido",
                                                     "TotalErrores",
                                                     "TotalObservaciones",
                                                     "TotalAprobados",
                                                     "FechaValidacion",
                                                     "CfdiXmlOriginalB64"};
    return names;
  }
  // The first matching entry wins, and a child that matches none of them comes back as a plain
  // TXMLNode.
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Errores", &kvr::xml::MakeNode<TXMLErroresType>, std::nullopt},
        {"Observaciones", &kvr::xml::MakeNode<TXMLObservacionesType>, std::nullopt},
        {"Aprobados", &kvr::xml::MakeNode<TXMLAprobadosType>, std::nullopt},
    };
    return registrations;
  }
};

class TXMLValidacionType : public kvr::xml::TXMLNode {
 public:
  TXMLValidacionType(const IXMLDocument& doc, pugi::xml_node_struct* node)
      : kvr::xml::TXMLNode(doc, node) {}
  // Reads the unprefixed declaration alone: a root bound through xmlns:v yields an empty string
  // here even though its namespace matches.
  std::string xmlns() { return GetAttributeText("xmlns"); }
  std::string ErrorGeneral() { return GetAttributeText("ErrorGeneral"); }
  IXMLDocumentoType Documento() { return ChildElement<TXMLDocumentoType>("Documento"); }
  // A name that begins with xmlns makes SetAttribute call Touch, which invalidates cached
  // namespaces, counts and item positions. This matters because unprefixed children take their
  // namespace from this declaration.
  void Setxmlns(const std::string& v) { SetAttribute("xmlns", v); }
  void SetErrorGeneral(const std::string& v) { SetAttribute("ErrorGeneral", v); }
  static const std::vector<std::string_view>& AttributeNames() {
    static const std::vector<std::string_view> names{"xmlns", "ErrorGeneral"};
    return names;
  }
  const std::vector<kvr::xml::TXMLChildRegistration>& ChildRegistrations() const override {
    static const std::vector<kvr::xml::TXMLChildRegistration> registrations{
        {"Documento", &kvr::xml::MakeNode<TXMLDocumentoType>, std::nullopt},
    };
    return registrations;
  }
};

// The document's root; EIntfCastError when it is not Validacion in the
// validation-result namespace.
IXMLValidacionType GetValidacion(const IXMLDocument& doc);

}  // namespace kvr::cfdi::Valida_DataBinding
