-- The demo's plain users work the daily closing of their branches.
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0018001','grp0000002','frmAddon_pelu_formWendropDiariosWizardCierre','AEIDRVX');
