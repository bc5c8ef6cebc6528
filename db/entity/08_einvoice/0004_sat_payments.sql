-- Payment complements: the document a customer's payment is captured in,
-- the CFDI it settles with their balances, the earlier payment CFDI it is
-- related to and the data of a third party on whose behalf it is issued.
-- The process server stamps an approved document into a register row whose
-- Source_Id is the document's Id.
CREATE TABLE *database*.[sat_payments_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Serie] VARCHAR(10),
  [Numero] INT,
  [FechaEmision] DATETIME,
  [FechaPago] DATE,
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Tercero] INT,
  [FormaDePagoP] VARCHAR(10),
  [MonedaP] VARCHAR(10),
  [TipoCambioP] DECIMAL(18,6),
  [Monto] DECIMAL(18,4),
  [NumOperacion] VARCHAR(100),
  [NomBancoOrdExt] VARCHAR(300),
  [RfcEmisorCtaOrd] VARCHAR(15),
  [CtaOrdenante] VARCHAR(50),
  [CtaBeneficiario] VARCHAR(50),
  [RfcEmisorCtaBen] VARCHAR(15),
  [TipoCadPago] VARCHAR(5),
  [CertPago] LONGTEXT,
  [CadPago] LONGTEXT,
  [SelloPago] LONGTEXT,
  [SAT_TipoRelacion_Id] VARCHAR(10),
  [User_Field1] VARCHAR(80),
  [User_Field2] VARCHAR(80),
  [User_Field3] VARCHAR(80),
  [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80),
  [User_Field6] VARCHAR(80),
  [User_Field7] VARCHAR(80),
  [User_Field8] VARCHAR(80),
  [User_Field9] VARCHAR(80),
  [User_Field10] VARCHAR(80),
  [User_Date1] DATE,
  [User_Date2] DATE,
  [User_Date3] DATE,
  [User_Date4] DATE,
  [User_Date5] DATE,
  [User_Date6] DATE,
  [User_Group_Code1] VARCHAR(10),
  [User_Group_Code2] VARCHAR(10),
  [User_Group_Code3] VARCHAR(10),
  [User_Group_Code4] VARCHAR(10),
  [User_Group_Code5] VARCHAR(10),
  [User_Group_Code6] VARCHAR(10),
  [User_Group_Code7] VARCHAR(10),
  [User_Group_Code8] VARCHAR(10),
  [User_Group_Code9] VARCHAR(10),
  [User_Group_Code10] VARCHAR(10),
  [Cancel_User_Id] VARCHAR(10),
  [Cancel_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_payments_master_company] ON *database*.[sat_payments_master] ([Company], [Numero]);
CREATE INDEX [sat_payments_master_partner] ON *database*.[sat_payments_master] ([Customer_Supplier_Contact_Legal_Entity_Id]);
CREATE INDEX [sat_payments_master_status] ON *database*.[sat_payments_master] ([Status]);
CREATE TABLE *database*.[sat_payments_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [sat_payment_id] VARCHAR(10),
  [Linea] INT,
  [electronic_invoice_id] VARCHAR(10),
  [NumParcialidad] INT,
  [ImpSaldoAnt] DECIMAL(18,4),
  [ImpPagado] DECIMAL(18,4),
  [ImpSaldoInsoluto] DECIMAL(18,4),
  [TipoCambioDR] DECIMAL(18,6),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_payments_detail_document] ON *database*.[sat_payments_detail] ([sat_payment_id], [Linea]);
CREATE INDEX [sat_payments_detail_company] ON *database*.[sat_payments_detail] ([Company]);
CREATE INDEX [sat_payments_detail_cfdi] ON *database*.[sat_payments_detail] ([electronic_invoice_id]);
CREATE TABLE *database*.[sat_payments_master_cfdirelacionados] (
  [Id] VARCHAR(10) NOT NULL,
  [company] VARCHAR(10),
  [sat_payments_id] VARCHAR(10),
  [electronic_invoice_id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_payments_cfdirelacionados_document] ON *database*.[sat_payments_master_cfdirelacionados] ([sat_payments_id]);
CREATE INDEX [sat_payments_cfdirelacionados_company] ON *database*.[sat_payments_master_cfdirelacionados] ([company]);
CREATE TABLE *database*.[sat_payments_master_por_cuenta_de_terceros] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [sat_payments_id] VARCHAR(10),
  [rfc] VARCHAR(15),
  [nombre] VARCHAR(100),
  [calle] VARCHAR(120),
  [noExterior] VARCHAR(15),
  [noInterior] VARCHAR(15),
  [colonia] VARCHAR(80),
  [localidad] VARCHAR(80),
  [referencia] VARCHAR(120),
  [municipio] VARCHAR(80),
  [estado] VARCHAR(25),
  [pais] VARCHAR(25),
  [codigoPostal] VARCHAR(5),
  [cantidad] DECIMAL(18,6),
  [unidad] VARCHAR(10),
  [noIdentificacion] VARCHAR(30),
  [descripcion] VARCHAR(200),
  [valorUnitario] DECIMAL(18,4),
  [importe] DECIMAL(18,4),
  [Traslado1impuesto] VARCHAR(10),
  [Traslado1tasa] DECIMAL(18,6),
  [Traslado1importe] DECIMAL(18,4),
  [Traslado2impuesto] VARCHAR(10),
  [Traslado2tasa] DECIMAL(18,6),
  [Traslado2importe] DECIMAL(18,4),
  [Traslado3impuesto] VARCHAR(10),
  [Traslado3tasa] DECIMAL(18,6),
  [Traslado3importe] DECIMAL(18,4),
  [Retencion1impuesto] VARCHAR(10),
  [Retencion1importe] DECIMAL(18,4),
  [Retencion2impuesto] VARCHAR(10),
  [Retencion2importe] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
-- One row per document: two sessions opening the tab at once make one.
CREATE UNIQUE INDEX [sat_payments_terceros_document] ON *database*.[sat_payments_master_por_cuenta_de_terceros] ([sat_payments_id]);
CREATE INDEX [sat_payments_terceros_company] ON *database*.[sat_payments_master_por_cuenta_de_terceros] ([Company]);
-- The payment complements' counter, one per company.
ALTER TABLE *database*.[next_numbers] ADD [Sat_Payments] INT;
