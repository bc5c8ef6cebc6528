-- A demo payment request over the supplier's first received CFDI (its UUID
-- is given at demo load, when that CFDI is stamped), its counter and the
-- rights of "Usuarios" on the requests.
INSERT INTO *database*.[treasury_payment_request] ([Id],[Company],[Number],[DateTime],[Status],[PO]) VALUES ('tpr0000001','cmp0000001',1,'2026-12-03 10:00:00',0,'OC-2026-118');
UPDATE *database*.[next_numbers] SET [Treasury_Payment_Request]=1 WHERE [Company]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010019','grp0000002','frmTreasuryPaymentRequestQuery','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0010020','grp0000002','frmTreasuryPaymentRequestEdit','AEIDFVCRX');
