-- A business partner may belong to one pawnshop branch; empty, to every
-- branch. The contract's people are picked among the branch's own.
ALTER TABLE *database*.[contacts_legal_entities] ADD [xx_Business_unit_id] VARCHAR(10);
