-- Sale contracts of the real-estate demo: a draft contract of a new buyer on
-- the available apartment B-201, priced on terms with its schedule built
-- (signing payment and four monthly instalments, no difference), and the
-- rights of the group "Usuarios" on the contract list and editor (with C,
-- the cancellation). The apartment A-101 stays available for a new contract.
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Trade_Name],[Tax_Id]) VALUES ('cle60a0001','cmp0000001','CLI-016','Lucía Ortega Ramos','Lucía Ortega','OERL800921MD5');
INSERT INTO *database*.[xx_contratos] ([Id],[Company],[Numero_Contrato],[Status],[Status_contrato],[id_inmueble],[Forma_de_Pago],[Importe_descuento],[Descuento],[Cargo_por_financiamiento],[Importe_cargo_por_financiamiento],[Otros_cargos],[Precio_pactado],[Moneda_contrato],[Tipo_de_cambio],[Fecha_Elaboracion],[Extranjero],[Pago_a_la_firma],[Deposito_garantia],[Porcentaje_enganche],[Importe_enganche],[Importe_liquidacion],[Numero_de_pagos],[Fecha_PrimerPago],[Frecuencia],[Valor_Frecuencia]) VALUES ('ctt60a0001','cmp0000001',0,0,'Borrador','inm0014004','Plazos',0,0,0,0,0,2550000,'MXP',1,'2026-07-15',0,550000,0,0,0,0,4,'2026-08-31','Mensual',1);
INSERT INTO *database*.[xx_clientes_firma] ([Id],[Company],[Id_Contrato],[Contacto],[Categoria],[Porcentaje_Esc],[Porcentaje_Fac],[Porcentaje_Cob_ON],[Porcentaje_Cob_Aca],[Cliente],[Usuario],[Beneficiario],[Pagador]) VALUES ('clf60a0001','cmp0000001','ctt60a0001','cle60a0001','Propietario',100,100,100,100,'1','1','1','1');
INSERT INTO *database*.[xx_empleados_firma] ([Id],[Company],[Id_Contrato],[Contacto]) VALUES ('emf0014002','cmp0000001','ctt60a0001','cop0002001');
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014005','cmp0000001','ctt60a0001',0,NULL,550000,550000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014006','cmp0000001','ctt60a0001',1,'2026-08-31',500000,500000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014007','cmp0000001','ctt60a0001',2,'2026-09-30',500000,500000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014008','cmp0000001','ctt60a0001',3,'2026-10-30',500000,500000,0,0);
INSERT INTO *database*.[xx_programacion_de_cobros] ([Id],[Company],[Id_master],[No_Pago],[Fecha_Vencimiento],[Importe_Total],[Cargos],[Abonos],[Status]) VALUES ('pdc0014009','cmp0000001','ctt60a0001',4,'2026-11-30',500000,500000,0,0);
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0060001','grp0000002','frmContratosQuery','AEIDRVCX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0060002','grp0000002','frmContratosEdit','AEIDRVCX');
