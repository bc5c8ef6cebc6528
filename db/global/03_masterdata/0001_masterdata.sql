-- Master data's tables of the global database: the SAT catalogues it adds
-- (customs offices, customs document numbers, customs broker licences,
-- receipt types, CFDI relation types, the activity types of the extras) and
-- the indexes on the SAT keys of every catalogue. A single-key catalogue's
-- Id is its SAT key (what every reader looks up by Id); the key columns are
-- indexed for the searches and the lookups by code.
CREATE TABLE *globaldatabase*.[sat_aduana] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Aduana] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_aduana_key] ON *globaldatabase*.[sat_aduana] ([c_Aduana]);
-- Customs document numbers: one row per office, licence and year.
CREATE TABLE *globaldatabase*.[sat_numpedimentoaduana] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Aduana] VARCHAR(5),
  [Patente] VARCHAR(10),
  [Ejercicio] INT,
  [Cantidad] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_numpedimentoaduana_key] ON *globaldatabase*.[sat_numpedimentoaduana] ([c_Aduana], [Patente], [Ejercicio]);
CREATE TABLE *globaldatabase*.[sat_patenteaduanal] (
  [Id] VARCHAR(10) NOT NULL,
  [c_PatenteAduanal] VARCHAR(10),
  [Inicio_De_Vigencia] DATE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_patenteaduanal_key] ON *globaldatabase*.[sat_patenteaduanal] ([c_PatenteAduanal]);
CREATE TABLE *globaldatabase*.[sat_tipodecomprobante] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoDeComprobante] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tipodecomprobante_key] ON *globaldatabase*.[sat_tipodecomprobante] ([c_TipoDeComprobante]);
CREATE TABLE *globaldatabase*.[sat_tiporelacion] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoRelacion] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tiporelacion_key] ON *globaldatabase*.[sat_tiporelacion] ([c_TipoRelacion]);
-- The activity types of the SAT's extras, named by a partner.
CREATE TABLE *globaldatabase*.[satxx_extras_tipo_actividad] (
  [Id] VARCHAR(10) NOT NULL,
  [Tipo_Actividad] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [satxx_extras_tipo_actividad_key] ON *globaldatabase*.[satxx_extras_tipo_actividad] ([Tipo_Actividad]);
-- The keys of the catalogues of the core.
CREATE INDEX [sat_moneda_key] ON *globaldatabase*.[sat_moneda] ([c_Moneda]);
CREATE INDEX [sat_claveunidad_key] ON *globaldatabase*.[sat_claveunidad] ([c_ClaveUnidad]);
CREATE INDEX [sat_impuesto_key] ON *globaldatabase*.[sat_impuesto] ([c_Impuesto]);
CREATE INDEX [sat_tipofactor_key] ON *globaldatabase*.[sat_tipofactor] ([c_TipoFactor]);
CREATE INDEX [sat_claveprodserv_key] ON *globaldatabase*.[sat_claveprodserv] ([c_ClaveProdServ]);
CREATE INDEX [sat_formapago_key] ON *globaldatabase*.[sat_formapago] ([c_FormaPago]);
CREATE INDEX [sat_metodopago_key] ON *globaldatabase*.[sat_metodopago] ([c_MetodoPago]);
CREATE INDEX [sat_usocfdi_key] ON *globaldatabase*.[sat_usocfdi] ([c_UsoCFDI]);
CREATE INDEX [sat_pais_key] ON *globaldatabase*.[sat_pais] ([c_Pais]);
CREATE INDEX [sat_regimenfiscal_key] ON *globaldatabase*.[sat_regimenfiscal] ([c_RegimenFiscal]);
CREATE INDEX [sat_estado_key] ON *globaldatabase*.[sat_estado] ([c_Pais], [c_Estado]);
CREATE INDEX [sat_cuentas_codigos_agrupadores_key] ON *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Codigo_agrupador]);
