/*
 * Prints a retention certificate by loading its XML into report tables and running the template
 * over them. The main row takes the certificate's own data, its stamp with QR code, and the logo;
 * withheld taxes and the dividend, interest and retirement-plan complements go to tables of their
 * own. Dividends are cut straight from the XML text, while interests and plans pass through typed
 * bindings that may refuse a node. Filling must come before the report datasets are opened and the
 * template is run, and flags keep a complement's filler from adding its rows twice.
 */
#include "cfdi/print/cfdi.Pdf.CfdiRet2PDF_Flexcel.h"

#include "cfdi/complements/cfdi.ComplementosRetencionPago.PlanesdeRetiro_DataBinding.h"
#include "cfdi/complements/cfdi.Sellado.CadenaOriginalTFD.h"
#include "cfdi/complements/cfdi.complementos.Intereses_DataBinding.h"
#include "cfdi/model/cfdi.XmlText.h"
#include "cfdi/print/cfdi.Pdf.Cfdi2PDF_Flexcel.h"
#include "cfdi/print/numwords/NumWords.h"

namespace kvr::cfdi {

namespace {

// Keys are replaced in table order, each pass working on the result of the last, so a text
// inserted early is searched again for the later keys. A table must therefore not put a later key
// inside an earlier text.
std::string Replaced(std::string s, const std::vector<std::pair<const char*, const char*>>& table) {
  for (auto& [key, text] : table) s = ReplaceAll(s, key, text);
  return s;
}

// Children of the certificate's Complemento whose node name contains `part`.
std::vector<kvr::xml::IXMLNode> Children(const CfdiRetencionPagov1_DataBinding::IXMLRetenciones& r,
                                         const std::string& part) {
  // The match is a case-sensitive search within the whole node name, prefix included. "Intereses"
  // thus also finds names that merely contain it, and callers must sort those out.
  std::vector<kvr::xml::IXMLNode> out;
  auto children = r->Complemento()->ChildNodes();
  for (int i = 0; i < children.Count(); ++i)
    if (children.Nodes(i)->NodeName().find(part) != std::string::npos)
      out.push_back(children.Nodes(i));
  return out;
}

// Each complement of the certificate whose name contains `part` that the
// binding's `load` accepts, handed to `fill`; one the binding refuses (a
// complement of a similar name, another version of it) adds nothing. The
// loader `cfd` holds the certificate only meanwhile.
template <class Load, class Fill>
void ForEachBound(TCfdiRetPago1& cfd, const std::string& xml, const std::string& part, Load load,
                  Fill fill) {
  // The child nodes are reached through this loaded certificate, so it has to stay loaded until
  // the loop ends.
  cfd.LoadFromString(xml);
  for (auto& child : Children(cfd.CFDPriv, part)) {
    // The type follows from what load returns, which lets one template serve both bindings. The
    // variable is fresh for each child, so nothing carries over from the one before.
    decltype(load(std::string())) bound;
    try {
      bound = load(child->XML());
    } catch (const kvr::xml::EIntfCastError&) {
      // Only a refused binding is passed over; another exception, malformed content for instance,
      // leaves the function and stops the printout.
      continue;
    }
    fill(bound);
  }
  cfd = TCfdiRetPago1();
}

// Rebuilds the table from nothing and leaves it open and empty, ready for Append. The layout is
// chosen by the table's name, so that name has to be known to RetencionesFields.
void Define(TVirtualTable& t) {
  t.Close();
  t.EmptyTable();
  t.ClearFields();
  t.AddFields(RetencionesFields(t.Name));
  t.Open();
}

// A period value read as a number, written without leading zeros.
std::string PeriodValue(const std::function<int()>& read, const char* name) {
  // The value is read through a callback so that the conversion happens inside the try. A month
  // written "03" is read as 3 and printed as "3".
  try {
    return std::to_string(read());
  } catch (const kvr::xml::EConvertError&) {
    // The conversion error is replaced by a print error that names the attribute, so the user
    // learns which part of the period is unusable.
    throw ECfdiPrintError(
        std::string("No se puede imprimir la retención: el periodo no tiene un ") + name +
        " numérico");
  }
}

}  // namespace

std::string RetentionKeyTexts(const std::string& cveRetenc) {
  static const std::vector<std::pair<const char*, const char*>> kKeys = {
      {"01", "01-Servicios profesionales"},
      {"02", "02-Regalias por derechos de autor"},
      {"03", "03-Autotransporte terrestre de carga"},
      {"04", "04-Servicios prestados por comisionistas"},
      {"05", "05-Arrendamiento"},
      {"06", "06-Enajenación de acciones"},
      {"07",
       "07-Enajenación de bienes objeto de la LIEPS, a traves de mediadores, agentes, "
       "representantes, corredores, "
       "consignatarios o distribuidores"},
      {"08", "08-Enajenación de bienes inmuebles consignada en escritura pública"},
      {"09", "09-Enajenación de otros bienes, no consignada en escritura pública"},
      {"10", "10-Adquisición de desperdicios industriales"},
      {"11", "11-Adquisición de bienes consignada en escritura pública"},
      {"12", "12-Adquisición de otros bienes, no consignada en escritura pública"},
      {"13", "13-Otros retiros de AFORE"},
      {"14", "14-Dividendos o utilidades distribuídas"},
      {"15", "15-Remanente distribuible"},
      {"16", "16-Intereses"},
      {"17", "17-Arrendamiento en fideicomiso"},
      {"18", "18-Pagos realizados a favor de residentes en el extranjero"},
      {"19", "19-Enajenación de acciones u operaciones en bolsa de valores"},
      {"20", "20-Obtención de premios"},
      {"21", "21-Fideicomisos que no realizan actividades empresariales"},
      {"22", "22-Planes personales de retiro"},
      {"23", "23-Intereses reales deducibles por créditos hipotecarios"},
      {"24", "24-Operaciones Financieras Derivadas de Capital"},
      {"25", "25-Otro tipo de retenciones"},
  };
  // "14" becomes "14-Dividendos o utilidades distribuídas"; a key outside the table is printed as
  // it came.
  return Replaced(cveRetenc, kKeys);
}

std::string DividendTypeTexts(const std::string& cveTipDivOUtil) {
  static const std::vector<std::pair<const char*, const char*>> kKeys = {
      {"01", "01-Proviene de CUFIN"},
      {"02", "02-No proviene de CUFIN"},
      {"03", "03-Reembolso o reducción de capital"},
      {"04", "04-Liquidación de la persona moral"},
      {"05", "05-CUFINRE"},
      {"06", "06-Proviene de CUFIN al 31 de diciembre 2013"},
  };
  // The order of the table matters here: the text for 06 contains "2013", in which "01" occurs. As
  // 06 comes last, the pass for 01 is already over and leaves the year intact.
  return Replaced(cveTipDivOUtil, kKeys);
}

std::string StampOriginalString10(const std::string& stampXml) {
  std::string chain = "||";
  // The order of these names is the order of the values in the chain and must not change. With the
  // values 1.0, U, F, S and N the chain reads "||1.0|U|F|S|N||" before it is normalised.
  const char* fields[] = {"version", "UUID", "FechaTimbrado", "selloCFD", "noCertificadoSAT"};
  // The values are cut from raw XML, so references such as &amp; have to be decoded to get the
  // real characters. The first value gets no bar of its own because the chain already opens with
  // two.
  for (size_t i = 0; i < 5; ++i)
    chain += (i ? "|" : "") + DecodeXmlReferences(XmlAttr(fields[i], stampXml));
  return NormalizeOriginalString(chain + "||");
}

std::string TCfdiRetencionesPDF_Flexcel::QRCodeRetencionesStream(
    const std::string& rfcEmisor, const TRetencionesQRReceptor& receptor,
    const std::string& montoTotOperacion, const std::string& uuid) {
  // The :: reaches the free function of the same name; a plain call would find this method again.
  return ::QRCodeRetencionesStream(rfcEmisor, receptor, montoTotOperacion, uuid);
}

std::string TCfdiRetencionesPDF_Flexcel::CreateXLS_File() {
  // A file name is derived only for output to a file; for other targets an empty name stays empty.
  if (Cfdi2PdfExportTo == TCfdi2PdfExportTo::toFile && FileNamePDF.empty())
    FileNamePDF = FileName + ".pdf";
  // Unlike the receipt renderer, this one leaves its tables filled after the template run; the
  // next fill redefines them.
  FillRetencionesReportData();
  OpenReportDatasets(CurrentRecordId);
  return ReportFlexCelVersion == TReportFlexCelVersionRet::rfxVer6Ret ? CreateXLS_Ver6_File()
                                                                      : CreateXLS_Ver3_File();
}

void TCfdiRetencionesPDF_Flexcel::FillRetencionesReportData() {
  auto& dm = FDataModule;
  // A local loader keeps the certificate and its nodes alive for the whole method. The complement
  // fillers called at the end load into CFD and then reset it, so walking the nodes of CFD here
  // would pull them away in the middle of the loop.
  TCfdiRetPago1 loader;
  loader.LoadFromString(XML_Text);
  auto r = loader.CFDPriv;
  auto& t = dm.datasetRetenciones;
  Define(t);
  // The certificate has a single row. It stays in edit state until the first stamp, or the last
  // step for this table, posts it.
  t.Append();
  t.SetString("Version", r->Version());
  t.SetString("FolioInt", r->FolioInt());
  t.SetString("sello", r->Sello());
  t.SetString("NumCert", r->NumCert());
  t.SetString("Cert", r->Cert());
  t.SetString("FechaExp", r->FechaExp());
  t.SetString("CveRetenc", RetentionKeyTexts(r->CveRetenc()));
  t.SetString("DescRetenc", r->DescRetenc());
  auto em = r->Emisor();
  t.SetString("Emisor_RFCEmisor", em->RFCEmisor());
  t.SetString("Emisor_NomDenRazSocE", em->NomDenRazSocE());
  t.SetString("Emisor_CURPE", em->CURPE());
  auto re = r->Receptor();
  auto nacional = re->Nacional();
  auto extranjero = re->Extranjero();
  t.SetString("Receptor_Nacionalidad", re->Nacionalidad());
  t.SetString("Receptor_Nacional_RFCRecep", nacional->RFCRecep());
  t.SetString("Receptor_Nacional_NomDenRazSocR", nacional->NomDenRazSocR());
  t.SetString("Receptor_Nacional_CURPR", nacional->CURPR());
  t.SetString("Receptor_Extranjero_NumRegIdTrib", extranjero->NumRegIdTrib());
  t.SetString("Receptor_Extranjero_NomDenRazSocR", extranjero->NomDenRazSocR());
  auto periodo = r->Periodo();
  t.SetString("Periodo_MesIni", PeriodValue([&] { return periodo->MesIni(); }, "MesIni"));
  t.SetString("Periodo_MesFin", PeriodValue([&] { return periodo->MesFin(); }, "MesFin"));
  t.SetString("Periodo_Ejerc", PeriodValue([&] { return periodo->Ejerc(); }, "Ejerc"));
  auto tot = r->Totales();
  const TCurrency operacion = TCurrency::FromText(tot->montoTotOperacion());
  t.SetMoney("Totales_montoTotOperacion", operacion);
  // The words are built from the fixed-point value, in ten-thousandths: 2500.50 goes in as
  // 25005000. The currency is always given as MXN.
  t.SetString("Total_En_Letra", AmountToWords(operacion.Value, "MXN"));
  t.SetMoney("Totales_montoTotGrav", TCurrency::FromText(tot->montoTotGrav()));
  t.SetMoney("Totales_montoTotExent", TCurrency::FromText(tot->montoTotExent()));
  t.SetMoney("Totales_montoTotRet", TCurrency::FromText(tot->montoTotRet()));

  for (auto& child : Children(r, "tfd:TimbreFiscalDigital")) {
    const std::string xml = child->XML();
    const std::string uuid = XmlAttr("UUID", xml);
    // A stamp without a UUID adds nothing to the row, not even a QR code.
    if (uuid.empty()) continue;
    // A previous stamp has posted the row, so it is reopened. A second stamp overwrites the first
    // one's fields instead of adding a row.
    if (!t.Editing()) t.Edit();
    t.SetString("TimbreFiscalDigital_UUID", uuid);
    t.SetString("TimbreFiscalDigital_FechaTimbrado", XmlAttr("FechaTimbrado", xml));
    t.SetString("TimbreFiscalDigital_noCertificadoSAT", XmlAttr("noCertificadoSAT", xml));
    t.SetString("TimbreFiscalDigital_selloSAT", XmlAttr("selloSAT", xml));
    // no stamp carries its own original string: it is built by the stamp's rule
    const std::string own = XmlAttr("CadenaOriginalTFD", xml);
    t.SetString("TimbreFiscalDigital_CadenaOriginalTFD",
                own.empty() ? StampOriginalString10(xml) : own);
    TRetencionesQRReceptor receptor;
    // Both identifiers are handed over, and this flag tells the QR code builder which kind of
    // receiver it has. The comparison is exact, so another spelling counts as a national receiver.
    receptor.Extranjero = re->Nacionalidad() == "Extranjero";
    receptor.RFCRecep = nacional->RFCRecep();
    receptor.NumRegIdTrib = extranjero->NumRegIdTrib();
    BMP_Stream = QRCodeRetencionesStream(em->RFCEmisor(), receptor, operacion.Shortest(), uuid);
    t.SetBlob("TimbreFiscalDigital_CodigoDeBarras", BMP_Stream);
    t.Post();
  }
  if (!Logo_Stream.empty()) {
    // The stamp loop may have posted the row already, and a field can only be set while the row is
    // being edited.
    if (!t.Editing()) t.Edit();
    t.SetBlob("Logo", Logo_Stream);
  }
  // Saves the row of a certificate that has neither a stamp nor a logo, as nothing has posted it
  // until now.
  if (t.Editing()) t.Post();

  // the withheld taxes are the ImpRetenidos elements, whatever else Totales holds
  auto& imp = dm.datasetRetencionesImpuestosRetenidos;
  Define(imp);
  for (int i = 0; i < tot->Count(); ++i) {
    auto x = tot->ImpRetenidos(i);
    imp.Append();
    imp.SetMoney("BaseRet", TCurrency::FromText(x->BaseRet()));
    imp.SetString("Impuesto",
                  Replaced(x->Impuesto(), {{"01", "01-ISR"}, {"02", "02-IVA"}, {"03", "03-IEPS"}}));
    imp.SetMoney("montoRet", TCurrency::FromText(x->montoRet()));
    imp.SetString("TipoPagoRet", x->TipoPagoRet());
    imp.Post();
  }

  // The complement tables are defined even when the certificate has no such complement, so the
  // template finds them open and empty.
  Define(dm.datasetRetencionesDividendos);
  Define(dm.datasetRetencionesIntereses);
  Define(dm.datasetRetencionesPlanesdeRetiro);
  auto children = r->Complemento()->ChildNodes();
  for (int i = 0; i < children.Count(); ++i) {
    // A node only triggers its filler; the filler then looks up its own data in the certificate.
    // Two interest complements therefore call the filler twice, but the first call adds the rows
    // of both and the second returns at once.
    const std::string name = children.Nodes(i)->NodeName();
    if (name.find("Dividendos") != std::string::npos) FillDividendosReportData();
    if (name.find("Intereses") != std::string::npos) FillInteresesReportData();
    if (name.find("Planesderetiro") != std::string::npos) FillPlanesderetiroReportData();
  }
}

void TCfdiRetencionesPDF_Flexcel::FillDividendosReportData() {
  // The flag is set once for this object and not cleared in these methods, so an object fills its
  // dividends a single time. The search is for the lower-case namespace prefix, which the cuts
  // below rely on.
  if (FDividendosFilled || XML_Text.find("dividendos") == std::string::npos) return;
  FDividendosFilled = true;
  auto& t = FDataModule.datasetRetencionesDividendos;
  // The complement is cut out first and its two child elements are then sought inside that piece,
  // so equally named attributes elsewhere in the certificate are not picked up. The children are
  // expected to be self-closing, since their cut ends at "/>".
  const std::string d = XmlBetween("<dividendos:Dividendos", "</dividendos:Dividendos>", XML_Text);
  const std::string u = XmlBetween("<dividendos:DividOUtil", "/>", d);
  const std::string rem = XmlBetween("<dividendos:Remanente", "/>", d);
  // Shortens the run of money columns: attribute text in, fixed-point amount out. Text that is no
  // number counts as 0.
  auto money = [&](const char* field, const std::string& from, const char* attr) {
    t.SetMoney(field, TCurrency::FromText(XmlAttr(attr, from)));
  };
  t.Append();
  t.SetString("Version", XmlAttr("Version", d));
  t.SetString("Dividendos_DividOUtil_CveTipDivOUtil",
              DividendTypeTexts(XmlAttr("CveTipDivOUtil", u)));
  money("Dividendos_DividOUtil_MontISRAcredRetMexico", u, "MontISRAcredRetMexico");
  money("Dividendos_DividOUtil_MontISRAcredRetExtranjero", u, "MontISRAcredRetExtranjero");
  money("Dividendos_DividOUtil_MontRetExtDivExt", u, "MontRetExtDivExt");
  t.SetString("Dividendos_DividOUtil_TipoSocDistrDiv", XmlAttr("TipoSocDistrDiv", u));
  money("Dividendos_DividOUtil_MontISRAcredNal", u, "MontISRAcredNal");
  money("Dividendos_DividOUtil_MontDivAcumNal", u, "MontDivAcumNal");
  money("Dividendos_DividOUtil_MontDivAcumExt", u, "MontDivAcumExt");
  money("Dividendos_Remanente_ProporcionRem", rem, "ProporcionRem");
  t.Post();
}

void TCfdiRetencionesPDF_Flexcel::FillInteresesReportData() {
  if (FInteresesFilled) return;
  // Set before the work starts, so a filler that raises is not run again by a later node.
  FInteresesFilled = true;
  auto& t = FDataModule.datasetRetencionesIntereses;
  // mortgage interests ("Intereseshipotecarios") have a binding of their own
  ForEachBound(CFD, XML_Text, "Intereses", &Intereses_DataBinding::LoadInteresesFromString,
               [&](auto& x) {
                 // One row for each complement the binding accepts. The first three values after
                 // the version are text, the amounts are money.
                 t.Append();
                 t.SetString("Version", x->Version());
                 t.SetString("SistFinanciero", x->SistFinanciero());
                 t.SetString("RetiroAORESRetInt", x->RetiroAORESRetInt());
                 t.SetString("OperFinancDerivad", x->OperFinancDerivad());
                 t.SetMoney("MontIntNominal", TCurrency::FromText(x->MontIntNominal()));
                 t.SetMoney("MontIntReal", TCurrency::FromText(x->MontIntReal()));
                 t.SetMoney("Perdida", TCurrency::FromText(x->Perdida()));
                 t.Post();
               });
}

void TCfdiRetencionesPDF_Flexcel::FillPlanesderetiroReportData() {
  if (FPlanesFilled) return;
  // One call handles the plans of the whole certificate, so further plan nodes must not start it
  // again.
  FPlanesFilled = true;
  auto& t = FDataModule.datasetRetencionesPlanesdeRetiro;
  // a plan of version 1.0 ("planesderetiro:") is not the binding's
  ForEachBound(CFD, XML_Text, "Planesderetiro",
               &PlanesdeRetiro_DataBinding::LoadPlanesderetiroFromString, [&](auto& p) {
                 // one row per deposit: the plan's own values beside each
                 for (int j = 0; j < p->Count(); ++j) {
                   // A plan with three deposits gives three rows, and a plan without deposits
                   // gives none.
                   auto a = p->AportacionesODepositos(j);
                   t.Append();
                   t.SetString("Version", p->Version());
                   t.SetString("SistemaFinanc", p->SistemaFinanc());
                   // The plan's amounts are repeated in every deposit row, so a report that sums
                   // this column over the rows counts them once per deposit. Only the type, amount
                   // and trustee RFC taken from the deposit differ between them.
                   t.SetMoney("MontTotAportAnioInmAnterior",
                              TCurrency::FromText(p->MontTotAportAnioInmAnterior()));
                   t.SetMoney("MontIntRealesDevengAniooInmAnt",
                              TCurrency::FromText(p->MontIntRealesDevengAniooInmAnt()));
                   t.SetString("HuboRetirosAnioInmAntPer", p->HuboRetirosAnioInmAntPer());
                   t.SetMoney("MontTotRetiradoAnioInmAntPer",
                              TCurrency::FromText(p->MontTotRetiradoAnioInmAntPer()));
                   t.SetMoney("MontTotExentRetiradoAnioInmAnt",
                              TCurrency::FromText(p->MontTotExentRetiradoAnioInmAnt()));
                   t.SetMoney("MontTotExedenteAnioInmAnt",
                              TCurrency::FromText(p->MontTotExedenteAnioInmAnt()));
                   t.SetString("HuboRetirosAnioInmAnt", p->HuboRetirosAnioInmAnt());
                   t.SetMoney("MontTotRetiradoAnioInmAnt",
                              TCurrency::FromText(p->MontTotRetiradoAnioInmAnt()));
                   t.SetString("NumReferencia", p->NumReferencia());
                   t.SetString("TipoAportacionODeposito", a->TipoAportacionODeposito());
                   t.SetMoney("MontAportODep", TCurrency::FromText(a->MontAportODep()));
                   t.SetString("RFCFiduciaria", a->RFCFiduciaria());
                   t.Post();
                 }
               });
}

}  // namespace kvr::cfdi
