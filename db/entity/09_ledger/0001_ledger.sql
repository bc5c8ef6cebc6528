-- General ledger: the journal lines' columns that master data reads (the
-- delete guards' probes, the partner's open items); the ledger's own forms
-- add the rest.
CREATE TABLE *database*.[gl_journals_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Account] VARCHAR(10),
  [Item] VARCHAR(10),
  [Contact] VARCHAR(10),
  [Business_Unit] VARCHAR(10),
  [Project] VARCHAR(10),
  [Document] VARCHAR(10),
  [Debit] DOUBLE,
  [Credit] DOUBLE,
  [DATE] DATE,
  [Net_Days] INT,
  [MONTH] INT,
  [YEAR] INT,
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_journals_detail_company] ON *database*.[gl_journals_detail] ([Company]);
CREATE INDEX [gl_journals_detail_account_contact] ON *database*.[gl_journals_detail] ([Account], [Contact]);
CREATE INDEX [gl_journals_detail_item] ON *database*.[gl_journals_detail] ([Item]);
CREATE INDEX [gl_journals_detail_contact] ON *database*.[gl_journals_detail] ([Contact]);
CREATE INDEX [gl_journals_detail_business_unit] ON *database*.[gl_journals_detail] ([Business_Unit]);
CREATE INDEX [gl_journals_detail_project] ON *database*.[gl_journals_detail] ([Project]);
