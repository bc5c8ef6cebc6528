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
-- The commission data of a sales invoice (one row per invoice, its Id the
-- invoice's) for the customer add-on: who earns commission, the flags, and
-- the credit notes that cancel the invoice or count as income.
CREATE TABLE *database*.[xx_com_facturas] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Factura] INT,
  [Ejecutivo] VARCHAR(10),
  [Agente] VARCHAR(10),
  [Agencia] VARCHAR(10),
  [Split_Ejecutivo] VARCHAR(10),
  [Comision_agente] VARCHAR(1),
  [Comision_Agencia] VARCHAR(1),
  [Split] VARCHAR(1),
  [Cliente_nuevo] VARCHAR(1),
  [Provincia] VARCHAR(1),
  [Pago_adelantado] VARCHAR(1),
  [Online] VARCHAR(1),
  [No_Calcular] VARCHAR(1),
  [Pagado] VARCHAR(1),
  [Status] INT,
  [Nota_Credito_Cancela] VARCHAR(10),
  [Nota_Credito_Ingreso] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [xx_com_facturas_company] ON *database*.[xx_com_facturas] ([Company]);
