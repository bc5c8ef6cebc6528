-- Two links of the register: invoice 1 to the supplier's invoice 1 as a
-- related invoice, invoice 2 to the purchase order 1 as a delivery; and the
-- rights of the group "Usuarios" on the register, the selection and the
-- split of a line.
INSERT INTO *database*.[documents_links] ([Id],[Company],[Document1_Type],[Document1_Number],[Document1_Id],[Document2_Type],[Document2_Number],[Document2_Id],[DateTime_Linked],[Document_Relation_Id]) VALUES ('dln0007001','cmp0000001','SI',1,'psm0007004','PI',1,'psm0007010','2026-01-15 10:00:00','drt0000001');
INSERT INTO *database*.[documents_links] ([Id],[Company],[Document1_Type],[Document1_Number],[Document1_Id],[Document2_Type],[Document2_Number],[Document2_Id],[DateTime_Linked],[Document_Relation_Id]) VALUES ('dln0007002','cmp0000001','SI',2,'psm0007005','PO',1,'psm0007008','2026-01-16 10:00:00','drt0000003');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007301','grp0000002','frmDocumentsLinksQuery','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007302','grp0000002','frmDocumentsLinksEdit','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007303','grp0000002','frmDocumentsLinksSelectionEdit','AEIDFVCRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0007304','grp0000002','frmPurchasesSalesEditApportionment','AEIDFVCRX');
