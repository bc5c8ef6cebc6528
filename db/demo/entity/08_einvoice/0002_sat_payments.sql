-- Demo payment complements of the customer of the register's first invoice
-- (Carlos Cortes Soto): one in editing with two lines (his invoice and, as a
-- third party's document, an invoice to another receiver), and one
-- processed, whose stamped CFDI is the register's payment complement. The
-- plain user's letters on the list and the editor.
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Tax_Id],[Role_Customer_Debtor],[Role_Supplier_Creditor]) VALUES ('cle0046001','cmp0000001','CLI-046','Carlos Cortes Soto','COSC8001137NA',1,0);
INSERT INTO *database*.[sat_payments_master] ([Id],[Company],[Status],[Serie],[Numero],[FechaEmision],[FechaPago],[Customer_Supplier_Contact_Legal_Entity_Id],[Tercero],[FormaDePagoP],[MonedaP],[TipoCambioP],[Monto],[NumOperacion],[RfcEmisorCtaOrd],[CtaOrdenante],[CtaBeneficiario],[RfcEmisorCtaBen]) VALUES ('spm0046001','cmp0000001',0,'PA',1,'2026-12-10 10:00:00','2026-12-09','cle0046001',1,'03','MXN',1,1000300,'741852','BMI9704113PA','0001970000','0198005000','BBA830831LJ2');
INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],[electronic_invoice_id],[NumParcialidad],[ImpSaldoAnt],[ImpPagado],[ImpSaldoInsoluto],[TipoCambioDR]) VALUES ('spd0046001','cmp0000001','spm0046001',1,'ein0000001',1,2382870,1000000,1382870,1);
INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],[electronic_invoice_id],[NumParcialidad],[ImpSaldoAnt],[ImpPagado],[ImpSaldoInsoluto],[TipoCambioDR]) VALUES ('spd0046002','cmp0000001','spm0046001',2,'ein0013001',1,300,300,0,1);
INSERT INTO *database*.[sat_payments_master] ([Id],[Company],[Status],[Serie],[Numero],[FechaEmision],[FechaPago],[Customer_Supplier_Contact_Legal_Entity_Id],[Tercero],[FormaDePagoP],[MonedaP],[TipoCambioP],[Monto],[NumOperacion],[RfcEmisorCtaOrd],[CtaOrdenante],[CtaBeneficiario],[RfcEmisorCtaBen]) VALUES ('spm0046002','cmp0000001',70,'PA',2,'2023-06-18 19:20:21','2023-05-06','cle0046001',0,'03','MXN',1,15000,'963852','BMI9704113PA','0001970000','0198005000','BBA830831LJ2');
INSERT INTO *database*.[sat_payments_detail] ([Id],[Company],[sat_payment_id],[Linea],[electronic_invoice_id],[NumParcialidad],[ImpSaldoAnt],[ImpPagado],[ImpSaldoInsoluto],[TipoCambioDR]) VALUES ('spd0046003','cmp0000001','spm0046002',1,'ein0000001',2,1382870,15000,1367870,1);
UPDATE *database*.[electronic_invoice] SET [Source_Id]='spm0046002' WHERE [Id]='ein0000002' AND [Company]='cmp0000001';
UPDATE *database*.[next_numbers] SET [Sat_Payments]=2 WHERE [Company]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0046001','grp0000002','frmSatPagosQuery','AEIR');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0046002','grp0000002','frmSatPagosEdit','AEIDFVCRX');
