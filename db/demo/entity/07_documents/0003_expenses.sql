-- An expense report of the demo employee (María López, given the expenses
-- role here), dated the day the demo is loaded: two lines over two expense
-- items, the second with its receipt, a hotel's CFDI 3.3 received in the
-- register; the report counter of next_numbers and the letters of the group
-- "Usuarios" on the list and the editor.
UPDATE *database*.[contacts_legal_entities] SET [Role_Expenses]=1 WHERE [Id]='cle0002004';
INSERT INTO *database*.[items] ([Id],[Company],[Item_Number],[Description],[InActive],[Currency_Id],[Item_Sales],[Item_Purchases],[Express],[Item_Expenses],[SAT_ClaveProdServ_Id],[Measurement_Id],[Inventory_Type],[Inventory_Kardex_Type],[Inventory_Control]) VALUES ('itm0007101','cmp0000001','GAS-HOT','Hospedaje en viaje de trabajo',0,'cur0000001',0,1,0,1,'84111506','mea0000001',0,0,'NOTINV');
INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Type],[Auxiliary],[Description]) VALUES ('itm0007101','cmp0000001','1','GAS-HOT','Hospedaje en viaje de trabajo');
INSERT INTO *database*.[electronic_invoice] ([Id],[Company],[Type_Code],[Source_Type],[XML_Version],[Serie],[Folio],[DateTime],[DateTime_Insert_Record],[UUID],[Sender_TaxId],[Sender_Name],[Receptor_TaxId],[Receptor_Name],[Currency_Id],[Currency_Exchange],[SubTotal],[Total_Amount],[Impuestos_Traslado_IVA],[Status]) VALUES ('ein0007101','cmp0000001','ECfdi33InR','File','3.3','H','2207',CURRENT_DATE,CURRENT_DATE,'6F1C2A9E-5B3D-4C7A-9E21-0D4B8A7C3F10','HNO010203AB4','Hotel del Norte SA de CV','EKU9003173C9','Empresa Demo SA de CV','MXN',1,1500,1740,240,70);
INSERT INTO *database*.[expenses_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Status],[User_Id],[Description],[Notes],[Total_Amount],[Total_Reviewed],[Total_Paid]) VALUES ('exm0007001','cmp0000001','EX',1,CURRENT_DATE,0,'cle0002004','Viaje a Monterrey','Visita a Distribuidora de Equipos del Norte',2090,0,0);
INSERT INTO *database*.[expenses_detail] ([Id],[Expenses_Id],[Company],[Line],[Item_Id],[Description],[Amount],[SAT_Cfdi_Id]) VALUES ('exd0007001','exm0007001','cmp0000001',1,'itm0002003','Papelería para la presentación',350,NULL);
INSERT INTO *database*.[expenses_detail] ([Id],[Expenses_Id],[Company],[Line],[Item_Id],[Description],[Amount],[SAT_Cfdi_Id]) VALUES ('exd0007002','exm0007001','cmp0000001',2,'itm0007101','Una noche de hotel','1740','ein0007101');
UPDATE *database*.[next_numbers] SET [Expenses]=1 WHERE [Company]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007201','grp0000002','frmExpensesQuery','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007202','grp0000002','frmExpensesEdit','AEIDFVCRX');
