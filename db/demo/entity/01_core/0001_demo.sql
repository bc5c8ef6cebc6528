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
