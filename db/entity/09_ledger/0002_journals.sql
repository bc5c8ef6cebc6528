-- General ledger: the journals (their headers, the rest of their lines'
-- columns, the journal counter), the open periods and the batches. Amounts
-- are exact decimals (DECIMAL(18,4)) and rates keep six decimals
-- (DECIMAL(18,6)), so that a journal's sums balance exactly on every server;
-- the lines' first amounts change from DOUBLE here (SQLite keeps them as
-- they are and sums them exactly).
CREATE TABLE *database*.[gl_journals_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [Daybook_Number] INT,
  [Date] DATE,
  [Month] CHAR(2),
  [Year] VARCHAR(4),
  [DateTime_Posting] DATETIME,
  [Description] VARCHAR(80),
  [Ledger] VARCHAR(10),
  [Type_Doc] CHAR(2),
  [Reference] VARCHAR(15),
  [User_Field1] VARCHAR(80),
  [User_Field2] VARCHAR(80),
  [User_Field3] VARCHAR(80),
  [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80),
  [User_Field6] VARCHAR(80),
  [User_Field7] VARCHAR(80),
  [User_Field8] VARCHAR(80),
  [User_Field9] VARCHAR(80),
  [User_Field10] VARCHAR(80),
  [User_Group_Code1] VARCHAR(10),
  [User_Group_Code2] VARCHAR(10),
  [User_Group_Code3] VARCHAR(10),
  [User_Group_Code4] VARCHAR(10),
  [User_Group_Code5] VARCHAR(10),
  [User_Group_Code6] VARCHAR(10),
  [User_Group_Code7] VARCHAR(10),
  [User_Group_Code8] VARCHAR(10),
  [User_Group_Code9] VARCHAR(10),
  [User_Group_Code10] VARCHAR(10),
  [User_Date1] DATETIME,
  [User_Date2] DATETIME,
  [User_Date3] DATETIME,
  [User_Date4] DATETIME,
  [User_Date5] DATETIME,
  [User_Date6] DATETIME,
  [Check_Bank] VARCHAR(10),
  [Check_Number] VARCHAR(15),
  [Check_Contact] VARCHAR(10),
  [Check_Amount] DECIMAL(18,4),
  [Check_Description] VARCHAR(50),
  [Id_Batch] VARCHAR(10),
  [Status] INT,
  [Last_Status] VARCHAR(100),
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  [Flag_1] INT,
  [Flag_2] INT,
  [Flag_3] INT,
  [Treasury_Type] VARCHAR(2),
  [Treasury_Check_Number] VARCHAR(20),
  [Treasury_Source_Our_Account_Id] VARCHAR(10),
  [Treasury_Source_Bank_Id] VARCHAR(10),
  [Treasury_Source_Bank_Account] VARCHAR(50),
  [Treasury_Date] DATE,
  [Treasury_Amount] DECIMAL(18,4),
  [Treasury_Beneficiary] VARCHAR(120),
  [Treasury_Beneficiary_Tax_Id] VARCHAR(15),
  [Treasury_Beneficiary_Bank_Id] VARCHAR(10),
  [Treasury_Beneficiary_Bank_Account] VARCHAR(50),
  [Finish_User_Id] VARCHAR(10),
  [Finish_DateTime] DATETIME,
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  [Cancel_User_Id] VARCHAR(10),
  [Cancel_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_journals_master_company_number] ON *database*.[gl_journals_master] ([Company], [Number]);
CREATE INDEX [gl_journals_master_batch] ON *database*.[gl_journals_master] ([Id_Batch]);
CREATE INDEX [gl_journals_master_status] ON *database*.[gl_journals_master] ([Status]);
-- The journal counter: one row per company, the last number given.
CREATE TABLE *database*.[gr_next_numbers] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [GL_Journal] INT,
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [gr_next_numbers_company] ON *database*.[gr_next_numbers] ([Company]);
-- A period is open while its row says Closed = 0; a missing row is closed.
CREATE TABLE *database*.[gl_open_periods] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Year] VARCHAR(4),
  [Month] VARCHAR(2),
  [Closed] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_open_periods_company_period] ON *database*.[gl_open_periods] ([Company], [Year], [Month]);
-- Journal batches, numbered from next_numbers.GL_Batch; a journal's batch
-- gives the year and month of its period.
CREATE TABLE *database*.[gl_batches] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Batch] INT,
  [Year] VARCHAR(4),
  [Month] VARCHAR(2),
  [Description] VARCHAR(100),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_batches_company_period] ON *database*.[gl_batches] ([Company], [Year], [Month]);
ALTER TABLE *database*.[next_numbers] ADD [GL_Batch] INT;
-- The rest of the journal lines' columns.
ALTER TABLE *database*.[gl_journals_detail] ADD [Id_Journal] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Line] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Description] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Reporting_Debit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Reporting_Credit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Reporting_Currency_Exchange] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Debit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Credit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Currency_Exchange] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [User_Field1] VARCHAR(40);
ALTER TABLE *database*.[gl_journals_detail] ADD [Auxiliary1] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Auxiliary2] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Auxiliary3] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Auxiliary4] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Cost_Center] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Units] DOUBLE;
ALTER TABLE *database*.[gl_journals_detail] ADD [Units2] DOUBLE;
ALTER TABLE *database*.[gl_journals_detail] ADD [Warehouse] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Inventory] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [SAT_Cfdi_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [SAT_Cfdi_UUID] VARCHAR(40);
ALTER TABLE *database*.[gl_journals_detail] ADD [SAT_Cfdi_TaxId] VARCHAR(15);
ALTER TABLE *database*.[gl_journals_detail] ADD [SAT_Cfdi_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field1] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field2] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field3] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field4] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field5] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Field6] VARCHAR(80);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code1] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code2] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code3] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code4] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code5] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Group_Code6] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Date1] DATETIME;
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Date2] DATETIME;
ALTER TABLE *database*.[gl_journals_detail] ADD [Detail_User_Date3] DATETIME;
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax1_Percentage] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax1_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax2_Percentage] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax2_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax3_Percentage] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Tax3_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Currency_Exchange_To_USD] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Amount_USD] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Source_Currency_Exchange_USD_To_Local] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Document_Debit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Document_Credit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Document_Currency_Exchange] DECIMAL(18,6);
ALTER TABLE *database*.[gl_journals_detail] ADD [Document_Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Trading_Debit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Trading_Credit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] ADD [Trading_Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Trading_Document_Group_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Reviewed] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Last_Edit_User] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Last_Edit_Date] DATE;
ALTER TABLE *database*.[gl_journals_detail] ADD [Last_Edit_Time] TIME;
ALTER TABLE *database*.[gl_journals_detail] ADD [Flag_1] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Flag_2] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Flag_3] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Clearing_Id] VARCHAR(10);
ALTER TABLE *database*.[gl_journals_detail] ADD [Selected] INT;
ALTER TABLE *database*.[gl_journals_detail] ADD [Virtual] INT;
ALTER TABLE *database*.[gl_journals_detail] MODIFY [Debit] DECIMAL(18,4);
ALTER TABLE *database*.[gl_journals_detail] MODIFY [Credit] DECIMAL(18,4);
CREATE INDEX [gl_journals_detail_journal] ON *database*.[gl_journals_detail] ([Id_Journal], [Line]);
CREATE INDEX [gl_journals_detail_document] ON *database*.[gl_journals_detail] ([Document]);
CREATE INDEX [gl_journals_detail_status] ON *database*.[gl_journals_detail] ([Status]);
