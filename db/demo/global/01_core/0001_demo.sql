-- Demo data of the global database: one tenant, three users (passwords live
-- in the back-end stand-in, never here), languages and the global settings.
-- Brackets inside values are written with the dialect's *OpenBracket* and
-- *CloseBracket* markers, since a bare bracket is identifier quoting.
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000001','admin','Administrador Demo','admin@demo.example',1,0,'sp');
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000002','usuario','Usuario Demo','usuario@demo.example',1,0,'sp');
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000003','super','Super Usuario Demo','super@demo.example',1,1,'en');
INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[Entity_Pin],[Owner_User_Id],[Alias],[Sat_Pac_Cfdi],[FrontEnd_InActive]) VALUES ('ent0000001','Demo','*demodatabase*','','usr0000001','demo','dotNET01',0);
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000001','usr0000001','ent0000001');
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000002','usr0000002','ent0000001');
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000003','usr0000003','ent0000001');
INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000001','sp','');
INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000002','en','');
INSERT INTO *globaldatabase*.[config] ([Id],[Config_File]) VALUES ('cfg0000001','*OpenBracket*General*CloseBracket*
DefaultLanguage=sp
');
INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion],[Decimales],[Porcentaje_variacion]) VALUES ('satmon0001','MXN','Peso Mexicano',2,'500%');
INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion],[Decimales],[Porcentaje_variacion]) VALUES ('satmon0002','USD','Dolar americano',2,'500%');
INSERT INTO *globaldatabase*.[sat_usocfdi] ([Id],[c_UsoCFDI],[Descripcion]) VALUES ('satuso0001','G03','Gastos en general');
INSERT INTO *globaldatabase*.[sat_formapago] ([Id],[c_FormaPago],[Descripcion]) VALUES ('satfpa0001','01','Efectivo');
INSERT INTO *globaldatabase*.[sat_formapago] ([Id],[c_FormaPago],[Descripcion]) VALUES ('satfpa0003','03','Transferencia electrónica de fondos');
INSERT INTO *globaldatabase*.[sat_metodopago] ([Id],[c_MetodoPago],[Descripcion]) VALUES ('satmpa0001','PUE','Pago en una sola exhibición');
INSERT INTO *globaldatabase*.[sat_metodopago] ([Id],[c_MetodoPago],[Descripcion]) VALUES ('satmpa0002','PPD','Pago en parcialidades o diferido');
INSERT INTO *globaldatabase*.[sat_regimenfiscal] ([Id],[c_RegimenFiscal],[Descripcion]) VALUES ('satreg0601','601','General de Ley Personas Morales');
INSERT INTO *globaldatabase*.[sat_pais] ([Id],[c_Pais],[Descripcion]) VALUES ('satpai0001','MEX','México');
INSERT INTO *globaldatabase*.[sat_impuesto] ([Id],[c_Impuesto],[Descripcion]) VALUES ('satimp0002','002','IVA');
INSERT INTO *globaldatabase*.[sat_tipofactor] ([Id],[c_TipoFactor]) VALUES ('sattfa0001','Tasa');
INSERT INTO *globaldatabase*.[sat_claveunidad] ([Id],[c_ClaveUnidad],[Nombre]) VALUES ('satcun0001','H87','Pieza');
INSERT INTO *globaldatabase*.[sat_claveprodserv] ([Id],[c_ClaveProdServ],[Descripcion]) VALUES ('satcps0001','01010101','No existe en el catálogo');
