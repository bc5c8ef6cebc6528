-- The customers of the former pawn system keep their identity document,
-- their beneficiary and the date they came in.
ALTER TABLE *database*.[contacts_legal_entities] ADD [User_Field1] VARCHAR(80);
ALTER TABLE *database*.[contacts_legal_entities] ADD [User_Field2] VARCHAR(80);
ALTER TABLE *database*.[contacts_legal_entities] ADD [User_Field10] VARCHAR(80);
