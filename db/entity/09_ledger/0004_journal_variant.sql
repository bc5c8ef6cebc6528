-- General ledger, the customer journal editor: the mark of a virtual
-- journal (1 virtual, 0 or null ordinary; set by administrators only) and
-- the CFDI documents attached to a journal line, several per line. Amounts
-- DECIMAL(18,4), rates DECIMAL(18,6).
ALTER TABLE *database*.[gl_journals_master] ADD [Virtual] INT;
CREATE TABLE *database*.[gl_journals_detail_documents] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Id_Detail] VARCHAR(10),
  [SAT_Cfdi_UUID] VARCHAR(40),
  [SAT_Cfdi_TaxId] VARCHAR(13),
  [SAT_Cfdi_Amount] DECIMAL(18,4),
  [SAT_Cfdi_Currency] VARCHAR(3),
  [SAT_Cfdi_Exchange] DECIMAL(18,6),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_journals_detail_documents_detail] ON *database*.[gl_journals_detail_documents] ([Id_Detail]);
