-- The real-estate add-on: developments with their co-owners and properties,
-- sale contracts with their signatories, collection schedules and
-- additional properties, money movements, maintenance charges, guarantee
-- deposits, and the bank keys and CFDI references of the request forms;
-- the counters its journals, invoices and contracts take.
CREATE TABLE *database*.[xx_centro_de_costos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Numero_Centro_de_Costos] VARCHAR(10),
  [Nombre] VARCHAR(80),
  [Descripcion] VARCHAR(80),
  [Domicilio] TEXT,
  [Responsable] VARCHAR(10),
  [Fecha_Alta] DATE,
  [Fecha_Preventa] DATE,
  [Fecha_Inicia_Construccion] DATE,
  [Fecha_Finaliza_Construccion] DATE,
  [Fecha_Entrega] DATE,
  [Fecha_Escrituracion] DATE,
  [Fecha_Regimen_Propiedad] DATE,
  [Fecha_Tope_Escrituracion] DATE,
  [Numero_Escrituras] VARCHAR(30),
  [Total__Area_Terreno] DOUBLE,
  [Total_Area_verde] DOUBLE,
  [Area_Construida] DOUBLE,
  [Numero_Apartamentos] INT,
  [Numero_Casas] INT,
  [Numero_Unidades] INT,
  [Numero_Edificios] INT,
  [Numero_Apartamentos_por_Edificio] INT,
  [Superficie_por_Apartamento] DOUBLE,
  [Superficie_por_Casa] DOUBLE,
  [M2_Terreno_por_Unidad] DOUBLE,
  [M2_Area_Verde_por_Unidad] DOUBLE,
  [M2_Terreno_Priv_por_Casa] DOUBLE,
  [Forma_de_Venta] VARCHAR(15),
  [Precio_Promedio_Apartamento] DECIMAL(18,4),
  [Precio_Promedio_Casa] DECIMAL(18,4),
  [Precio_por_M2_Apartamento] DECIMAL(18,4),
  [Precio_por_M2_Casa] DECIMAL(18,4),
  [Moneda] VARCHAR(3),
  [Numero_Elevadores] INT,
  [Apartamentos_por_Elevador] INT,
  [Numero_Cajones_Estacionamiento] INT,
  [Area_Bodega] VARCHAR(2),
  [Contrato_Deposito] VARCHAR(2),
  [Acabados] VARCHAR(15),
  [Cuota_Mantenimiento_Promedio_Mensual] DECIMAL(18,4),
  [Moneda_Cuota_Mantenimiento] VARCHAR(3),
  [Tasa_Base] VARCHAR(15),
  [Intereses_Ordinarios] DOUBLE,
  [Intereses_Moratorios] DOUBLE,
  [Status_Proyecto] VARCHAR(15),
  [Tipo_Ingreso] VARCHAR(10),
  [Copropietarias] VARCHAR(10),
  [Notario] VARCHAR(10),
  [User_field1] VARCHAR(80),
  [User_field2] VARCHAR(80),
  [User_field3] VARCHAR(80),
  [Status] DOUBLE,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_centro_de_costos_company] ON *database*.[xx_centro_de_costos] ([Company]);
CREATE INDEX [xx_centro_de_costos_responsable] ON *database*.[xx_centro_de_costos] ([Responsable]);
CREATE TABLE *database*.[xx_copropietarias] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Centro_de_costos] VARCHAR(10),
  [Contacto] VARCHAR(10),
  [Porcentaje] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_copropietarias_company] ON *database*.[xx_copropietarias] ([Company]);
CREATE INDEX [xx_copropietarias_centro] ON *database*.[xx_copropietarias] ([Id_Centro_de_costos], [Contacto]);
CREATE TABLE *database*.[xx_inmuebles] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [id_Centro_Costos] VARCHAR(10),
  [Tipo] VARCHAR(20),
  [Edificio_Casa] VARCHAR(10),
  [Departamento] VARCHAR(10),
  [M2] DOUBLE,
  [M2_Patio] DOUBLE,
  [M2_Edificio] DOUBLE,
  [Banos] DOUBLE,
  [Recamaras] INT,
  [Estacionamiento] INT,
  [Bodegas] INT,
  [Status_Inmueble] VARCHAR(15),
  [Moneda] VARCHAR(3),
  [Precio_Contado] DECIMAL(18,4),
  [Precio_Plazos] DECIMAL(18,4),
  [Precio_Terreno] DECIMAL(18,4),
  [Ubicacion] VARCHAR(80),
  [Fecha_Estimada_de_Venta] DATE,
  [Fecha_Entrega] DATE,
  [Fecha_Alta_Cambio] DATE,
  [Observaciones] TEXT,
  [Especificaciones_Adicionales] TEXT,
  [Numero_escritura] VARCHAR(80),
  [Fecha_escrituracion] DATE,
  [Status] DOUBLE,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_inmuebles_company] ON *database*.[xx_inmuebles] ([Company]);
CREATE INDEX [xx_inmuebles_centro] ON *database*.[xx_inmuebles] ([id_Centro_Costos]);
CREATE TABLE *database*.[xx_contratos] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Numero_Contrato] INT,
  [Status] DOUBLE,
  [Status_contrato] VARCHAR(10),
  [id_inmueble] VARCHAR(10),
  [Forma_de_Pago] VARCHAR(20),
  [Importe_descuento] DECIMAL(18,4),
  [Descuento] DOUBLE,
  [Cargo_por_financiamiento] DOUBLE,
  [Importe_cargo_por_financiamiento] DECIMAL(18,4),
  [Otros_cargos] DECIMAL(18,4),
  [Precio_pactado] DECIMAL(18,4),
  [Moneda_contrato] VARCHAR(3),
  [Moneda_Condiciones_Venta] VARCHAR(3),
  [Tipo_de_cambio] DOUBLE,
  [Fecha_Elaboracion] DATE,
  [Fecha_Firma] DATE,
  [Fecha_Escrituracion] DATE,
  [Fecha_ultimo_pago] DATE,
  [Tipo_venta] VARCHAR(15),
  [Extranjero] INT,
  [Referencia_bancaria] VARCHAR(20),
  [Folio_Fiscal] VARCHAR(40),
  [Puntos_i_ord] DOUBLE,
  [Tasa_i_ord] DOUBLE,
  [Puntos_i_mor] DOUBLE,
  [Factor_i_mor] DOUBLE,
  [Fecha_Inicia_i_ord] DATE,
  [id_Empleados_firma] VARCHAR(10),
  [id_Clientes_firma] VARCHAR(10),
  [Pago_a_la_firma] DECIMAL(18,4),
  [Deposito_garantia] DECIMAL(18,4),
  [Porcentaje_enganche] DOUBLE,
  [Importe_enganche] DECIMAL(18,4),
  [Importe_liquidacion] DECIMAL(18,4),
  [Numero_de_pagos] INT,
  [Fecha_PrimerPago] DATE,
  [Frecuencia] VARCHAR(15),
  [Valor_Frecuencia] INT,
  [Id_Adicionales] VARCHAR(10),
  [Precio_Pactado_Adicionales] DECIMAL(18,4),
  [Pago_a_la_firma_Adicionales] DECIMAL(18,4),
  [Importe_Liquidacion_Adicionales] DECIMAL(18,4),
  [Numero_de_pagos_Adicionales] INT,
  [Valor_Frecuencia_Adicionales] INT,
  [Frecuencia_Adicionales] VARCHAR(15),
  [Fecha_PrimerPago_Adicionales] DATE,
  [Fecha_Firma_Adicionales] DATE,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_contratos_company] ON *database*.[xx_contratos] ([Company]);
CREATE INDEX [xx_contratos_inmueble] ON *database*.[xx_contratos] ([id_inmueble]);
CREATE INDEX [xx_contratos_adicionales_key] ON *database*.[xx_contratos] ([Id_Adicionales]);
CREATE TABLE *database*.[xx_clientes_firma] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Contrato] VARCHAR(10),
  [Contacto] VARCHAR(10),
  [Categoria] VARCHAR(15),
  [Porcentaje_Esc] DOUBLE,
  [Porcentaje_Fac] DOUBLE,
  [Porcentaje_Cob_ON] DOUBLE,
  [Porcentaje_Cob_Aca] DOUBLE,
  [Cliente] VARCHAR(1),
  [Usuario] VARCHAR(1),
  [Beneficiario] VARCHAR(1),
  [Pagador] VARCHAR(1),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_clientes_firma_company] ON *database*.[xx_clientes_firma] ([Company]);
CREATE INDEX [xx_clientes_firma_contrato] ON *database*.[xx_clientes_firma] ([Id_Contrato], [Contacto]);
CREATE TABLE *database*.[xx_empleados_firma] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Contrato] VARCHAR(10),
  [Contacto] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_empleados_firma_company] ON *database*.[xx_empleados_firma] ([Company]);
CREATE INDEX [xx_empleados_firma_contrato] ON *database*.[xx_empleados_firma] ([Id_Contrato], [Contacto]);
CREATE TABLE *database*.[xx_programacion_de_cobros] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_master] VARCHAR(10),
  [No_Pago] INT,
  [Fecha_Vencimiento] DATE,
  [Importe_Total] DECIMAL(18,4),
  [Cargos] DECIMAL(18,4),
  [Abonos] DECIMAL(18,4),
  [Status] DOUBLE,
  [Importe_Construccion] DECIMAL(18,4),
  [Importe_Terreno] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_programacion_de_cobros_company] ON *database*.[xx_programacion_de_cobros] ([Company]);
CREATE INDEX [xx_programacion_de_cobros_master] ON *database*.[xx_programacion_de_cobros] ([Id_master], [No_Pago]);
CREATE TABLE *database*.[xx_contratos_adicionales] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Master] VARCHAR(10),
  [Id_Inmueble] VARCHAR(10),
  [Precio_pactado] DECIMAL(18,4),
  [Aplicar_Costo] INT,
  [Fecha_aplicacion] DATETIME,
  [Status] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_contratos_adicionales_company] ON *database*.[xx_contratos_adicionales] ([Company]);
CREATE INDEX [xx_contratos_adicionales_master] ON *database*.[xx_contratos_adicionales] ([Id_Master]);
CREATE INDEX [xx_contratos_adicionales_inmueble] ON *database*.[xx_contratos_adicionales] ([Id_Inmueble]);
CREATE TABLE *database*.[xx_movtos_dinero] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Contrato] VARCHAR(10),
  [Id_Adicionales] VARCHAR(10),
  [Id_master] VARCHAR(10),
  [Id_group] VARCHAR(10),
  [Numero_recibo] INT,
  [Fecha] DATE,
  [Forma_de_pago] VARCHAR(35),
  [Cuenta] VARCHAR(15),
  [NumCuenta] VARCHAR(25),
  [NumCheque] VARCHAR(25),
  [ClaveRastreo] VARCHAR(25),
  [PaisOrigen] VARCHAR(2),
  [Referencia] VARCHAR(50),
  [Importe] DECIMAL(18,4),
  [Contacto] VARCHAR(10),
  [Total_Pago] DECIMAL(18,4),
  [Observaciones] TEXT,
  [Moneda] VARCHAR(3),
  [Tipo_Cambio] DOUBLE,
  [Status] DOUBLE,
  [Importe_en_letra] VARCHAR(300),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_movtos_dinero_company] ON *database*.[xx_movtos_dinero] ([Company]);
CREATE INDEX [xx_movtos_dinero_contrato] ON *database*.[xx_movtos_dinero] ([Id_Contrato]);
CREATE INDEX [xx_movtos_dinero_master] ON *database*.[xx_movtos_dinero] ([Id_master]);
CREATE INDEX [xx_movtos_dinero_group] ON *database*.[xx_movtos_dinero] ([Id_group]);
CREATE TABLE *database*.[xx_mantenimientos_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Contrato_Id] VARCHAR(10),
  [Tipo] VARCHAR(15),
  [Observaciones] TEXT,
  [Aplicar_Importe] INT,
  [Importe_Autorizado] DECIMAL(18,4),
  [Importe_por_Periodo] DECIMAL(18,4),
  [Numero_Periodos] INT,
  [Fecha_Aprobacion] DATE,
  [Aprobado_por] VARCHAR(50),
  [Numero_Presupuesto] VARCHAR(30),
  [OT] VARCHAR(30),
  [OC] VARCHAR(30),
  [Proveedor_Id] VARCHAR(10),
  [Factura] VARCHAR(30),
  [Total] DECIMAL(18,4),
  [Fecha_Ejecucion] DATE,
  [En_Periodo_Gracia] INT,
  [Numero_Periodos_Aplicados] INT,
  [Ultimo_Periodo_aplicado] DATE,
  [Importe_Aplicado] DECIMAL(18,4),
  [Status] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_mantenimientos_master_company] ON *database*.[xx_mantenimientos_master] ([Company]);
CREATE INDEX [xx_mantenimientos_master_contrato] ON *database*.[xx_mantenimientos_master] ([Contrato_Id]);
CREATE INDEX [xx_mantenimientos_master_proveedor] ON *database*.[xx_mantenimientos_master] ([Proveedor_Id]);
CREATE TABLE *database*.[xx_mantenimientos_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Mantenimiento_master_id] VARCHAR(10),
  [Fecha_Periodo] DATE,
  [Fecha_Aplicacion] DATE,
  [Importe] DECIMAL(18,4),
  [Status] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_mantenimientos_detail_company] ON *database*.[xx_mantenimientos_detail] ([Company]);
CREATE INDEX [xx_mantenimientos_detail_master] ON *database*.[xx_mantenimientos_detail] ([Mantenimiento_master_id]);
CREATE TABLE *database*.[xx_depositos_garantia] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Contacto_Id] VARCHAR(10),
  [Fecha] DATE,
  [Cuenta] VARCHAR(15),
  [NumCuenta] VARCHAR(25),
  [NumCheque] VARCHAR(25),
  [ClaveRastreo] VARCHAR(25),
  [PaisOrigen] VARCHAR(2),
  [Referencia] VARCHAR(50),
  [Importe] DECIMAL(18,4),
  [Importe_en_letra] VARCHAR(300),
  [Movtos_dinero_Id] VARCHAR(10),
  [Gl_Account_Id] VARCHAR(10),
  [Status] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_depositos_garantia_company] ON *database*.[xx_depositos_garantia] ([Company]);
CREATE INDEX [xx_depositos_garantia_contacto] ON *database*.[xx_depositos_garantia] ([Contacto_Id]);
CREATE TABLE *database*.[xx_bank_key] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Bank_Key] VARCHAR(20),
  [Name] VARCHAR(120),
  [SAT_code] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_bank_key_company] ON *database*.[xx_bank_key] ([Company]);
CREATE TABLE *database*.[xx_refcfdi] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] DOUBLE,
  [Tipo] VARCHAR(10),
  [Serie] VARCHAR(25),
  [Folio] VARCHAR(40),
  [UUID] VARCHAR(40),
  [ClaveCliente] VARCHAR(20),
  [ClaveVendor] VARCHAR(20),
  [RfcEmisor] VARCHAR(15),
  [RfcReceptor] VARCHAR(15),
  [FechaHora] DATETIME,
  [SubTotal] DECIMAL(18,4),
  [Descuento] DECIMAL(18,4),
  [ImpuestosRetenidos] DECIMAL(18,4),
  [ImpuestosTrasladados] DECIMAL(18,4),
  [Total] DECIMAL(18,4),
  [Moneda] VARCHAR(3),
  [Referencia] VARCHAR(50),
  [ArchivoOrigen] VARCHAR(250),
  [FechaProceso] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_refcfdi_company] ON *database*.[xx_refcfdi] ([Company]);
CREATE INDEX [xx_refcfdi_uuid] ON *database*.[xx_refcfdi] ([UUID]);
ALTER TABLE *database*.[next_numbers] ADD [GL_Journal] INT;
ALTER TABLE *database*.[next_numbers] ADD [Sales_Invoice] INT;
ALTER TABLE *database*.[next_numbers] ADD [xx_contratos] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Flag_3] INT;
