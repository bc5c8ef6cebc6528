-- Demo rows of the treasury for the demo company: its treasury centre
-- "Matriz", its own account BBVA Cheques as the account of new collections
-- and payments (and the kinds' defaults: that account, transfers), a few
-- processed sales and purchase documents to settle (two invoices and a
-- credit note of the customer Comercializadora del Centro, an invoice and a
-- credit note of the supplier Distribuidora de Equipos del Norte), a
-- processed collection that paid part of the first invoice, a draft payment
-- to the supplier with a bank line and a credit-note line, the counters of
-- both kinds at 1 and the rights of the group "Usuarios".
UPDATE *database*.[legal_entities] SET [Treasury_Source_Bank_Account_Id]='toa0001001',[Currency_Id]=COALESCE([Currency_Id],'cur0000001') WHERE [Id]='cmp0000001';
UPDATE *database*.[legal_entities] SET [Config_File]=CONCAT(COALESCE([Config_File],''),'*OpenBracket*frmTreasuryEditTrCo*CloseBracket*
Default_Treasury_Source_Our_Account_Id=toa0001001
Default_Treasury_Source_Bank_Id=bnk0000001
Default_Treasury_Source_Bank_Account=0123456789
Default_Treasury_Type=Tr
*OpenBracket*frmTreasuryEditTrPa*CloseBracket*
Default_Treasury_Source_Our_Account_Id=toa0001001
Default_Treasury_Source_Bank_Id=bnk0000001
Default_Treasury_Source_Bank_Account=0123456789
Default_Treasury_Type=Tr
') WHERE [Id]='cmp0000001';
INSERT INTO *database*.[treasury_center] ([Id],[Company],[Description]) VALUES ('trc0010001','cmp0000001','Matriz');
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Our_Reference],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],[Currency_Id],[Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid]) VALUES ('psm0010001','cmp0000001','SI',2001,CONCAT(YEAR(CURRENT_DATE),'-01-10 10:00:00'),'Venta de equipo de cómputo',70,11600,'A-2001','cle0002001','bun0000001','cur0000001',5000,0,0);
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Our_Reference],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],[Currency_Id],[Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid]) VALUES ('psm0010002','cmp0000001','SI',2002,CONCAT(YEAR(CURRENT_DATE),'-01-20 10:00:00'),'Venta de accesorios',70,5800,'A-2002','cle0002001','bun0000001','cur0000001',0,0,0);
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Our_Reference],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],[Currency_Id],[Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid]) VALUES ('psm0010003','cmp0000001','SC',2003,CONCAT(YEAR(CURRENT_DATE),'-01-25 10:00:00'),'Devolución de accesorios',70,1160,'NC-2003','cle0002001','bun0000001','cur0000001',0,0,0);
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Our_Reference],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],[Currency_Id],[Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid]) VALUES ('psm0010004','cmp0000001','PI',3001,CONCAT(YEAR(CURRENT_DATE),'-01-12 10:00:00'),'Compra de equipo',70,23200,'F-3001','cle0002003','bun0000001','cur0000001',0,0,0);
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Our_Reference],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id],[Currency_Id],[Treasury_Paid_Payments],[Treasury_Paid_Off],[Treasury_Paid]) VALUES ('psm0010005','cmp0000001','PC',3002,CONCAT(YEAR(CURRENT_DATE),'-01-18 10:00:00'),'Bonificación del proveedor',70,2320,'NC-3002','cle0002003','bun0000001','cur0000001',0,0,0);
INSERT INTO *database*.[treasury_master] ([Id],[Company],[Status],[Type_Code],[Number],[DateTime],[Our_Reference],[Description],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],[Treasury_Center_Id],[Treasury_Type],[Treasury_Source_Bank_Id],[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Account],[Treasury_Date],[Treasury_Amount],[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance],[Treasury_InAdvance],[Approve_User_Id],[Approve_DateTime]) VALUES ('trm0010001','cmp0000001',70,'TrCo',1,CONCAT(YEAR(CURRENT_DATE),'-02-05 10:00:00'),'DEP-501','Cobro parcial de la factura A-2001','cle0002001','cur0000001',1,'trc0010001','Tr','bnk0000001','toa0001001','0123456789',CONCAT(YEAR(CURRENT_DATE),'-02-05'),5000,0,0,0,'usr0000001',CONCAT(YEAR(CURRENT_DATE),'-02-05 10:30:00'));
INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Purchases_Sales_Id],[Description],[Amount],[Percent_Partial_Payment],[Payment_Type],[Third_Party_Credit_Note]) VALUES ('trd0010001','cmp0000001','trm0010001',1,'psm0010001',' ',5000,0.4310344828,0,0);
INSERT INTO *database*.[treasury_master] ([Id],[Company],[Status],[Type_Code],[Number],[DateTime],[Our_Reference],[Description],[Customer_Supplier_Contact_Legal_Entity_Id],[Currency_Id],[Currency_Exchange],[Treasury_Center_Id],[Treasury_Type],[Treasury_Source_Bank_Id],[Treasury_Source_Our_Account_Id],[Treasury_Source_Bank_Account],[Treasury_Beneficiary],[Treasury_Amount],[Treasury_Amount_Credit_Notes],[Treasury_Amount_InAdvance],[Treasury_InAdvance]) VALUES ('trm0010002','cmp0000001',0,'TrPa',1,CONCAT(YEAR(CURRENT_DATE),'-02-10 10:00:00'),'TRF-3001','Pago de la factura F-3001','cle0002003','cur0000001',1,'trc0010001','Tr','bnk0000001','toa0001001','0123456789','Distribuidora de Equipos del Norte SA de CV',10000,2320,0,0);
INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Purchases_Sales_Id],[Description],[Amount],[Percent_Partial_Payment],[Payment_Type],[Third_Party_Credit_Note]) VALUES ('trd0010002','cmp0000001','trm0010002',1,'psm0010004','Transferencia',10000,0.4310344828,0,0);
INSERT INTO *database*.[treasury_detail] ([Id],[Company],[Treasury_Id],[Line],[Purchases_Sales_Id],[Description],[Amount],[Percent_Partial_Payment],[Payment_Type],[Credit_Note_Id],[Third_Party_Credit_Note]) VALUES ('trd0010003','cmp0000001','trm0010002',2,'psm0010004','Bonificación aplicada',2320,0.1,1,'psm0010005',0);
UPDATE *database*.[next_numbers] SET [Treasury_Collect]=1,[Treasury_Payment]=1 WHERE [Company]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010001','grp0000002','frmTreasuryQueryTrCo','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010002','grp0000002','frmTreasuryEditTrCo','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010003','grp0000002','frmTreasuryQueryTrPa','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010004','grp0000002','frmTreasuryEditTrPa','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010005','grp0000002','frmTreasuryCenterQuery','AEIDRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010006','grp0000002','frmTreasuryCenterEdit','AEIDRX');
-- The documents above carry numbers past the demo's counters: the counters
-- follow them, so that the next invoice is numbered after them and a list
-- sorted by number shows the newest first.
UPDATE *database*.[next_numbers] SET [Sales_Invoice]=2002,[Sales_CreditNote]=2003,[Purchase_Invoice]=3001,[Purchase_CreditNote]=3002 WHERE [Company]='cmp0000001';
