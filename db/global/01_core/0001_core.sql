-- Global database: users, tenants, languages, global configuration, the
-- report queue, the process-server heartbeat and the SAT catalogues.
CREATE TABLE *globaldatabase*.[users] (
  [Id] VARCHAR(10) NOT NULL,
  [User_Account] VARCHAR(100),
  [Name] VARCHAR(150),
  [email] VARCHAR(200),
  [Activated] INT DEFAULT 1,
  [Super_User] INT DEFAULT 0,
  [Last_Access] DATETIME,
  [Language_Code] VARCHAR(5),
  PRIMARY KEY ([Id])
);
CREATE INDEX [users_account] ON *globaldatabase*.[users] ([User_Account]);
CREATE TABLE *globaldatabase*.[entities] (
  [Id] VARCHAR(10) NOT NULL,
  [Entity] VARCHAR(50),
  [Database_Connection] VARCHAR(250),
  [Entity_Pin] VARCHAR(25),
  [Owner_User_Id] VARCHAR(10),
  [Last_Access] DATETIME,
  [Alias] VARCHAR(25),
  [Sat_Pac_Cfdi] VARCHAR(15),
  [FrontEnd_InActive] INT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[user_entities] (
  [Id] VARCHAR(10) NOT NULL,
  [User_Id] VARCHAR(10),
  [Entity_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [user_entities_user] ON *globaldatabase*.[user_entities] ([User_Id]);
CREATE TABLE *globaldatabase*.[language] (
  [Id] VARCHAR(10) NOT NULL,
  [Language_Code] VARCHAR(5),
  [Language_Values] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[config] (
  [Id] VARCHAR(10) NOT NULL,
  [Config_File] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[reports] (
  [Id] VARCHAR(10) NOT NULL,
  [Entity_Database] VARCHAR(250),
  [Entity_Id] VARCHAR(10),
  [DateTime_Request] DATETIME,
  [Priority] INT,
  [Process_Report_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[process_server] (
  [Id] VARCHAR(10) NOT NULL,
  [Last_DateTime] DATETIME,
  [Last_Status] TEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_moneda] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Moneda] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  [Decimales] INT,
  [Porcentaje_variacion] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_cuentas_codigos_agrupadores] (
  [Id] VARCHAR(10) NOT NULL,
  [Codigo_agrupador] VARCHAR(20),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_claveunidad] (
  [Id] VARCHAR(10) NOT NULL,
  [c_ClaveUnidad] VARCHAR(10),
  [Nombre] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_impuesto] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Impuesto] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_tipofactor] (
  [Id] VARCHAR(10) NOT NULL,
  [c_TipoFactor] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_claveprodserv] (
  [Id] VARCHAR(10) NOT NULL,
  [c_ClaveProdServ] VARCHAR(10),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_formapago] (
  [Id] VARCHAR(10) NOT NULL,
  [c_FormaPago] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_metodopago] (
  [Id] VARCHAR(10) NOT NULL,
  [c_MetodoPago] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_usocfdi] (
  [Id] VARCHAR(10) NOT NULL,
  [c_UsoCFDI] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_pais] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Pais] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_regimenfiscal] (
  [Id] VARCHAR(10) NOT NULL,
  [c_RegimenFiscal] VARCHAR(5),
  [Descripcion] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_estado] (
  [Id] VARCHAR(10) NOT NULL,
  [c_Estado] VARCHAR(5),
  [c_Pais] VARCHAR(5),
  [Nombre] VARCHAR(250),
  PRIMARY KEY ([Id])
);
CREATE TABLE *globaldatabase*.[sat_codigopostal] (
  [Id] VARCHAR(10) NOT NULL,
  [c_CodigoPostal] VARCHAR(10),
  [c_Estado] VARCHAR(5),
  [c_Municipio] VARCHAR(5),
  [c_Localidad] VARCHAR(5),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_codigopostal_cp] ON *globaldatabase*.[sat_codigopostal] ([c_CodigoPostal]);
CREATE TABLE *globaldatabase*.[sat_lista_negra] (
  [Id] VARCHAR(10) NOT NULL,
  [RFC] VARCHAR(15),
  [Nombre] VARCHAR(250),
  [Situacion] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_lista_negra_rfc] ON *globaldatabase*.[sat_lista_negra] ([RFC]);
