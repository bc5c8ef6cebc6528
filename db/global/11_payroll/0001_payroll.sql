-- Payroll's SAT catalogues of the global database: payment periodicities,
-- contract types, working times, hiring regimes and incapacity types. Each
-- row's Id is its SAT code (what the payroll catalogues keep and the
-- payslip names); the code columns are indexed for the searches.
CREATE TABLE *globaldatabase*.[sat_periodicidadpago] (
  [Id] VARCHAR(10) NOT NULL,
  [c_PeriodicidadPago] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_periodicidadpago_key] ON *globaldatabase*.[sat_periodicidadpago] ([c_PeriodicidadPago]);
CREATE TABLE *globaldatabase*.[sat_tipocontrato] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoContrato] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tipocontrato_key] ON *globaldatabase*.[sat_tipocontrato] ([c_TipoContrato]);
CREATE TABLE *globaldatabase*.[sat_tipojornada] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoJornada] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tipojornada_key] ON *globaldatabase*.[sat_tipojornada] ([c_TipoJornada]);
CREATE TABLE *globaldatabase*.[sat_tiporegimen] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoRegimen] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tiporegimen_key] ON *globaldatabase*.[sat_tiporegimen] ([c_TipoRegimen]);
CREATE TABLE *globaldatabase*.[sat_tipoincapacidad] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoIncapacidad] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_tipoincapacidad_key] ON *globaldatabase*.[sat_tipoincapacidad] ([c_TipoIncapacidad]);
