-- February's payment to the foreign supplier, in the approved purchase
-- journal: its debit offsets the supplier's credit, and the two lines are
-- held by the company's first clearing (open, so that it can be approved).
INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Description],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit],[Source_Currency_Id],[Source_Debit],[Source_Credit],[Source_Currency_Exchange],[User_Field1],[Document],[DATE],[Clearing_Id],[Selected]) VALUES ('gjd0009101','gjm0009002','cmp0000001',4,'gla0001003','Pago al proveedor del extranjero',20706,0,0,0,'cur0000002',1160,0,17.85,'STD','FAC-US-118',CONCAT(YEAR(CURRENT_DATE),'-02-10'),'glc0009001',1);
INSERT INTO *database*.[gl_journals_detail] ([Id],[Id_Journal],[Company],[Line],[Account],[Description],[Debit],[Credit],[Reporting_Debit],[Reporting_Credit],[Source_Currency_Id],[Source_Debit],[Source_Credit],[Source_Currency_Exchange],[User_Field1],[Document],[DATE]) VALUES ('gjd0009102','gjm0009002','cmp0000001',5,'gla0001001','Transferencia al proveedor',0,20706,0,0,'cur0000002',0,1160,17.85,'STD','FAC-US-118',CONCAT(YEAR(CURRENT_DATE),'-02-10'));
UPDATE *database*.[gl_journals_detail] SET [Clearing_Id]='glc0009001',[Selected]=1 WHERE [Id]='gjd0009006';
INSERT INTO *database*.[gl_clearings_master] ([Id],[Company],[Type_Code],[Number],[Description],[Account_Id],[Status]) VALUES ('glc0009001','cmp0000001','CL',1,'Factura FAC-US-118 y su pago','gla0001003',0);
UPDATE *database*.[next_numbers] SET [GL_Clearing]=1 WHERE [Company]='cmp0000001';
-- February's trial balance, sent as version "yyyy02-A" and approved.
INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],[Account],[Beginning_Balance],[Debits],[Credits],[Ending_Balance],[Status],[Approve_User_Id],[Approve_DateTime]) VALUES ('tbv0009001','cmp0000001',CONCAT(YEAR(CURRENT_DATE),'02-A'),YEAR(CURRENT_DATE),2,'gla0001001',250000,0,20706,229294,70,'usr0000001',CONCAT(YEAR(CURRENT_DATE),'-03-01 09:00:00'));
INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],[Account],[Beginning_Balance],[Debits],[Credits],[Ending_Balance],[Status],[Approve_User_Id],[Approve_DateTime]) VALUES ('tbv0009002','cmp0000001',CONCAT(YEAR(CURRENT_DATE),'02-A'),YEAR(CURRENT_DATE),2,'gla0001004',150000,17850,0,167850,70,'usr0000001',CONCAT(YEAR(CURRENT_DATE),'-03-01 09:00:00'));
INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],[Account],[Beginning_Balance],[Debits],[Credits],[Ending_Balance],[Status],[Approve_User_Id],[Approve_DateTime]) VALUES ('tbv0009003','cmp0000001',CONCAT(YEAR(CURRENT_DATE),'02-A'),YEAR(CURRENT_DATE),2,'gla0001011',0,2856,0,2856,70,'usr0000001',CONCAT(YEAR(CURRENT_DATE),'-03-01 09:00:00'));
INSERT INTO *database*.[trial_balances] ([Id],[Company],[Trial_Balance_Version],[Year],[Month],[Account],[Beginning_Balance],[Debits],[Credits],[Ending_Balance],[Status],[Approve_User_Id],[Approve_DateTime]) VALUES ('tbv0009004','cmp0000001',CONCAT(YEAR(CURRENT_DATE),'02-A'),YEAR(CURRENT_DATE),2,'gla0001003',400000,20706,20706,400000,70,'usr0000001',CONCAT(YEAR(CURRENT_DATE),'-03-01 09:00:00'));
-- The group "Usuarios": the versions read and exported, the approval, the
-- clearings taken, approved and exported.
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009050','grp0000002','frmTrialBalancesQuery','AERX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009051','grp0000002','frmTrialBalancesEdit','AERX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009052','grp0000002','frmApproveBalanceQuery','A');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009053','grp0000002','frmClearingQuery','AEIVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009054','grp0000002','frmGLClearingEdit','AEIVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009055','grp0000002','frmClearingGeneralQuery','ARX');
-- The supplier's lines name their contact, so that the account (grouped
-- by contact) shows its breakdown and is sent by it.
UPDATE *database*.[gl_journals_detail] SET [Contact]='cle0002003' WHERE [Id] IN ('gjd0009003','gjd0009006','gjd0009101');
