-- The trial balance by period for the group "Usuarios": read and export.
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0009049','grp0000002','frmBalances','ARX');
