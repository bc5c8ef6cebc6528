-- Trial-balance versions sent from the workbench: one row per account (or
-- per account and exception grouping code) of a company, year and month
-- under a version label; Status empty while pending, 70 once approved.
CREATE TABLE *database*.[trial_balances] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Trial_Balance_Version] VARCHAR(50),
  [Year] INT,
  [Month] INT,
  [Account] VARCHAR(10),
  [Exception_Grouper_Id] VARCHAR(10),
  [Beginning_Balance] DECIMAL(18,4),
  [Debits] DECIMAL(18,4),
  [Credits] DECIMAL(18,4),
  [Ending_Balance] DECIMAL(18,4),
  [Status] INT,
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [trial_balances_version] ON *database*.[trial_balances] ([Company], [Year], [Month], [Trial_Balance_Version]);
-- Clearings: posted lines of one account whose debits and credits offset;
-- a line's gl_journals_detail.Clearing_Id names the clearing that holds it.
CREATE TABLE *database*.[gl_clearings_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(3),
  [Number] INT,
  [Description] VARCHAR(250),
  [Account_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_clearings_master_company] ON *database*.[gl_clearings_master] ([Company], [Account_Id]);
CREATE INDEX [gl_journals_detail_clearing] ON *database*.[gl_journals_detail] ([Clearing_Id]);
ALTER TABLE *database*.[next_numbers] ADD [GL_Clearing] INT;
