-- Treasury: the columns that master data reads (the partner fast view, the
-- project's delete guard); the treasury's own forms add the rest.
-- Payment and collection documents.
CREATE TABLE *database*.[treasury_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Status] INT,
  [Type_Code] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Our_Reference] VARCHAR(40),
  [Your_Reference] VARCHAR(40),
  [Description] VARCHAR(240),
  [Treasury_Amount] DOUBLE,
  [Treasury_Center_Id] VARCHAR(10),
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Project_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_master_company] ON *database*.[treasury_master] ([Company]);
CREATE INDEX [treasury_master_partner] ON *database*.[treasury_master] ([Customer_Supplier_Contact_Legal_Entity_Id]);
CREATE INDEX [treasury_master_project] ON *database*.[treasury_master] ([Project_Id]);
-- Their lines: the documents paid.
CREATE TABLE *database*.[treasury_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Treasury_Id] VARCHAR(10),
  [Purchases_Sales_Id] VARCHAR(10),
  [Amount] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_detail_company] ON *database*.[treasury_detail] ([Company]);
CREATE INDEX [treasury_detail_treasury] ON *database*.[treasury_detail] ([Treasury_Id]);
CREATE INDEX [treasury_detail_document] ON *database*.[treasury_detail] ([Purchases_Sales_Id]);
-- Payment centres.
CREATE TABLE *database*.[treasury_center] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_center_company] ON *database*.[treasury_center] ([Company]);
