// The example texts of the tools form's CFDI test tab: test data with the
// tax authority's test taxpayers, neither sealed nor stamped.
#include "admin/formTools.h"

namespace kvr {

const char* ToolsExampleSourceText() {
  return R"([Comprobante]
Version=3.3
Serie=A
Folio=1001
Fecha=2021-03-05T10:30:00
FormaPago=03
CondicionesDePago=Contado
SubTotal=1000.00
Moneda=MXN
TipoCambio=1
Total=1160.00
TipoDeComprobante=I
MetodoPago=PUE
LugarExpedicion=64000
[Emisor]
Rfc=EKU9003173C9
Nombre=ESCUELA KEMPER URGATE
RegimenFiscal=601
[Receptor]
Rfc=XAXX010101000
Nombre=PUBLICO EN GENERAL
UsoCFDI=G03
[Concepto1]
ClaveProdServ=01010101
NoIdentificacion=SRV-001
Cantidad=1
ClaveUnidad=E48
Unidad=Servicio
Descripcion=Servicio de prueba
ValorUnitario=1000.00
Importe=1000.00
Traslado1_Base=1000.00
Traslado1_Impuesto=002
Traslado1_TipoFactor=Tasa
Traslado1_TasaOCuota=0.160000
Traslado1_Importe=160.00
[Impuestos]
TotalImpuestosTrasladados=160.00
[Extras]
Email=cliente@ejemplo.mx
Observaciones=Ejemplo de texto origen de un CFDI 3.3
)";
}

const char* ToolsExamplePayrollSourceText() {
  return R"([Comprobante]
Version=3.3
Serie=N
Folio=2001
Fecha=2021-03-15T18:00:00
SubTotal=7500.00
Descuento=950.00
Moneda=MXN
Total=6550.00
TipoDeComprobante=N
MetodoPago=PUE
LugarExpedicion=64000
[Emisor]
Rfc=EKU9003173C9
Nombre=ESCUELA KEMPER URGATE
RegimenFiscal=601
[Receptor]
Rfc=XOJI740919U48
Nombre=INGRID XODAR JIMENEZ
UsoCFDI=P01
[Concepto1]
ClaveProdServ=84111505
Cantidad=1
ClaveUnidad=ACT
Descripcion=Pago de nómina
ValorUnitario=7500.00
Importe=7500.00
Descuento=950.00
[Nomina]
Version=1.2
TipoNomina=O
FechaPago=2021-03-15
FechaInicialPago=2021-03-01
FechaFinalPago=2021-03-15
NumDiasPagados=15.000
TotalPercepciones=7500.00
TotalDeducciones=950.00
[NominaEmisor]
RegistroPatronal=B5510768108
[NominaReceptor]
Curp=XOJI740919MDFDMN07
NumSeguridadSocial=12345678901
FechaInicioRelLaboral=2019-01-07
Antigüedad=P114W
TipoContrato=01
TipoRegimen=02
NumEmpleado=0042
PeriodicidadPago=04
SalarioDiarioIntegrado=522.50
ClaveEntFed=NLE
[Percepcion1]
TipoPercepcion=001
Clave=P001
Concepto=Sueldo
ImporteGravado=7500.00
ImporteExento=0.00
[Deduccion1]
TipoDeduccion=002
Clave=D002
Concepto=ISR
Importe=780.00
[Deduccion2]
TipoDeduccion=001
Clave=D001
Concepto=Seguridad social
Importe=170.00
[Extras]
Email=empleado@ejemplo.mx
)";
}

const char* ToolsExampleXml() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd" Version="3.3" Serie="A" Folio="1001" Fecha="2021-03-05T10:30:00" FormaPago="03" NoCertificado="" Certificado="" Sello="" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="XAXX010101000" Nombre="PUBLICO EN GENERAL" UsoCFDI="G03"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion="SRV-001" Cantidad="1" ClaveUnidad="E48" Unidad="Servicio" Descripcion="Servicio de prueba" ValorUnitario="1000.00" Importe="1000.00">
      <cfdi:Impuestos>
        <cfdi:Traslados>
          <cfdi:Traslado Base="1000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/>
        </cfdi:Traslados>
      </cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="160.00">
    <cfdi:Traslados>
      <cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/>
    </cfdi:Traslados>
  </cfdi:Impuestos>
</cfdi:Comprobante>
)";
}

const char* ToolsExamplePayrollXml() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina12="http://www.sat.gob.mx/nomina12" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd http://www.sat.gob.mx/nomina12 http://www.sat.gob.mx/sitio_internet/cfd/nomina/nomina12.xsd" Version="3.3" Serie="N" Folio="2001" Fecha="2021-03-15T18:00:00" NoCertificado="" Certificado="" Sello="" SubTotal="7500.00" Descuento="950.00" Moneda="MXN" Total="6550.00" TipoDeComprobante="N" MetodoPago="PUE" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="EKU9003173C9" Nombre="ESCUELA KEMPER URGATE" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="XOJI740919U48" Nombre="INGRID XODAR JIMENEZ" UsoCFDI="P01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina" ValorUnitario="7500.00" Importe="7500.00" Descuento="950.00"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2021-03-15" FechaInicialPago="2021-03-01" FechaFinalPago="2021-03-15" NumDiasPagados="15.000" TotalPercepciones="7500.00" TotalDeducciones="950.00">
      <nomina12:Emisor RegistroPatronal="B5510768108"/>
      <nomina12:Receptor Curp="XOJI740919MDFDMN07" NumSeguridadSocial="12345678901" FechaInicioRelLaboral="2019-01-07" Antigüedad="P114W" TipoContrato="01" TipoRegimen="02" NumEmpleado="0042" PeriodicidadPago="04" SalarioDiarioIntegrado="522.50" ClaveEntFed="NLE"/>
      <nomina12:Percepciones TotalSueldos="7500.00" TotalGravado="7500.00" TotalExento="0.00">
        <nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="7500.00" ImporteExento="0.00"/>
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalOtrasDeducciones="170.00" TotalImpuestosRetenidos="780.00">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D002" Concepto="ISR" Importe="780.00"/>
        <nomina12:Deduccion TipoDeduccion="001" Clave="D001" Concepto="Seguridad social" Importe="170.00"/>
      </nomina12:Deducciones>
    </nomina12:Nomina>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";
}

}  // namespace kvr
