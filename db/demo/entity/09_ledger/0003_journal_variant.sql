-- Demo rows of the customer journal editor for the demo company: an open
-- journal whose second line carries the UUID of a registered CFDI (for
-- "Agregar UUID"), and the rights of the group "Usuarios" on the editor and
-- on its workbook import. The editor shows for the tenants server.ini lists
-- in JournalEditorVariantEntities.
INSERT INTO *database*.[gl_journals_master] ([Id],[Company],[Number],[Date],[Description],[Ledger],[Type_Doc],[Reference],[Id_Batch],[Status]) VALUES ('gjm0009050','cmp0000001',50,CONCAT(YEAR(CURRENT_DATE),'-03-28'),'Gastos con comprobante','led0000001','PD','GTO-12','glb0009003',0);
INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Description],[Debit],[Credit],[Source_Currency_Id],[Source_Debit],[Source_Credit],[Source_Currency_Exchange],[User_Field1]) VALUES ('gjd0009050','gjm0009050','cmp0000001',1,'gla0001006','Gasto de mantenimiento',1000,0,'cur0000001',1000,0,1,'STD');
INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Description],[Debit],[Credit],[Source_Currency_Id],[Source_Debit],[Source_Credit],[Source_Currency_Exchange],[User_Field1],[SAT_Cfdi_Id],[SAT_Cfdi_UUID]) VALUES ('gjd0009051','gjm0009050','cmp0000001',2,'gla0001003','Proveedor',0,1000,'cur0000001',0,1000,1,'STD','ein0000001','9FB6ED1A-5F37-4FEF-980A-7F8C83B51894');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009150','grp0000002','frmGLJournalsEntryEditZRK','AEIDFVCRX0');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009151','grp0000002','frmImportDataGLJournalEntryEdit','AEIDFVCRX0');
