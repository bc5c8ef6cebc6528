-- SAT catalogues the CFDI printouts describe their codes with (each row
-- keyed by its SAT code in Id), beside those of global/01_core.
CREATE TABLE *globaldatabase*.[sat_tipodecomprobante] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoDeComprobante] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_tiporelacion] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoRelacion] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
