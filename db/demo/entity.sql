-- Demo data of the demo tenant: one company, its business unit, an "admin"
-- group and a plain group with their members and rights, settings, languages.
INSERT INTO *database*.[legal_entities] ([Id],[Company],[Name],[Trade_Name],[Tax_Id],[Zip_Code],[SAT_RegimenFiscal_Id],[Config_File]) VALUES ('cmp0000001','cmp0000001','Empresa Demo SA de CV','Empresa Demo','EKU9003173C9','06600','satreg0601','*OpenBracket*General*CloseBracket*
');
INSERT INTO *database*.[database_config] ([Id],[Config_File]) VALUES ('ent0000001','*OpenBracket*General*CloseBracket*
');
INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[InActive]) VALUES ('bun0000001','cmp0000001','MATRIZ','Matriz',0);
INSERT INTO *database*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000001','sp','');
INSERT INTO *database*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000002','en','');
INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator],[Group_Pin]) VALUES ('grp0000001','admin',1,'pin0000001');
INSERT INTO *database*.[security_groups] ([Id],[Group_Name],[Administrator],[Group_Pin]) VALUES ('grp0000002','Usuarios',0,'pin0000002');
INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('sug0000001','grp0000001','usr0000001');
INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('sug0000002','grp0000002','usr0000002');
INSERT INTO *database*.[security_user_groups] ([Id],[Group_Id],[User_Id]) VALUES ('sug0000003','grp0000001','usr0000003');
INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES ('sgl0000001','grp0000001','cmp0000001');
INSERT INTO *database*.[security_group_legal_entities] ([Id],[Group_Id],[Legal_Entity]) VALUES ('sgl0000002','grp0000002','cmp0000001');
INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) VALUES ('sgb0000001','grp0000001','bun0000001');
INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) VALUES ('sgb0000002','grp0000002','bun0000001');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0000001','grp0000002','frmMainMenu','A');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0000002','grp0000002','frmUserSettings','AE');
INSERT INTO *database*.[files_inbox] ([Id],[Source],[Action],[File_Name],[File_Layout],[Upload_DateTime],[Process_DateTime],[Retries],[Status],[Last_Status],[File_Text],[Company]) VALUES ('fib0000001','email','ImportCfdi','A1001_EKU9003173C9.xml','CFDI33','2021-03-05 10:31:00','2021-03-05 10:32:10',0,70,'OK','<cfdi:Comprobante Version="3.3" Serie="A" Folio="1001" Total="1160.00"/>','cmp0000001');
INSERT INTO *database*.[files_inbox] ([Id],[Source],[Action],[File_Name],[File_Layout],[Upload_DateTime],[Process_DateTime],[Retries],[Status],[Last_Status],[File_Text],[Company]) VALUES ('fib0000002','ftp','ImportBankStatement','estado_cuenta_202103.csv','BankCSV','2021-03-31 08:00:00','2021-03-31 08:00:45',1,70,'OK: 42 movimientos','Fecha,Concepto,Cargo,Abono
2021-03-01,Deposito,,1500.00','cmp0000001');
INSERT INTO *database*.[files_inbox] ([Id],[Source],[Action],[File_Name],[File_Layout],[Upload_DateTime],[Process_DateTime],[Retries],[Status],[Last_Status],[File_Text],[Company]) VALUES ('fib0000003','email','ImportCfdi','factura_proveedor.xml','CFDI33','2021-04-02 12:15:00',NULL,3,9,'Error: el XML no es un CFDI 3.3 válido','<factura/>','cmp0000001');
