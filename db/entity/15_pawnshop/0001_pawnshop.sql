-- Pawnshop: the branches' pawn settings, the pawn catalogues, the item
-- classification tree of pledges, the company's pawn configuration, the
-- cashiers' cash cuts and the transfers of the branches' master cash boxes.
-- Amounts are DECIMAL(18,4), rates and percentages DECIMAL(18,6).
-- A pawn branch: the business unit of the same Id with its pawn settings and
-- the columns the daily records, the reports and the daily closing read.
CREATE TABLE *database*.[gr_business_units] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Name] VARCHAR(120),
  [Sector] VARCHAR(10),
  [User_Field4] VARCHAR(80),
  [xx_subsector] VARCHAR(50),
  [xx_subsector_vta_mayoreo] VARCHAR(50),
  [xx_activo] INT,
  [xx_genera_si] INT,
  [xx_fecha_apertura] DATE,
  [xx_monto_asegurado] DECIMAL(18,4),
  [xx_contacto_bancos] VARCHAR(250),
  [xx_ramo_alhajas] INT,
  [xx_ramo_autos] INT,
  [xx_ramo_plata] INT,
  [xx_ramo_relojes] INT,
  [xx_ramo_varios] INT,
  [xx_dias_por_semana] INT,
  [xx_cargos_por_intereses] VARCHAR(10),
  [xx_cobro_comision_extemporaneo] DECIMAL(18,6),
  [xx_calculo_avaluo] DECIMAL(18,6),
  [xx_iva] DECIMAL(18,6),
  [xx_numcorte] INT,
  [xx_almacen_Id] VARCHAR(10),
  [xx_almacen_venta_Id] VARCHAR(10),
  [xx_monto_prestamo_efectivo] DECIMAL(18,4),
  [xx_fondo_operativo] DECIMAL(18,4),
  [xx_cuenta_cierre_caja_sucursal_a_corporativo] VARCHAR(10),
  [xx_cuenta_cierre_caja_corporativo_destino] VARCHAR(10),
  [xx_numero_cuenta_banco] VARCHAR(50),
  [xx_reporte_habra_mas_ventas] INT,
  [xx_reporte_estimado_proxima_venta] DECIMAL(18,4),
  [xx_reporte_vta_mayoreo_mes_anterior] DECIMAL(18,4),
  [xx_reporte_vta_mayoreo_venta1] DECIMAL(18,4),
  [xx_reporte_vta_mayoreo_venta2] DECIMAL(18,4),
  [xx_reporte_venta_mayoreo_estimado] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gr_business_units_company] ON *database*.[gr_business_units] ([Company]);
CREATE INDEX [gr_business_units_sector] ON *database*.[gr_business_units] ([Sector]);
-- The company's sectors of branches.
CREATE TABLE *database*.[gr_sectors] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gr_sectors_company] ON *database*.[gr_sectors] ([Company]);
-- Loan terms: periods, rates, grace days, the surcharges of the weight
-- prices, the ramos they are offered for and the branch (null: every one).
CREATE TABLE *database*.[xx_pelu_plazos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(50),
  [Numero_periodos] INT,
  [Periodicidad] VARCHAR(6),
  [Dias_espera] INT,
  [Dias_gracia] INT,
  [Dias_gracia_liquidacion] INT,
  [Periodo_gracia_liquidacion] INT,
  [Dias_gracia_renovacion] INT,
  [Periodo_gracia_renovacion] INT,
  [Periodo_comercializacion] INT,
  [Porcentaje_Prestamo] DECIMAL(18,6),
  [Interes] DECIMAL(18,6),
  [Almacenaje] DECIMAL(18,6),
  [Seguro] DECIMAL(18,6),
  [Costo_anual_total] DECIMAL(18,6),
  [Porcentaje_Fundicion] DECIMAL(18,6),
  [Porcentaje_HN] DECIMAL(18,6),
  [Porcentaje_HE] DECIMAL(18,6),
  [Alhajas] INT,
  [Autos] INT,
  [Plata] INT,
  [Relojes] INT,
  [Varios] INT,
  [Unidad_Negocio] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_plazos_company] ON *database*.[xx_pelu_plazos] ([Company]);
CREATE INDEX [xx_pelu_plazos_unidad_negocio] ON *database*.[xx_pelu_plazos] ([Unidad_Negocio]);
-- The pledge branches (ramos); the Id of each of the five is its name.
CREATE TABLE *database*.[xx_pelu_ramos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(50),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_ramos_company] ON *database*.[xx_pelu_ramos] ([Company]);
-- Contract types.
CREATE TABLE *database*.[xx_pelu_tipo_contrato] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_tipo_contrato_company] ON *database*.[xx_pelu_tipo_contrato] ([Company]);
-- Product types.
CREATE TABLE *database*.[xx_pelu_tipo_producto] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_tipo_producto_company] ON *database*.[xx_pelu_tipo_producto] ([Company]);
-- The employees who appraise pledges.
CREATE TABLE *database*.[xx_pelu_valuadores] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Nombre] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_valuadores_company] ON *database*.[xx_pelu_valuadores] ([Company]);
-- Weight grades (carats, silver) with their prices per gram.
CREATE TABLE *database*.[xx_pelu_peso] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  [Precio_PF] DECIMAL(18,4),
  [Precio_HN] DECIMAL(18,4),
  [Precio_HE] DECIMAL(18,4),
  [Precio_Compra] DECIMAL(18,4),
  [Precio_gramo] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_peso_company] ON *database*.[xx_pelu_peso] ([Company]);
-- Money concepts of the branches' cash, each of a type.
CREATE TABLE *database*.[xx_pelu_ir_dinero] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  [Tipo] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_ir_dinero_company] ON *database*.[xx_pelu_ir_dinero] ([Company]);
-- Sale types, with the references and kinds the daily closing carries.
CREATE TABLE *database*.[xx_pelu_tipos_venta] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  [Referencia1] VARCHAR(100),
  [Referencia2] VARCHAR(100),
  [Referencia3] VARCHAR(100),
  [Referencia4] VARCHAR(100),
  [Referencia5] VARCHAR(100),
  [Tipo1] VARCHAR(10),
  [Tipo2] VARCHAR(10),
  [Tipo3] VARCHAR(10),
  [Tipo4] VARCHAR(10),
  [Tipo5] VARCHAR(10),
  [Tipo] VARCHAR(1),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_tipos_venta_company] ON *database*.[xx_pelu_tipos_venta] ([Company]);
-- Sale sub-types of a sale type.
CREATE TABLE *database*.[xx_pelu_sub_tipos_venta] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Clave] VARCHAR(10),
  [Descripcion] VARCHAR(80),
  [Id_tipo_venta] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_sub_tipos_venta_company] ON *database*.[xx_pelu_sub_tipos_venta] ([Company]);
CREATE INDEX [xx_pelu_sub_tipos_venta_tipo] ON *database*.[xx_pelu_sub_tipos_venta] ([Id_tipo_venta]);
-- The classification tree of pledges: nodes of up to five levels; the last
-- level carries how a pledge of its kind is valued.
CREATE TABLE *database*.[items_clasification] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Parent] VARCHAR(10),
  [Level] INT,
  [Last_level] INT,
  [Description] VARCHAR(80),
  [Description_detailed] VARCHAR(250),
  [Ramo_Id] VARCHAR(10),
  [Business_unit_id] VARCHAR(10),
  [xx_Valuation_method] VARCHAR(10),
  [xx_Id_peso] VARCHAR(10),
  [xx_Tipo_Hechura] VARCHAR(3),
  [Price_1] DECIMAL(18,4),
  [Price_2] DECIMAL(18,4),
  [Price_3] DECIMAL(18,4),
  [Price_4] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [items_clasification_company] ON *database*.[items_clasification] ([Company]);
CREATE INDEX [items_clasification_parent] ON *database*.[items_clasification] ([Parent]);
CREATE INDEX [items_clasification_ramo] ON *database*.[items_clasification] ([Ramo_Id]);
CREATE INDEX [items_clasification_business_unit] ON *database*.[items_clasification] ([Business_unit_id]);
-- The company's pawn VAT and appraisal divisor: one row per company.
CREATE TABLE *database*.[xx_pelu_empeno_config] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Iva] DECIMAL(18,6),
  [Calculo_Avaluo] DECIMAL(18,6),
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [xx_pelu_empeno_config_company] ON *database*.[xx_pelu_empeno_config] ([Company]);
-- Cash cuts: a cashier's till at a branch for a working date (Numcorte 1,
-- 2, ...), and the branch's master cash box (Numcorte 0, Status 8). A
-- number is the branch's once.
CREATE TABLE *database*.[xx_pelu_corte] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Unidad_negocio] VARCHAR(10),
  [Numcorte] INT,
  [Fecha] DATE,
  [Apertura] DATETIME,
  [Cierre] DATETIME,
  [Id_Usuario] VARCHAR(10),
  [Usuario] VARCHAR(10),
  [Status] INT,
  [Folio] INT DEFAULT 0,
  [Fondo_Inicial] DECIMAL(18,4),
  [Fondo_Final] DECIMAL(18,4),
  [Efectivo] DECIMAL(18,4),
  [Cheque] DECIMAL(18,4),
  [TarjetaC] DECIMAL(18,4),
  [TarjetaD] DECIMAL(18,4),
  [Cobro_en_linea_C] DECIMAL(18,4),
  [Cobro_en_linea_D] DECIMAL(18,4),
  [Deposito_foraneo] DECIMAL(18,4),
  [Efectivo_Pagado] DECIMAL(18,4),
  [Cheque_pagado] DECIMAL(18,4),
  [Contratos_Nuevos] DECIMAL(18,4),
  [Liquidacion_Normal] DECIMAL(18,4),
  [Liquidacion_extemporanea] DECIMAL(18,4),
  [Refrendo_Normal] DECIMAL(18,4),
  [Refrendo_Extemporaneo] DECIMAL(18,4),
  [Anticipo] DECIMAL(18,4),
  [Reimpresion_contrato] DECIMAL(18,4),
  [Fondeo] DECIMAL(18,4),
  [Retiro] DECIMAL(18,4),
  [Refrendo_Automatico] DECIMAL(18,4),
  [Cambio] DECIMAL(18,4),
  [Venta] DECIMAL(18,4),
  [Pagos] DECIMAL(18,4),
  [Cambio_Pagado] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_corte_company] ON *database*.[xx_pelu_corte] ([Company]);
CREATE UNIQUE INDEX [xx_pelu_corte_unidad_negocio_numcorte] ON *database*.[xx_pelu_corte] ([Unidad_negocio], [Numcorte]);
CREATE INDEX [xx_pelu_corte_user] ON *database*.[xx_pelu_corte] ([Unidad_negocio], [Id_Usuario], [Status], [Fecha]);
-- Transfers into and out of a branch's master cash box: the cut the money
-- leaves (empty: from outside) and the cut it enters, by their Ids.
CREATE TABLE *database*.[xx_pelu_caja_maestra] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Fecha] DATETIME,
  [Numcorte] VARCHAR(10),
  [NumcorteDst] VARCHAR(10),
  [Importe] DECIMAL(18,4),
  [Referencia] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_caja_maestra_company] ON *database*.[xx_pelu_caja_maestra] ([Company]);
CREATE INDEX [xx_pelu_caja_maestra_numcorte] ON *database*.[xx_pelu_caja_maestra] ([Numcorte]);
CREATE INDEX [xx_pelu_caja_maestra_numcorte_dst] ON *database*.[xx_pelu_caja_maestra] ([NumcorteDst]);
