-- Links between two documents of a company, each with an optional kind of
-- relation: made by the editor's link selection (the shown document first)
-- and kept in their own register. The type and number are copies taken
-- when a document was chosen.
CREATE TABLE *database*.[documents_links] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Document1_Type] VARCHAR(10),
  [Document1_Number] INT,
  [Document1_Id] VARCHAR(10),
  [Document2_Type] VARCHAR(10),
  [Document2_Number] INT,
  [Document2_Id] VARCHAR(10),
  [DateTime_Linked] DATETIME,
  [Document_Relation_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [documents_links_company] ON *database*.[documents_links] ([Company]);
CREATE INDEX [documents_links_document1] ON *database*.[documents_links] ([Document1_Id]);
CREATE INDEX [documents_links_document2] ON *database*.[documents_links] ([Document2_Id]);
