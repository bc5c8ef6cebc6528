-- The branch's daily closing: the day's master row gets the XML check's
-- total and the cash to deposit or withdraw; the cash-closing lines by
-- concept, by means of payment and by denomination, and the sales made for
-- other branches of the group. Amounts DECIMAL(18,4).
ALTER TABLE *database*.[xx_operacion_diaria_master] ADD [Total_xmls] DECIMAL(18,4);
ALTER TABLE *database*.[xx_operacion_diaria_master] ADD [Deposito_retiro] DECIMAL(18,4);
-- One master row per day of a branch: two loads of the day meet on it.
CREATE UNIQUE INDEX [xx_operacion_diaria_master_one_day] ON *database*.[xx_operacion_diaria_master] ([Company], [Unidad_negocio], [Fecha]);
-- The day's lines by concept; the unique key keeps one set when two sessions
-- create the day's lines at once.
CREATE TABLE *database*.[xx_pelu_cierre_caja] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Unidad_negocio] VARCHAR(10),
  [Fecha] DATE,
  [Linea] INT,
  [Concepto] VARCHAR(60),
  [Tipo] VARCHAR(20),
  [Ingreso] DECIMAL(18,4),
  [Egreso] DECIMAL(18,4),
  [Diferencia] DECIMAL(18,4),
  [Observaciones] TEXT,
  [Status] INT,
  [purchases_sales_id] VARCHAR(10),
  [Last_edit_user] VARCHAR(10),
  [Last_edit_datetime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [xx_pelu_cierre_caja_line] ON *database*.[xx_pelu_cierre_caja] ([Company], [Unidad_negocio], [Fecha], [Linea]);
-- The day's lines by means of payment (origin of the money).
CREATE TABLE *database*.[xx_pelu_cierre_caja_origen] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Unidad_negocio] VARCHAR(10),
  [Fecha] DATE,
  [Linea] INT,
  [Concepto] VARCHAR(60),
  [Tipo] VARCHAR(20),
  [Ingreso] DECIMAL(18,4),
  [Egreso] DECIMAL(18,4),
  [Diferencia] DECIMAL(18,4),
  [Observaciones] TEXT,
  [Status] INT,
  [Id_Contacto] VARCHAR(10),
  [Last_edit_user] VARCHAR(10),
  [Last_edit_datetime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [xx_pelu_cierre_caja_origen_line] ON *database*.[xx_pelu_cierre_caja_origen] ([Company], [Unidad_negocio], [Fecha], [Linea]);
-- The day's cash count by denomination.
CREATE TABLE *database*.[xx_pelu_cierre_caja_desglose] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Unidad_negocio] VARCHAR(10),
  [Fecha] DATE,
  [Linea] INT,
  [Denominacion] VARCHAR(10),
  [Cantidad] DECIMAL(18,4),
  [Importe] DECIMAL(18,4),
  [Tipo] VARCHAR(20),
  [Status] INT,
  [Last_edit_user] VARCHAR(10),
  [Last_edit_datetime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [xx_pelu_cierre_caja_desglose_line] ON *database*.[xx_pelu_cierre_caja_desglose] ([Company], [Unidad_negocio], [Fecha], [Linea]);
-- A sale one branch made of another branch's goods: made on the selling
-- branch's concept line, applied to the receiving branch's origin line.
CREATE TABLE *database*.[xx_pelu_cierre_caja_ventas] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Linea] INT,
  [Unidad_Negocio_origen] VARCHAR(10),
  [Unidad_Negocio_destino] VARCHAR(10),
  [Fecha_origen] DATE,
  [Fecha_aplicacion_destino] DATE,
  [Cierre_caja_origen_Id] VARCHAR(10),
  [Cierre_caja_destino_Id] VARCHAR(10),
  [Status] INT,
  [Ingreso_Origen] DECIMAL(18,4),
  [Egreso_Origen] DECIMAL(18,4),
  [Diferencia_origen] DECIMAL(18,4),
  [Ingreso_Destino] DECIMAL(18,4),
  [Egreso_destino] DECIMAL(18,4),
  [Diferencia_Destino] DECIMAL(18,4),
  [Aplicar] INT,
  [Last_edit_user] VARCHAR(10),
  [Last_edit_datetime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_cierre_caja_ventas_origen] ON *database*.[xx_pelu_cierre_caja_ventas] ([Cierre_caja_origen_Id]);
CREATE INDEX [xx_pelu_cierre_caja_ventas_destino] ON *database*.[xx_pelu_cierre_caja_ventas] ([Unidad_Negocio_destino], [Status]);
