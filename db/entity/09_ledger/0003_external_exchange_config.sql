-- General ledger: the lines of an outside accounting system and its posting
-- keys, the exchange-difference requests and their document rows (written
-- by the process server), the revaluations with their result lines and
-- their counter next_numbers.GL_Revaluation, and the journal configurations
-- the real-estate module reads. Amounts DECIMAL(18,4), rates DECIMAL(18,6).
CREATE TABLE *database*.[gl_journals_import_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Anio] INT,
  [Mes] INT,
  [Tipo_Poliza] VARCHAR(20),
  [NumUnidenPol] VARCHAR(30),
  [Fecha_Poliza] DATE,
  [Concepto_Transaccion] VARCHAR(200),
  [Numcta] VARCHAR(30),
  [xx_Post_Key] VARCHAR(10),
  [Debe] DECIMAL(18,4),
  [Haber] DECIMAL(18,4),
  [Period_Activity] DECIMAL(18,4),
  [MontoTotal_Ext] DECIMAL(18,4),
  [Moneda_Ext] VARCHAR(10),
  [xx_reference] VARCHAR(100),
  [xx_vendor] VARCHAR(100),
  [xx_ClrngDoc] VARCHAR(100),
  [UUID_CFDI] VARCHAR(40),
  [RFC_CFDI] VARCHAR(15),
  [MontoTotal_CFDI] DECIMAL(18,4),
  [Moneda_CFDI] VARCHAR(10),
  [TipCamb_CFDI] DECIMAL(18,6),
  [xx_uuid_id] VARCHAR(10),
  [xx_taxpayer_id] VARCHAR(30),
  [xx_name] VARCHAR(200),
  [xx_number] VARCHAR(50),
  [xx_transaction_type] VARCHAR(50),
  [xx_PO_FMX] VARCHAR(50),
  [xx_end_balance] DECIMAL(18,4),
  [FC_Inicial_ME_USD] DECIMAL(18,4),
  [FC_TC_Anterior] DECIMAL(18,6),
  [FC_TC_Día] DECIMAL(18,6),
  [FC_Total_Día] DECIMAL(18,4),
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
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_journals_import_detail_company] ON *database*.[gl_journals_import_detail] ([Company],[Anio],[Mes]);
CREATE TABLE *database*.[gl_journals_import_sap_postingkeys] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(100),
  [Credit] INT,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_journals_import_sap_postingkeys_company] ON *database*.[gl_journals_import_sap_postingkeys] ([Company],[Code]);
CREATE TABLE *database*.[documents_exchanges_rates_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Process_Id] VARCHAR(10),
  [Utility_Account_Id] VARCHAR(10),
  [Loss_Account_Id] VARCHAR(10),
  [Status] INT,
  [Last_Status] VARCHAR(100),
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [documents_exchanges_rates_master_company] ON *database*.[documents_exchanges_rates_master] ([Company]);
CREATE TABLE *database*.[documents_exchanges_rates_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Documents_Exchanges_Id] VARCHAR(10),
  [Document] VARCHAR(10),
  [Source_Type_code] VARCHAR(10),
  [Status] INT,
  [Source_Number] VARCHAR(30),
  [Source_Document_Date] DATE,
  [Source_Amount] DECIMAL(18,4),
  [Source_Currency_Description] VARCHAR(50),
  [Source_Currency_Exchange] DECIMAL(18,6),
  [Document_Amount] DECIMAL(18,4),
  [Document_Currency_Description] VARCHAR(50),
  [Document_Currency_Exchange] DECIMAL(18,6),
  [Local_Amount] DECIMAL(18,4),
  [This_Month] INT,
  [Last_Currency_Exchange] DECIMAL(18,6),
  [Last_Currency_Exchange_Date] DATE,
  [Current_Currency_Exchange] DECIMAL(18,6),
  [Current_Currency_Exchange_Date] DATE,
  [Last_Document_Balance] DECIMAL(18,4),
  [Current_Document_Balance] DECIMAL(18,4),
  [Current_Treasury_Balance] DECIMAL(18,4),
  [Current_Revaluation_amount] DECIMAL(18,4),
  [Revaluation_Amount] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [documents_exchanges_rates_detail_master] ON *database*.[documents_exchanges_rates_detail] ([Documents_Exchanges_Id],[Document]);
CREATE TABLE *database*.[gl_revaluation_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] CHAR(2),
  [Number] INT,
  [DateTime] DATETIME,
  [Year] INT,
  [Month] INT,
  [Utility_Account_Id] VARCHAR(10),
  [Loss_Account_Id] VARCHAR(10),
  [Status] INT,
  [Last_Status] VARCHAR(100),
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_revaluation_master_company] ON *database*.[gl_revaluation_master] ([Company],[Number]);
CREATE TABLE *database*.[gl_revaluation_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Revaluation_master_id] VARCHAR(10),
  [account_id] VARCHAR(10),
  [Source_currency_Exchange] DECIMAL(18,6),
  [Reporting_Currency_exchange] DECIMAL(18,6),
  [Balance_account_Local] DECIMAL(18,4),
  [Balance_account_Reporting] DECIMAL(18,4),
  [Balance_account_Source] DECIMAL(18,4),
  [Revaluation_Local] DECIMAL(18,4),
  [Revaluation_Reporting] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_revaluation_detail_master] ON *database*.[gl_revaluation_detail] ([Revaluation_master_id]);
ALTER TABLE *database*.[next_numbers] ADD [GL_Revaluation] INT;
CREATE TABLE *database*.[journals_config] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(30),
  [Description] VARCHAR(80),
  [Config] LONGTEXT,
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [journals_config_company] ON *database*.[journals_config] ([Company]);
