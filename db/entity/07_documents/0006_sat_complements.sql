-- The SAT complements of a document's CFDI that the document has no
-- columns for: the foreign-trade and electoral header data (one row per
-- document, its Id the document's) and the goods' customs data (one row per
-- document line, its Id the line's).
CREATE TABLE *database*.[purchases_sales_master_sat_complementos] (
  [Id] VARCHAR(10) NOT NULL,
  [Purchases_Sales_Id] VARCHAR(10),
  [Company] VARCHAR(10),
  [cceActivo] VARCHAR(1),
  [cce_TipoOperacion] VARCHAR(5),
  [cce_ClaveDePedimento] VARCHAR(5),
  [cce_CertificadoOrigen] VARCHAR(5),
  [cce_NumCertificadoOrigen] VARCHAR(40),
  [cce_NumeroExportadorConfiable] VARCHAR(50),
  [cce_Incoterm] VARCHAR(5),
  [cce_Subdivision] VARCHAR(5),
  [cce_Observaciones] VARCHAR(300),
  [cce_TipoCambioUSD] DECIMAL(18,6),
  [cce_TotalUSD] DECIMAL(18,4),
  [cceEmisor_Curp] VARCHAR(18),
  [cceReceptor_NumRegIdTrib] VARCHAR(40),
  [cceDestinatario_NumRegIdTrib] VARCHAR(40),
  [cceDestinatario_Nombre] VARCHAR(300),
  [cceDomicilio_Calle] VARCHAR(100),
  [cceDomicilio_NumeroExterior] VARCHAR(55),
  [cceDomicilio_NumeroInterior] VARCHAR(55),
  [cceDomicilio_Colonia] VARCHAR(120),
  [cceDomicilio_Localidad] VARCHAR(120),
  [cceDomicilio_Referencia] VARCHAR(250),
  [cceDomicilio_Municipio] VARCHAR(120),
  [cceDomicilio_Estado] VARCHAR(30),
  [cceDomicilio_Pais] VARCHAR(30),
  [cceDomicilio_CodigoPostal] VARCHAR(12),
  [ineActivo] VARCHAR(1),
  [ine_TipoProceso] VARCHAR(20),
  [ine_TipoComite] VARCHAR(20),
  [ine_IdContabilidad] VARCHAR(10),
  [ineEntidad_ClaveEntidad] VARCHAR(5),
  [ineEntidad_Ambito] VARCHAR(10),
  [ineEntidadContabilidad_IdContabilidad] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [ps_master_sat_complementos_document] ON *database*.[purchases_sales_master_sat_complementos] ([Purchases_Sales_Id]);
CREATE INDEX [ps_master_sat_complementos_company] ON *database*.[purchases_sales_master_sat_complementos] ([Company]);
CREATE TABLE *database*.[purchases_sales_detail_sat_complementos] (
  [Id] VARCHAR(10) NOT NULL,
  [Purchases_Sales_Detail_Id] VARCHAR(10),
  [Company] VARCHAR(10),
  [cceMercancias_NoIdentificacion] VARCHAR(100),
  [cceMercancias_FraccionArancelaria] VARCHAR(20),
  [cceMercancias_CantidadAduana] VARCHAR(30),
  [cceMercancias_UnidadAduana] VARCHAR(5),
  [cceMercancias_ValorUnitarioAduana] VARCHAR(30),
  [cceMercancias_ValorDolares] VARCHAR(30),
  [cceMercanciasDescripcionesEspecificas_Marca] VARCHAR(35),
  [cceMercanciasDescripcionesEspecificas_Modelo] VARCHAR(80),
  [cceMercanciasDescripcionesEspecificas_SubModelo] VARCHAR(50),
  [cceMercanciasDescripcionesEspecificas_NumeroSerie] VARCHAR(40),
  PRIMARY KEY ([Id])
);
CREATE INDEX [ps_detail_sat_complementos_line] ON *database*.[purchases_sales_detail_sat_complementos] ([Purchases_Sales_Detail_Id]);
CREATE INDEX [ps_detail_sat_complementos_company] ON *database*.[purchases_sales_detail_sat_complementos] ([Company]);
