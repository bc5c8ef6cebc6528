-- Real-estate demo of the demo company: the development "Torres del Parque"
-- with a co-owner and its responsible person, properties of every type
-- (several apartments available), the buyer of the house with its signed
-- contract whose schedule is paid in full (ready to deed), the demo
-- accounts the journal templates post to, a template for every event key
-- (the product ships none: these are demo rows), and the rights of the group
-- "Usuarios" on the development and property forms. The templates' macros
-- are written with "~" and turned into "*" at the end, so that loading them
-- expands nothing.
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Trade_Name],[Tax_Id]) VALUES ('cle0014001','cmp0000001','COP-014','Desarrollos Asociados SA de CV','Desarrollos Asociados','DAS0101019A1');
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Trade_Name],[Tax_Id]) VALUES ('cle0014002','cmp0000001','CLI-014','Laura Méndez Ortiz','Laura Méndez','MEOL850312KJ4');
INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre],[Descripcion],[Domicilio],[Responsable],[Fecha_Alta],[Fecha_Preventa],[Fecha_Inicia_Construccion],[Fecha_Finaliza_Construccion],[Fecha_Entrega],[Numero_Escrituras],[Total__Area_Terreno],[Total_Area_verde],[Area_Construida],[Numero_Apartamentos],[Numero_Casas],[Numero_Unidades],[Numero_Edificios],[Numero_Apartamentos_por_Edificio],[Forma_de_Venta],[Precio_Promedio_Apartamento],[Precio_Promedio_Casa],[Moneda],[Numero_Elevadores],[Numero_Cajones_Estacionamiento],[Area_Bodega],[Contrato_Deposito],[Acabados],[Cuota_Mantenimiento_Promedio_Mensual],[Moneda_Cuota_Mantenimiento],[Tasa_Base],[Intereses_Ordinarios],[Intereses_Moratorios],[Status_Proyecto],[Tipo_Ingreso],[Status]) VALUES ('ccc0014001','cmp0000001','TP-01','Torres del Parque','Dos torres de departamentos y casas','Av. del Parque 100, Querétaro','cop0002001','2026-01-10','2026-02-01','2026-03-01','2027-06-30','2027-08-01','0',12000,2500,9000,40,6,2,2,20,'Terminado',2100000,3500000,'MXP',2,60,'Si','Si','Terminado',1800,'MXP','TIIE',3,6,'Activo','Exento',0);
INSERT INTO *database*.[xx_centro_de_costos] ([Id],[Company],[Numero_Centro_de_Costos],[Nombre],[Descripcion],[Moneda],[Status_Proyecto],[Tipo_Ingreso],[Status]) VALUES ('ccc0014002','cmp0000001','LV-02','Lomas Verdes','Lotes y bodegas en preventa','MXP','Planeación','Gravado',0);
INSERT INTO *database*.[xx_copropietarias] ([Id],[Company],[Id_Centro_de_costos],[Contacto],[Porcentaje]) VALUES ('cop0014001','cmp0000001','ccc0014001','cle0014001',40);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014001','cmp0000001','ccc0014001','Apartamento','A','101',85,0,0,2,2,1,0,'Disponible','MXP',2100000,2300000,600000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014002','cmp0000001','ccc0014001','Casa','C-7','',160,40,120,2.5,3,2,1,'Vendido','MXP',3500000,3800000,1200000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014003','cmp0000001','ccc0014001','Apartamento','A','102',85,0,0,2,2,1,0,'Disponible','MXP',2100000,2300000,600000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014004','cmp0000001','ccc0014001','Apartamento','B','201',95,0,0,2,3,1,1,'Disponible','MXP',2350000,2550000,650000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014005','cmp0000001','ccc0014001','Apartamento','B','202',95,0,0,2,3,1,1,'Reservado','MXP',2350000,2550000,650000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014006','cmp0000001','ccc0014001','Bodega','A','BOD-01',6,0,0,0,0,0,1,'Disponible','MXP',90000,95000,20000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014007','cmp0000001','ccc0014001','Estacionamiento','A','E-15',12,0,0,0,0,1,0,'Disponible','MXP',150000,160000,40000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014008','cmp0000001','ccc0014001','Adaptacion','C-7','AD-1',10,0,0,0,0,0,0,'Disponible','MXP',80000,85000,0,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_inmuebles] ([Id],[Company],[id_Centro_Costos],[Tipo],[Edificio_Casa],[Departamento],[M2],[M2_Patio],[M2_Edificio],[Banos],[Recamaras],[Estacionamiento],[Bodegas],[Status_Inmueble],[Moneda],[Precio_Contado],[Precio_Plazos],[Precio_Terreno],[Fecha_Estimada_de_Venta],[Fecha_Entrega],[Especificaciones_Adicionales],[Status]) VALUES ('inm0014009','cmp0000001','ccc0014001','Unidades','U','U-01',300,0,0,0,0,0,0,'Disponible','MXP',4500000,4800000,1500000,'2026-09-01','2027-08-01','Acceso a áreas comunes',0);
INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],[id_inmueble],[Forma_de_Pago],[Importe_descuento],[Descuento],[Otros_cargos],[Precio_pactado],[Moneda_contrato],[Tipo_de_cambio],[Fecha_Elaboracion],[Fecha_Firma],[Extranjero],[Pago_a_la_firma],[Importe_liquidacion],[Numero_de_pagos],[Fecha_PrimerPago],[Frecuencia],[Valor_Frecuencia]) VALUES ('ctt0014001','cmp0000001',1,10,'Firmado','inm0014002','Plazos',0,0,0,3500000,'MXP',1,'2026-05-20','2026-06-01',0,1000000,500000,2,'2026-07-01','Mensual',1);
INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto],[Categoria],[Porcentaje_Esc],[Porcentaje_Fac],[Porcentaje_Cob_ON],[Porcentaje_Cob_Aca],[Cliente],[Usuario],[Beneficiario],[Pagador]) VALUES ('clf0014001','cmp0000001','ctt0014001','cle0014002','Propietario',100,100,100,100,'1','1','1','1');
INSERT INTO *database*.[xx_empleados_firma] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES ('emf0014001','cmp0000001','ctt0014001','cop0002001');
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014001','cmp0000001','ctt0014001',0,'2026-06-01',1000000,1000000,1000000,10);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014002','cmp0000001','ctt0014001',1,'2026-07-01',1000000,1000000,1000000,10);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014003','cmp0000001','ctt0014001',2,'2026-08-01',1000000,1000000,1000000,10);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014004','cmp0000001','ctt0014001',3,'2026-09-01',500000,500000,500000,10);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014001','cmp0000001','1020.01','Bancos inmobiliario',2,0,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014002','cmp0000001','1105.01','Clientes inmobiliarios',2,0,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014003','cmp0000001','1150.01','Inventario de inmuebles',2,0,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014004','cmp0000001','2090.01','Anticipos de clientes inmobiliarios',2,1,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014005','cmp0000001','2080.01','IVA trasladado inmobiliario',2,1,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014006','cmp0000001','2170.01','Depósitos en garantía recibidos',2,1,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014007','cmp0000001','2100.01','Cuentas por pagar inmobiliario',2,1,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014008','cmp0000001','4100.01','Ventas de inmuebles',2,1,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014009','cmp0000001','4190.01','Bonificaciones sobre ventas de inmuebles',2,0,0,0);
INSERT INTO *database*.[gl_accounts] ([Id],[Company],[Account],[Description],[Level],[Creditor],[Summary],[InActive_Record]) VALUES ('gla0014010','cmp0000001','5100.01','Costo de inmuebles escriturados',2,0,0,0);
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Escritura','cmp0000001','Inmobiliario','Escritura de vivienda','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Tipo`,`Edificio_Casa`,`Departamento`,`Numero_escritura` AS `Referencia`,`Fecha_escrituracion` AS `Fecha`,`Precio_Contado` AS `Importe` FROM ~database~.`xx_inmuebles` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Escrituración dataset(ds01,Tipo) dataset(ds01,Edificio_Casa) dataset(ds01,Departamento)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=5100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Costo del inmueble escriturado
Asiento.3.Detail.Account=1150.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Costo del inmueble escriturado
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Escriadap','cmp0000001','Inmobiliario','Escritura de adaptación','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Tipo`,`Edificio_Casa`,`Departamento`,`Numero_escritura` AS `Referencia`,`Fecha_escrituracion` AS `Fecha`,`Precio_Contado` AS `Importe` FROM ~database~.`xx_inmuebles` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Escrituración dataset(ds01,Tipo) dataset(ds01,Edificio_Casa) dataset(ds01,Departamento)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=5100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Costo de la adaptación escriturada
Asiento.3.Detail.Account=1150.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Costo de la adaptación escriturada
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Escriesta','cmp0000001','Inmobiliario','Escritura de estacionamiento','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Tipo`,`Edificio_Casa`,`Departamento`,`Numero_escritura` AS `Referencia`,`Fecha_escrituracion` AS `Fecha`,`Precio_Contado` AS `Importe` FROM ~database~.`xx_inmuebles` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Escrituración dataset(ds01,Tipo) dataset(ds01,Edificio_Casa) dataset(ds01,Departamento)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=5100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Costo del estacionamiento escriturado
Asiento.3.Detail.Account=1150.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Costo del estacionamiento escriturado
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Escribod','cmp0000001','Inmobiliario','Escritura de bodega','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Tipo`,`Edificio_Casa`,`Departamento`,`Numero_escritura` AS `Referencia`,`Fecha_escrituracion` AS `Fecha`,`Precio_Contado` AS `Importe` FROM ~database~.`xx_inmuebles` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Escrituración dataset(ds01,Tipo) dataset(ds01,Edificio_Casa) dataset(ds01,Departamento)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=5100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Costo de la bodega escriturada
Asiento.3.Detail.Account=1150.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Costo de la bodega escriturada
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Firmado','cmp0000001','Inmobiliario','Contrato firmado','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_Contrato` AS `Referencia`,`Fecha_Firma` AS `Fecha`,`Precio_pactado` AS `Importe` FROM ~database~.`xx_contratos` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Contrato firmado dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Venta por contrato
Asiento.3.Detail.Account=4100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Venta por contrato
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Firmaiva','cmp0000001','Inmobiliario','Contrato firmado con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_Contrato` AS `Referencia`,`Fecha_Firma` AS `Fecha`,`Precio_pactado` AS `Importe` FROM ~database~.`xx_contratos` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Contrato firmado dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Venta por contrato
Asiento.3.Detail.Account=4100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)/1.16
Asiento.3.Detail.Description=Venta por contrato
Asiento.4.Detail.Account=2080.01
Asiento.4.Detail.Type=Credit
Asiento.4.Detail.Amount=dataset(ds01,Importe)-dataset(ds01,Importe)/1.16
Asiento.4.Detail.Description=IVA Venta por contrato
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('FirmadoAd','cmp0000001','Inmobiliario','Adicional firmado','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Id_Master` AS `Referencia`,`Fecha_aplicacion` AS `Fecha`,`Precio_pactado` AS `Importe` FROM ~database~.`xx_contratos_adicionales` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Adicional del contrato dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Venta adicional
Asiento.3.Detail.Account=4100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Venta adicional
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('FirmaivaAd','cmp0000001','Inmobiliario','Adicional firmado con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Id_Master` AS `Referencia`,`Fecha_aplicacion` AS `Fecha`,`Precio_pactado` AS `Importe` FROM ~database~.`xx_contratos_adicionales` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Adicional del contrato dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Venta adicional
Asiento.3.Detail.Account=4100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)/1.16
Asiento.3.Detail.Description=Venta adicional
Asiento.4.Detail.Account=2080.01
Asiento.4.Detail.Type=Credit
Asiento.4.Detail.Amount=dataset(ds01,Importe)-dataset(ds01,Importe)/1.16
Asiento.4.Detail.Description=IVA Venta adicional
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cobros','cmp0000001','Inmobiliario','Cobro','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cobro recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1020.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=dataset(ds01,Forma_de_pago)
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=dataset(ds01,Forma_de_pago)
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cobrosiva','cmp0000001','Inmobiliario','Cobro con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cobro recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1020.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=dataset(ds01,Forma_de_pago)
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=dataset(ds01,Forma_de_pago)
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Garantia','cmp0000001','Inmobiliario','Depósito en garantía','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Depósito en garantía recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=2170.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Aplicación de depósito
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Aplicación de depósito
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Garaniva','cmp0000001','Inmobiliario','Depósito en garantía con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Depósito en garantía recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=2170.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Aplicación de depósito
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Aplicación de depósito
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Bonifica','cmp0000001','Inmobiliario','Bonificación','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Bonificación recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=4190.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Bonificación
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Bonificación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Boniiva','cmp0000001','Inmobiliario','Bonificación con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Bonificación recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=4190.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)/1.16
Asiento.2.Detail.Description=Bonificación
Asiento.3.Detail.Account=2080.01
Asiento.3.Detail.Type=Debit
Asiento.3.Detail.Amount=dataset(ds01,Importe)-dataset(ds01,Importe)/1.16
Asiento.3.Detail.Description=IVA Bonificación
Asiento.4.Detail.Account=1105.01
Asiento.4.Detail.Type=Credit
Asiento.4.Detail.Amount=dataset(ds01,Importe)
Asiento.4.Detail.Description=Bonificación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Ctaxpagar','cmp0000001','Inmobiliario','Cuenta por pagar','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cuenta por pagar recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=2100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cuenta por pagar
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cuenta por pagar
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cxpiva','cmp0000001','Inmobiliario','Cuenta por pagar con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cuenta por pagar recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=2100.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cuenta por pagar
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cuenta por pagar
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Venciant','cmp0000001','Inmobiliario','Pago anticipado','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Pago anticipado recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=2090.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Anticipo aplicado
Asiento.3.Detail.Account=1105.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Anticipo aplicado
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cancobros','cmp0000001','Inmobiliario','Cancelación de cobro','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela cobro recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=1020.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cangaran','cmp0000001','Inmobiliario','Cancelación de depósito','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela depósito recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=2170.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Canboni','cmp0000001','Inmobiliario','Cancelación de bonificación','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela bonificación recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=4190.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cancxp','cmp0000001','Inmobiliario','Cancelación de cuenta por pagar','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela cuenta por pagar recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=2100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cancobiva','cmp0000001','Inmobiliario','Cancelación de cobro con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela cobro recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=1020.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cangariva','cmp0000001','Inmobiliario','Cancelación de depósito con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela depósito recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=2170.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Canboniiva','cmp0000001','Inmobiliario','Cancelación de bonificación con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela bonificación recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=4190.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)/1.16
Asiento.3.Detail.Description=Cancelación
Asiento.4.Detail.Account=2080.01
Asiento.4.Detail.Type=Credit
Asiento.4.Detail.Amount=dataset(ds01,Importe)-dataset(ds01,Importe)/1.16
Asiento.4.Detail.Description=IVA Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Cancxpiva','cmp0000001','Inmobiliario','Cancelación de cuenta por pagar con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela cuenta por pagar recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=2100.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Canvencant','cmp0000001','Inmobiliario','Cancelación de pago anticipado','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`Numero_recibo` AS `Referencia`,`Fecha`,`Importe`,`Forma_de_pago` FROM ~database~.`xx_movtos_dinero` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Cancela anticipo recibo dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Cancelación
Asiento.3.Detail.Account=2090.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Cancelación
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Vencidos','cmp0000001','Inmobiliario','Mensualidad vencida','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`No_Pago` AS `Referencia`,`Fecha_Vencimiento` AS `Fecha`,`Importe_Total` AS `Importe` FROM ~database~.`xx_programacion_de_cobros` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Mensualidad vencida dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Mensualidad vencida
Asiento.3.Detail.Account=2090.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)
Asiento.3.Detail.Description=Mensualidad vencida
');
INSERT INTO *database*.[journals_config] ([Id],[Company],[Type_Code],[Description],[Config]) VALUES ('Venciiva','cmp0000001','Inmobiliario','Mensualidad vencida con IVA','*OpenBracket*Asiento1*CloseBracket*
Asiento.Query1=SELECT `Id`,`No_Pago` AS `Referencia`,`Fecha_Vencimiento` AS `Fecha`,`Importe_Total` AS `Importe` FROM ~database~.`xx_programacion_de_cobros` WHERE `Id`=''~currentid~'' AND `Company`=''cmp0000001''
Asiento.SourceDataBase=
Asiento.TargetDataBase=
Asiento.Company=cmp0000001
Asiento.1.Master.Description=Mensualidad vencida dataset(ds01,Referencia)
Asiento.1.Master.Type_Doc=IN
Asiento.1.Master.Reference=dataset(ds01,Referencia)
Asiento.2.Detail.Account=1105.01
Asiento.2.Detail.Type=Debit
Asiento.2.Detail.Amount=dataset(ds01,Importe)
Asiento.2.Detail.Description=Mensualidad vencida
Asiento.3.Detail.Account=2090.01
Asiento.3.Detail.Type=Credit
Asiento.3.Detail.Amount=dataset(ds01,Importe)/1.16
Asiento.3.Detail.Description=Mensualidad vencida
Asiento.4.Detail.Account=2080.01
Asiento.4.Detail.Type=Credit
Asiento.4.Detail.Amount=dataset(ds01,Importe)-dataset(ds01,Importe)/1.16
Asiento.4.Detail.Description=IVA Mensualidad vencida
');
UPDATE *database*.[journals_config] SET [Config]=REPLACE([Config],'~','*') WHERE [Type_Code]='Inmobiliario' AND [Company]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0059001','grp0000002','frmCentrodeCostosQuery','AEIDRVX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0059002','grp0000002','frmCentrodeCostosEdit','AEIDRVX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0059003','grp0000002','frmInmueblesQuery','AEIDRVX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0059004','grp0000002','frmInmueblesEdit','AEIDRVX');
