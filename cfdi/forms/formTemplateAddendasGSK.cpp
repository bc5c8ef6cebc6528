// The "GSK" tab: general data, the invoice's lines (filled from its source
// text) and additional data. It builds no addenda; its values are
// remembered, its lines are not.
#include <vector>

#include "cfdi/forms/KVRDatePicker.h"
#include "cfdi/forms/formTemplateAddendas.h"
#include "core/web/Controls.h"
#include "core/web/Grid.h"

namespace kvr {

using namespace web;

void TfrmTemplateAddendas::MakeTabGSK() {
  auto& tab = BuyerTab(13, "tabGSK", "GSK");
  auto& tabs = Add<TIWTabs>("tabsGSK", &tab);
  auto& general = Add<TIWTabPage>("tabGSKGenerales", &tabs);
  general.Caption = "Generales";
  auto& items = Add<TIWTabPage>("tabGSKItems", &tabs);
  items.Caption = "Items";
  auto& more = Add<TIWTabPage>("tabGSKAdicionales", &tabs);
  more.Caption = "Adicionales";

  auto& identification = Group(general, "grpGSKIdentificacion", "Identificación");
  Edit(identification, "TipoDeOrdenDeCompra_", "Tipo de órden de compra");
  Edit(identification, "NumeroDeOrdenDeCompra_", "Número de órden de compra");
  DatePicker(identification, "FechaDeOrdenDeCompra_", "Fecha");
  Edit(identification, "NumeroContrato_", "Número de contrato");
  auto& issuer = Group(general, "grpGSKEmisor", "Emisor");
  Edit(issuer, "NumeroDeProveedor_", "Número de proveedor");
  Edit(issuer, "RegistroPublico_", "Registro público");
  Edit(issuer, "CodigoDeConvenioBancario_", "Código de convenio bancario");
  Edit(issuer, "EANEmisor_", "EAN");
  Edit(issuer, "EmailContacto1_", "Email1");
  Edit(issuer, "EmailContacto2_", "Email2");
  auto& receiver = Group(general, "grpGSKReceptor", "Receptor y condiciones de pago");
  Edit(receiver, "EANReceptor_", "EAN");
  DatePicker(receiver, "FechaDePago_", "Fecha de pago");
  Edit(receiver, "DiasDePago_", "Días de pago");
  auto& others = Group(general, "grpGSKOtros", "Otros");
  Edit(others, "Moneda_", "Moneda");

  FillButton(items, "btnGSKFill", [this] { PrefillGSK(); });
  auto& grid = LinesGrid(items, "gridGSK", datasetGSK, dsGSK, gskRows, 15,
                         {{"Id", TFieldType::ftString, 10},
                          {"Cantidad", TFieldType::ftString, 10},
                          {"Descripcion", TFieldType::ftString, 100},
                          {"LineaOC", TFieldType::ftString, 15},
                          {"Tipoempaque", TFieldType::ftString, 20},
                          {"catidadempaque", TFieldType::ftInteger, 0},
                          {"numlote", TFieldType::ftString, 20},
                          {"cantidadlote", TFieldType::ftString, 20},
                          {"fechaproduccion", TFieldType::ftDateTime, 0},
                          {"fechacaducidad", TFieldType::ftDateTime, 0},
                          {"codigobarra", TFieldType::ftString, 20},
                          {"codigoproveedor", TFieldType::ftString, 20}});
  datasetGSK.Open();
  grid.Columns = {{"Cantidad", "Cantidad"},
                  {"Descripcion", "Descripción"},
                  {"LineaOC", "Línea de O.C."},
                  {"Tipoempaque", "Tipo de empaque"},
                  {"catidadempaque", "Catidad de empaque"},
                  {"numlote", "Número de lote"},
                  {"cantidadlote", "Cantidad de lote"},
                  {"fechaproduccion", "Fecha de producción"},
                  {"fechacaducidad", "Fecha de caducidad"},
                  {"codigobarra", "Código de barra"},
                  {"codigoproveedor", "Cóigo de proveedor"}};

  auto& summary = Group(more, "grpGSKResumen", "Resumen de conceptos");
  Edit(summary, "CantidadLineas", "Cantidad de Líneas");
  Edit(summary, "CantidadPiezas", "Cantidad de Piezas");
  Edit(summary, "CantidadCajas", "Cantidad de Cajas");
  auto& issue = Group(more, "grpGSKEmision", "Emisión");
  DropDown(issue, "Operacion_", "Operación", {"DESCUENTO", "RECARGO"});
  DropDown(issue, "Imputacion_", "Imputación", {"FUERA_DE_FACTURA", "BILL_BACK"});
  DropDown(issue, "Servicio_", "Servicio",
           {"ABONO_POR_PUBLICIDAD",
            "AJUSTES",
            "CANTIDAD_DESCONTADA",
            "CARGO_FINANCIERO",
            "CARGO_POR_FLETE",
            "CARGO_POR_MANEJO_DE_MERCANCIA",
            "DESCUENTO",
            "DESCUENTOS_ESPECIALES",
            "DESCUENTO_COMERCIAL",
            "DESCUENTO_DEFECTUOSO",
            "DESCUENTO_DE_MERCANCIA_INVENDIBLE",
            "DESCUENTO_EFECTIVO",
            "DESCUENTO_LOGISTICO",
            "DESCUENTO_POR_CAMIONETA",
            "DESCUENTO_POR_FLETE",
            "DESCUENTO_POR_MERCANCIAS_GRATUITAS",
            "DESCUENTO_POR_PRONTA_COMPRA_DE_LOS_CLIENTES",
            "DESCUENTO_POR_PRONTO_PAGO",
            "DESCUENTO_POR_RECOLECCION",
            "DESCUENTO_POR_VOLUMEN",
            "DESCUENTO_PROMOCIONAL",
            "DESCUENTO_TEMPORAL",
            "IMPUESTOS",
            "IMPUESTO_ESTATAL",
            "MUTUAMENTE_DEFINIDO",
            "PAGO_CONTRA_ENTREGA",
            "PEDIDO_DE_UN_PALET_COMPLETO",
            "REBAJA",
            "REBAJA_O_DESCUENTO_MISCELANEO",
            "RECOLECCION",
            "COPPEL_DESC_POR_DIST_DE_BODEGA_A_TIENDA",
            "COPPEL_DESC_POR_RESGUARDAR_MERCANCIA",
            "COPPEL_DESC_POR_ENTREGA_EN_UNA_SOLA_BODEGA"});
  Edit(issue, "Descripcion_", "Descripción");
  Edit(issue, "Base_", "Base");
  Edit(issue, "Tasa_", "Tasa");
  Edit(issue, "Monto_", "Monto");
}

}  // namespace kvr
