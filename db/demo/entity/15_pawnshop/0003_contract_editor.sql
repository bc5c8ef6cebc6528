-- The contract editor for the demo's plain users, and holders for the demo
-- contracts so that the list shows their names.
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0064001','grp0000002','frmContratosEmpenoQuery','AEIDRVX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0064002','grp0000002','frmContratosEmpenoEdit','AEIDRVX');
UPDATE *database*.[xx_pelu_contrato_master] SET [Id_contacto]='cle0002001' WHERE [Company]='cmp0000001' AND [Id_contacto] IS NULL;
