-- Pawn contracts: the master, its pledge lines, its due-date schedule, its
-- money movements and the numbered bag its pledges are kept in; the two
-- counters that number contracts and bags.
CREATE TABLE *database*.[xx_pelu_contrato_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [NumContrato] INT,
  [Unidad_negocio] VARCHAR(10),
  [Id_corte] VARCHAR(10),
  [Fecha_inicio] DATETIME,
  [Fecha_vencimiento] DATETIME,
  [Id_contacto] VARCHAR(10),
  [Id_docto_contacto] VARCHAR(50),
  [Id_Cotitular] VARCHAR(10),
  [Id_docto_cotitular] VARCHAR(50),
  [Id_Beneficiario] VARCHAR(10),
  [Id_docto_beneficiario] VARCHAR(50),
  [Nombre_Identificacion] VARCHAR(80),
  [Autoridad_emisora] VARCHAR(40),
  [Ramo] VARCHAR(10),
  [Prestamo] DECIMAL(18,4),
  [Avaluo] DECIMAL(18,4),
  [Porcentaje_maximo_prestamo] DECIMAL(18,6),
  [Id_Plazos] VARCHAR(10),
  [Descripcion_plazo] VARCHAR(50),
  [Numero_periodos] INT,
  [Periodicidad] VARCHAR(6),
  [Dias_espera] INT,
  [Dias_gracia] INT,
  [Dias_espera_liquidacion] INT,
  [Dias_gracia_liquidacion] INT,
  [Dias_espera_refrendo] INT,
  [Dias_gracia_refrendo] INT,
  [Periodo_comercializacion] INT,
  [Costo_anual_total] DECIMAL(18,6),
  [Porcentaje_importe] VARCHAR(1),
  [Interes] DECIMAL(18,6),
  [Almacenaje] DECIMAL(18,6),
  [Seguro] DECIMAL(18,6),
  [Iva] DECIMAL(18,6),
  [Notas] TEXT,
  [Bolsa_Id] VARCHAR(10),
  [Id_contrato_anterior] VARCHAR(10),
  [Status_contrato] VARCHAR(50),
  [Last_Status] TEXT,
  [Last_Edit_Date_Time] DATETIME,
  [Last_Edit_User] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_contrato_master_company_num] ON *database*.[xx_pelu_contrato_master] ([Company], [NumContrato]);
CREATE INDEX [xx_pelu_contrato_master_corte] ON *database*.[xx_pelu_contrato_master] ([Id_corte]);
CREATE INDEX [xx_pelu_contrato_master_status] ON *database*.[xx_pelu_contrato_master] ([Company], [Status]);
CREATE INDEX [xx_pelu_contrato_master_anterior] ON *database*.[xx_pelu_contrato_master] ([Id_contrato_anterior]);
CREATE TABLE *database*.[xx_pelu_contrato_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_master] VARCHAR(10),
  [Linea] INT,
  [Tipo] VARCHAR(15),
  [Id_item_clasification] VARCHAR(10),
  [Cantidad] DOUBLE,
  [Peso] DOUBLE,
  [Peso_otros] DOUBLE,
  [Avaluo] DECIMAL(18,4),
  [Prestamo] DECIMAL(18,4),
  [Promociones] DECIMAL(18,4),
  [Color] VARCHAR(80),
  [No_serie] VARCHAR(50),
  [Caracteristicas] TEXT,
  [Estado_general] TEXT,
  [Prueba_funcionamiento] TEXT,
  [Status_Partida] VARCHAR(50),
  [Foto1] LONGBLOB,
  [Foto2] LONGBLOB,
  [Foto3] LONGBLOB,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_contrato_detail_master] ON *database*.[xx_pelu_contrato_detail] ([Id_master]);
CREATE TABLE *database*.[xx_pelu_contrato_vencimientos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_master] VARCHAR(10),
  [Fecha_vencimiento] DATETIME,
  [Capital] DECIMAL(18,4),
  [Intereses] DECIMAL(18,4),
  [Almacenaje] DECIMAL(18,4),
  [Seguro] DECIMAL(18,4),
  [Iva] DECIMAL(18,4),
  [Otros_cargos] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_contrato_vencimientos_master] ON *database*.[xx_pelu_contrato_vencimientos] ([Id_master]);
CREATE TABLE *database*.[xx_pelu_contrato_movimientos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_contrato] VARCHAR(10),
  [Fecha] DATETIME,
  [Hora] DATETIME,
  [Folio] INT,
  [Concepto] VARCHAR(120),
  [Cargo] DECIMAL(18,4),
  [Abono] DECIMAL(18,4),
  [Capital] DECIMAL(18,4),
  [Rendimiento] DECIMAL(18,4),
  [Rendimiento_extemporaneo] DECIMAL(18,4),
  [Almacenaje] DECIMAL(18,4),
  [Almacenaje_extemporaneo] DECIMAL(18,4),
  [Iva] DECIMAL(18,4),
  [Iva_extemporaneo] DECIMAL(18,4),
  [Cargo_comision_extemporaneo] DECIMAL(18,4),
  [Reposicion_contrato] DECIMAL(18,4),
  [Interes_favor_cliente] DECIMAL(18,4),
  [Metodo_pago] VARCHAR(50),
  [Referencia] VARCHAR(120),
  [Unidad_negocio] VARCHAR(10),
  [Id_corte] VARCHAR(10),
  [Id_usuario] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_contrato_movimientos_contrato] ON *database*.[xx_pelu_contrato_movimientos] ([Id_contrato]);
CREATE INDEX [xx_pelu_contrato_movimientos_corte] ON *database*.[xx_pelu_contrato_movimientos] ([Id_corte]);
CREATE INDEX [xx_pelu_contrato_movimientos_status] ON *database*.[xx_pelu_contrato_movimientos] ([Status]);
CREATE TABLE *database*.[xx_pelu_bolsas] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Numero] INT,
  [Contrato_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_pelu_bolsas_company_numero] ON *database*.[xx_pelu_bolsas] ([Company], [Numero]);
CREATE INDEX [xx_pelu_bolsas_contrato] ON *database*.[xx_pelu_bolsas] ([Contrato_Id]);
ALTER TABLE *database*.[next_numbers] ADD [xx_contratos] INT;
ALTER TABLE *database*.[next_numbers] ADD [xx_bolsas] INT;
