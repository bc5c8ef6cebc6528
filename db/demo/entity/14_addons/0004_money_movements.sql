-- Real-estate payments of the demo company: a second signed contract (the
-- apartment A-102 with the bodega BOD-01 as its additional property) whose
-- instalments are open on both schedules, for a first payment to be
-- applied, approved and invoiced; an approved payment with its receipt on
-- the house's contract (paid in full); the currency "pesos", the tax
-- "exento", the item and the series the invoices of receipts take (section
-- Invoice_real_state of the company's settings); and the rights of the
-- group "Usuarios" on the money-movement forms and the deposit picker.
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Trade_Name],[Tax_Id]) VALUES ('cle0014003','cmp0000001','CLI-015','Roberto Salinas Vega','Roberto Salinas','SAVR790514H21');
UPDATE *database*.[xx_inmuebles] SET [Status_Inmueble]='Vendido' WHERE [Id] IN ('inm0014003','inm0014006') AND [Company]='cmp0000001';
INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],[id_inmueble],[Forma_de_Pago],[Importe_descuento],[Descuento],[Otros_cargos],[Precio_pactado],[Moneda_contrato],[Tipo_de_cambio],[Fecha_Elaboracion],[Fecha_Firma],[Extranjero],[Folio_Fiscal],[Pago_a_la_firma],[Importe_liquidacion],[Numero_de_pagos],[Fecha_PrimerPago],[Frecuencia],[Valor_Frecuencia],[Id_Adicionales],[Precio_Pactado_Adicionales],[Pago_a_la_firma_Adicionales],[Numero_de_pagos_Adicionales],[Fecha_PrimerPago_Adicionales],[Frecuencia_Adicionales],[Valor_Frecuencia_Adicionales],[Fecha_Firma_Adicionales]) VALUES ('ctt0014002','cmp0000001',3,10,'Firmado','inm0014003','Plazos',0,0,0,2100000,'MXP',1,'2026-11-20','2026-12-01',0,'INM-2026-002',600000,0,6,'2027-01-15','Mensual',1,'cad0014002',90000,0,1,'2027-01-30','Mensual',1,'2026-12-01');
INSERT INTO *database*.[xx_contratos_adicionales] ([Id],[Company],[Id_Master],[Id_Inmueble],[Precio_pactado],[Aplicar_Costo],[Fecha_aplicacion],[Status]) VALUES ('cad0014002','cmp0000001','ctt0014002','inm0014006',90000,1,'2026-12-01',10);
INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto],[Categoria],[Porcentaje_Esc],[Porcentaje_Fac],[Porcentaje_Cob_ON],[Porcentaje_Cob_Aca],[Cliente],[Usuario],[Beneficiario],[Pagador]) VALUES ('clf0014002','cmp0000001','ctt0014002','cle0014003','Propietario',100,100,100,100,'1','1','1','1');
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014010','cmp0000001','ctt0014002',0,'2026-12-01',600000,600000,600000,10);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014011','cmp0000001','ctt0014002',1,'2027-01-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014012','cmp0000001','ctt0014002',2,'2027-02-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014013','cmp0000001','ctt0014002',3,'2027-03-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014014','cmp0000001','ctt0014002',4,'2027-04-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014015','cmp0000001','ctt0014002',5,'2027-05-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014016','cmp0000001','ctt0014002',6,'2027-06-15',250000,250000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014017','cmp0000001','cad0014002',1,'2027-01-30',90000,90000,0,0);
INSERT INTO *database*.[xx_movtos_dinero] ([Id],[Company],[Id_Contrato],[Id_master],[Id_group],[Numero_recibo],[Fecha],[Forma_de_pago],[Cuenta],[NumCuenta],[NumCheque],[ClaveRastreo],[PaisOrigen],[Referencia],[Importe],[Contacto],[Total_Pago],[Observaciones],[Moneda],[Tipo_Cambio],[Status],[Importe_en_letra]) VALUES ('mvd0014001','cmp0000001','ctt0014001','pdc0014004','mvg0014001',1,'2026-09-01','Transferencia Interbancaria','1020.01','','','BNET0914200901','MX','Liquidación casa C-7',500000,'cle0014002',500000,'Último pago del contrato','MXP',1,10,'quinientos mil pesos 00/100 m.n.');
INSERT INTO *database*.[currencies] ([Id],[Company],[Code],[Description],[Local_Currency],[SAT_Moneda_Id]) VALUES ('cur0014001','cmp0000001','MXN','pesos',0,'MXN');
INSERT INTO *database*.[taxes] ([Id],[Company],[Description],[Percentage],[Tax_Type],[SAT_Impuesto_Id],[SAT_TipoFactor],[SAT_TasaOCuota_ValorMaximo]) VALUES ('tax0014001','cmp0000001','exento',0,'IVA','002','Exento',0.0);
INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],[InActive],[Currency_Id],[Item_Sales],[Item_Purchases],[Express],[Item_Expenses],[Inventory_Type],[Inventory_Control]) VALUES ('itm0014001','cmp0000001','INM-PAGO','Pago de inmueble',0,'cur0014001',1,0,0,0,0,'NOTINV');
INSERT INTO *database*.[series] ([Id],[Company],[Serie],[Next_Number],[Invoice_Summary_Details]) VALUES ('ser0014001','cmp0000001','INM',1,0);
UPDATE *database*.[legal_entities] SET [Config_File]=CONCAT(COALESCE([Config_File],''),'
*OpenBracket*Invoice_real_state*CloseBracket*
Id_serie=INM
Id_item=itm0014001
') WHERE [Id]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0061001','grp0000002','frmMovtosdeDineroQuery','AEIDRVCX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0061002','grp0000002','frmMovtosdeDineroEdit','AEIDRVCX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0061003','grp0000002','frmaddon_brendal_formDepositosGarantiaDetalleQuery','AEIDRVX');
