-- Retention and payment certificates: the document, its withheld-tax lines,
-- its retirement-plan row and that row's contributions (three at most, the
-- editor's rule). The process server stamps an approved document into a
-- register row whose Source_Id is the document's Id.
CREATE TABLE *database*.[sat_cfdi_retenciones_pagos_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(6),
  [Number] INT,
  [DateTime] DATETIME,
  [Description] VARCHAR(240),
  [Status] INT,
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  [Cancel_User_Id] VARCHAR(10),
  [Cancel_DateTime] DATETIME,
  [CveRetenc] VARCHAR(2),
  [DescRetenc] VARCHAR(100),
  [Ejerc] VARCHAR(4),
  [MesIni] VARCHAR(2),
  [MesFin] VARCHAR(2),
  [montoTotOperacion] DECIMAL(18,4),
  [montoTotGrav] DECIMAL(18,4),
  [montoTotExent] DECIMAL(18,4),
  [montoTotRet] DECIMAL(18,4),
  [Receptor_Contact_Legal_Entity_Id] VARCHAR(10),
  [Extranjero] VARCHAR(1),
  [NumRegIdTrib] VARCHAR(20),
  [dividendosActivo] VARCHAR(1),
  [dividendosDividOUtil_CveTipDivOUtil] VARCHAR(2),
  [dividendosDividOUtil_MontISRAcredRetMexico] DECIMAL(18,4),
  [dividendosDividOUtil_MontISRAcredRetExtranjero] DECIMAL(18,4),
  [dividendosDividOUtil_MontRetExtDivExt] DECIMAL(18,4),
  [dividendosDividOUtil_MontISRAcredNal] DECIMAL(18,4),
  [dividendosDividOUtil_MontDivAcumNal] DECIMAL(18,4),
  [dividendosDividOUtil_MontDivAcumExt] DECIMAL(18,4),
  [dividendosDividOUtil_TipoSocDistrDiv] VARCHAR(20),
  [dividendosRemanente_ProporcionRem] DECIMAL(18,6),
  [interesesActivo] VARCHAR(1),
  [interesesSistFinanciero] VARCHAR(2),
  [interesesRetiroAORESRetInt] VARCHAR(2),
  [interesesOperFinancDerivad] VARCHAR(2),
  [interesesMontIntNominal] DECIMAL(18,4),
  [interesesMontIntReal] DECIMAL(18,4),
  [interesesPerdida] DECIMAL(18,4),
  [RetirosActivos] VARCHAR(1),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_cfdi_retenciones_pagos_master_company] ON *database*.[sat_cfdi_retenciones_pagos_master] ([Company], [Number]);
CREATE INDEX [sat_cfdi_retenciones_pagos_master_status] ON *database*.[sat_cfdi_retenciones_pagos_master] ([Status]);
CREATE TABLE *database*.[sat_cfdi_retenciones_pagos_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Sat_Cfdi_Retenciones_Pagos_Id] VARCHAR(10),
  [BaseRet] DECIMAL(18,4),
  [Impuesto] VARCHAR(2),
  [montoRet] DECIMAL(18,4),
  [TipoPagoRet] VARCHAR(20),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_cfdi_retenciones_pagos_detail_document] ON *database*.[sat_cfdi_retenciones_pagos_detail] ([Sat_Cfdi_Retenciones_Pagos_Id]);
CREATE TABLE *database*.[sat_cfdi_retenciones_pagos_retiros] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [sat_cfdi_retenciones_pagos_Id] VARCHAR(10),
  [SistemaFinanc] VARCHAR(2),
  [HuboRetirosAnioInmAntPer] VARCHAR(2),
  [HuboRetirosAnioInmAnt] VARCHAR(2),
  [MontTotAportAnioInmAnterior] DECIMAL(18,4),
  [MontIntRealesDevengAniooInmAnt] DECIMAL(18,4),
  [MontTotRetiradoAnioInmAntPer] DECIMAL(18,4),
  [MontTotExentRetiradoAnioInmAnt] DECIMAL(18,4),
  [MontTotExedenteAnioInmAnt] DECIMAL(18,4),
  [MontTotRetiradoAnioInmAnt] DECIMAL(18,4),
  [NumReferencia] VARCHAR(300),
  PRIMARY KEY ([Id])
);
-- One retirement row per document: two ticks at once make one.
CREATE UNIQUE INDEX [sat_cfdi_retenciones_pagos_retiros_document] ON *database*.[sat_cfdi_retenciones_pagos_retiros] ([sat_cfdi_retenciones_pagos_Id]);
CREATE TABLE *database*.[sat_cfdi_retenciones_pagos_retiros_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [sat_cfdi_retenciones_pagos_retiros_Id] VARCHAR(10),
  [TipoAportacionODeposito] VARCHAR(1),
  [MontAportODep] DECIMAL(18,4),
  [RFCFiduciaria] VARCHAR(13),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_cfdi_retenciones_pagos_retiros_detail_retiro] ON *database*.[sat_cfdi_retenciones_pagos_retiros_detail] ([sat_cfdi_retenciones_pagos_retiros_Id]);
-- The certificates' counter, one per company.
ALTER TABLE *database*.[next_numbers] ADD [Sat_Cfdi_Retenciones_Pagos] INT;
-- The company's own black list of issuers.
CREATE TABLE *database*.[electronic_invoice_blacklist] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Sender_TaxId] VARCHAR(15),
  [BlackList_Date] DATE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_blacklist_company] ON *database*.[electronic_invoice_blacklist] ([Company], [Sender_TaxId]);
-- The concept texts that count (or not) for the fuel stimulus.
CREATE TABLE *database*.[electronic_invoice_whitelist] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(1000),
  [Type] VARCHAR(20),
  [Grouper] VARCHAR(40),
  [White_List] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_whitelist_company] ON *database*.[electronic_invoice_whitelist] ([Company]);
-- The yearly fuel stimulus per fuel, worked out outside the front end.
CREATE TABLE *database*.[electronic_invoice_combustibles_acumulado] (
  [Id] VARCHAR(10) NOT NULL,
  [Año] INT,
  [NombreCombustible] VARCHAR(300),
  [01_Estimulo] DOUBLE,
  [02_Estimulo] DOUBLE,
  [03_Estimulo] DOUBLE,
  [04_Estimulo] DOUBLE,
  [05_Estimulo] DOUBLE,
  [06_Estimulo] DOUBLE,
  [07_Estimulo] DOUBLE,
  [08_Estimulo] DOUBLE,
  [09_Estimulo] DOUBLE,
  [10_Estimulo] DOUBLE,
  [11_Estimulo] DOUBLE,
  [12_Estimulo] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [electronic_invoice_combustibles_acumulado_year] ON *database*.[electronic_invoice_combustibles_acumulado] ([Año]);
-- The moment the report filters a fuel concept by.
ALTER TABLE *database*.[electronic_invoice_combustibles_conceptos] ADD [fecha_uuid] DATETIME;
CREATE INDEX [electronic_invoice_combustibles_conceptos_fecha_uuid] ON *database*.[electronic_invoice_combustibles_conceptos] ([fecha_uuid]);
