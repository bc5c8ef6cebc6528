-- The breakdown of a register row, written where the row is written (the
-- process server, the back end's insertion service) and read by the register's
-- record form: the CFDI lines with their taxes, the related CFDIs, the fuel
-- statement's concepts and the payments of a payment complement with their
-- related documents. Each is linked to its row and indexed by that link.
-- The register row's payment method (read by the payment lines) and the
-- user who cancelled it (written by the payment and retention cancellations).
ALTER TABLE *database*.[electronic_invoice] ADD [MetodoPago] VARCHAR(10);
ALTER TABLE *database*.[electronic_invoice] ADD [Cancel_User_Id] VARCHAR(10);
-- The lines of a CFDI, with up to three transferred and two withheld taxes.
CREATE TABLE *database*.[electronic_invoice_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Electronic_Invoice_Id] VARCHAR(10),
  [Line] INT,
  [Cantidad] DECIMAL(18,6),
  [Unidad] VARCHAR(40),
  [Description] VARCHAR(1000),
  [NoIdentificacion] VARCHAR(100),
  [ValorUnitario] DECIMAL(18,6),
  [Importe] DECIMAL(18,4),
  [Descuento] DECIMAL(18,4),
  [SAT_ClaveProdServ] VARCHAR(10),
  [SAT_ClaveUnidad] VARCHAR(10),
  [Impuestos_Traslado1_Clave] VARCHAR(10),
  [Impuestos_Traslado1_Porcentaje] DECIMAL(18,6),
  [Impuestos_Traslado1_Importe] DECIMAL(18,4),
  [Impuestos_Traslado1_Base] DECIMAL(18,4),
  [Impuestos_Traslado1_TipoFactor] VARCHAR(10),
  [Impuestos_Traslado2_Clave] VARCHAR(10),
  [Impuestos_Traslado2_Porcentaje] DECIMAL(18,6),
  [Impuestos_Traslado2_Importe] DECIMAL(18,4),
  [Impuestos_Traslado2_Base] DECIMAL(18,4),
  [Impuestos_Traslado2_TipoFactor] VARCHAR(10),
  [Impuestos_Traslado3_Clave] VARCHAR(10),
  [Impuestos_Traslado3_Porcentaje] DECIMAL(18,6),
  [Impuestos_Traslado3_Importe] DECIMAL(18,4),
  [Impuestos_Traslado3_Base] DECIMAL(18,4),
  [Impuestos_Traslado3_TipoFactor] VARCHAR(10),
  [Impuestos_Retencion1_Clave] VARCHAR(10),
  [Impuestos_Retencion1_Porcentaje] DECIMAL(18,6),
  [Impuestos_Retencion1_Importe] DECIMAL(18,4),
  [Impuestos_Retencion1_Base] DECIMAL(18,4),
  [Impuestos_Retencion1_TipoFactor] VARCHAR(10),
  [Impuestos_Retencion2_Clave] VARCHAR(10),
  [Impuestos_Retencion2_Porcentaje] DECIMAL(18,6),
  [Impuestos_Retencion2_Importe] DECIMAL(18,4),
  [Impuestos_Retencion2_Base] DECIMAL(18,4),
  [Impuestos_Retencion2_TipoFactor] VARCHAR(10),
  [Status_process] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_detail_invoice] ON *database*.[electronic_invoice_detail] ([Electronic_Invoice_Id]);
-- The CFDIs a CFDI relates to, by UUID.
CREATE TABLE *database*.[electronic_invoice_cfdis_relacionados] (
  [Id] VARCHAR(10) NOT NULL,
  [company] VARCHAR(10),
  [electronic_invoice_id] VARCHAR(10),
  [TipoRelacion] VARCHAR(10),
  [uuid] VARCHAR(40),
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_cfdis_relacionados_invoice] ON *database*.[electronic_invoice_cfdis_relacionados] ([electronic_invoice_id]);
CREATE INDEX [electronic_invoice_cfdis_relacionados_uuid] ON *database*.[electronic_invoice_cfdis_relacionados] ([uuid]);
-- The concepts of a fuel statement.
CREATE TABLE *database*.[electronic_invoice_combustibles_conceptos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [electronic_invoice_id] VARCHAR(10),
  [Line] INT,
  [Identificador] VARCHAR(100),
  [Fecha] DATETIME,
  [RFC] VARCHAR(15),
  [ClaveEstacion] VARCHAR(20),
  [TAR] VARCHAR(10),
  [Cantidad] DECIMAL(18,6),
  [NoIdentificacion] VARCHAR(100),
  [Unidad] VARCHAR(40),
  [NombreCombustible] VARCHAR(300),
  [FolioOperacion] VARCHAR(50),
  [ValorUnitario] DECIMAL(18,6),
  [Importe] DECIMAL(18,4),
  [Traslados1Impuesto] VARCHAR(10),
  [Traslados1TasaoCuota] DECIMAL(18,6),
  [Traslados1Importe] DECIMAL(18,4),
  [Traslados2Impuesto] VARCHAR(10),
  [Traslados2TasaoCuota] DECIMAL(18,6),
  [Traslados2Importe] DECIMAL(18,4),
  [Cuota] DECIMAL(18,6),
  [Estimulo] DECIMAL(18,4),
  [Electronic_Invoice_Acumulado_Id] VARCHAR(10),
  [Type_Code] VARCHAR(10),
  [Agrupador] VARCHAR(40),
  [Status_process] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_combustibles_conceptos_invoice] ON *database*.[electronic_invoice_combustibles_conceptos] ([electronic_invoice_id]);
-- The payments of a payment complement.
CREATE TABLE *database*.[electronic_invoice_pago_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [electronic_invoice_id] VARCHAR(10),
  [FechaPago] DATETIME,
  [Monto] DECIMAL(18,4),
  [MonedaP] VARCHAR(10),
  [TipoCambioP] DECIMAL(18,6),
  [FormaDePagoP] VARCHAR(10),
  [NumOperacion] VARCHAR(100),
  [NomBancoOrdExt] VARCHAR(300),
  [RfcEmisorCtaOrd] VARCHAR(15),
  [CtaOrdenante] VARCHAR(50),
  [CtaBeneficiario] VARCHAR(50),
  [RfcEmisorCtaBen] VARCHAR(15),
  [TipoCadPago] VARCHAR(10),
  [CertPago] LONGTEXT,
  [CadPago] LONGTEXT,
  [SelloPago] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_pago_master_invoice] ON *database*.[electronic_invoice_pago_master] ([electronic_invoice_id]);
-- The documents one payment pays.
CREATE TABLE *database*.[electronic_invoice_pago_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Electronic_invoice_pago_master_id] VARCHAR(10),
  [IdDocumento] VARCHAR(40),
  [Serie] VARCHAR(25),
  [Folio] VARCHAR(40),
  [MonedaDR] VARCHAR(10),
  [TipoCambioDR] DECIMAL(18,6),
  [MetodoDePagoDR] VARCHAR(10),
  [NumParcialidad] INT,
  [ImpSaldoAnt] DECIMAL(18,4),
  [ImpPagado] DECIMAL(18,4),
  [ImpSaldoInsoluto] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_pago_detail_payment] ON *database*.[electronic_invoice_pago_detail] ([Electronic_invoice_pago_master_id]);
CREATE INDEX [electronic_invoice_pago_detail_document] ON *database*.[electronic_invoice_pago_detail] ([IdDocumento]);
