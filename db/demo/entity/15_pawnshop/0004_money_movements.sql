-- The money movements for the demo's plain users: the list of the branch
-- and the editor that takes a payment.
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0064003','grp0000002','frmMovtosEmpenoQuery','AEIDRVX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0064004','grp0000002','frmMovtosEmpenoEdit','AEIDRVX');
