-- Expense reports: one row per report of a person with the expenses role
-- (type "EX", numbered per company from next_numbers.Expenses) and its
-- lines. Amounts are exact (DECIMAL(18,4)); the reviewed and paid totals,
-- the lines' status and their CFDI come from outside the front end.
CREATE TABLE *database*.[expenses_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(5),
  [Number] INT,
  [DateTime] DATETIME,
  [Status] INT,
  [User_Id] VARCHAR(10),
  [Description] VARCHAR(120),
  [Notes] TEXT,
  [Total_Amount] DECIMAL(18,4),
  [Total_Reviewed] DECIMAL(18,4),
  [Total_Paid] DECIMAL(18,4),
  [Finish_User_Id] VARCHAR(10),
  [Finish_DateTime] DATETIME,
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  [Cancel_User_Id] VARCHAR(10),
  [Cancel_DateTime] DATETIME,
  [Last_Edit_User] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [expenses_master_company] ON *database*.[expenses_master] ([Company]);
CREATE UNIQUE INDEX [expenses_master_number] ON *database*.[expenses_master] ([Company], [Type_Code], [Number]);
CREATE INDEX [expenses_master_user] ON *database*.[expenses_master] ([User_Id]);
CREATE TABLE *database*.[expenses_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Expenses_Id] VARCHAR(10),
  [Company] VARCHAR(10),
  [Line] INT,
  [Item_Id] VARCHAR(10),
  [Description] VARCHAR(120),
  [Amount] DECIMAL(18,4),
  [SAT_Cfdi_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [expenses_detail_report] ON *database*.[expenses_detail] ([Expenses_Id], [Line]);
CREATE INDEX [expenses_detail_company] ON *database*.[expenses_detail] ([Company]);
CREATE INDEX [expenses_detail_cfdi] ON *database*.[expenses_detail] ([SAT_Cfdi_Id]);
-- The reports' counter in the company's numbering row.
ALTER TABLE *database*.[next_numbers] ADD [Expenses] INT;
