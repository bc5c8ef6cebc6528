-- Entity (tenant) database: companies, configuration, security, the process
-- queue, report definitions, attachments, comments, the change log and the
-- shared catalogue tables of the application core.
CREATE TABLE *database*.[legal_entities] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Name] VARCHAR(120),
  [Trade_Name] VARCHAR(120),
  [Street] VARCHAR(120),
  [External_Number] VARCHAR(15),
  [Internal_Number] VARCHAR(15),
  [District] VARCHAR(60),
  [Place] VARCHAR(60),
  [Reference] VARCHAR(60),
  [Town] VARCHAR(60),
  [State] VARCHAR(25),
  [Country] VARCHAR(25),
  [Zip_Code] VARCHAR(10),
  [Phone1] VARCHAR(20),
  [Phone2] VARCHAR(20),
  [Phone_Other] VARCHAR(20),
  [email] VARCHAR(200),
  [Notes] TEXT,
  [Tax_Id] VARCHAR(15),
  [Tax_Regimen] VARCHAR(250),
  [SAT_RegimenFiscal_Id] VARCHAR(10),
  [Curp] VARCHAR(18),
  [Certificate_Id] VARCHAR(10),
  [Config_File] LONGTEXT,
  [Logo] LONGBLOB,
  [Payroll_Employer_Record] VARCHAR(15),
  [Payroll_Employer_Working_Risk] INT,
  [GL_Account_Receivable_Customer_National_Id] VARCHAR(10),
  [GL_Account_Receivable_Customer_Foreigner_Id] VARCHAR(10),
  [GL_Account_Receivable_Debtor_National_Id] VARCHAR(10),
  [GL_Account_Receivable_Debtor_Foreigner_Id] VARCHAR(10),
  [GL_Account_Payable_Supplier_National_Id] VARCHAR(10),
  [GL_Account_Payable_Supplier_Foreigner_Id] VARCHAR(10),
  [GL_Account_Payable_Creditor_National_Id] VARCHAR(10),
  [GL_Account_Payable_Creditor_Foreigner_Id] VARCHAR(10),
  [GL_Account_Sales_Id] VARCHAR(10),
  [GL_Account_Sales_Credit_Id] VARCHAR(10),
  [GL_Account_Purchases_Id] VARCHAR(10),
  [GL_Account_Purchases_Credit_Id] VARCHAR(10),
  [GL_Account_Treasury_InAdvance_Payaments] VARCHAR(10),
  [GL_Account_Treasury_InAdvance_Collects] VARCHAR(10),
  [GL_Ledger_Id] VARCHAR(10),
  [GL_Reporting_Currency_Id] VARCHAR(10),
  [Currency_Id] VARCHAR(10),
  [Default_Business_Unit_Id] VARCHAR(10),
  [Treasury_Source_Bank_Account_Id] VARCHAR(10),
  [Warehouse_Id] VARCHAR(10),
  [Report_CFDI_Id] VARCHAR(10),
  [Report_Pagos_Id] VARCHAR(10),
  [Report_Traslado_Id] VARCHAR(10),
  [Report_Nomina_Id] VARCHAR(10),
  [Report_Ret_Id] VARCHAR(10),
  [SAT_CCE_Colonia] VARCHAR(10),
  [SAT_CCE_Localidad] VARCHAR(10),
  [SAT_CCE_Municipio] VARCHAR(10),
  [SAT_CCE_Estado] VARCHAR(10),
  [SAT_CCE_Pais] VARCHAR(10),
  [Sat_Pac_Cfdi] VARCHAR(15),
  [PAC_User] VARCHAR(25),
  [PAC_Password] VARCHAR(100),
  [User_Field1] VARCHAR(80), [User_Field2] VARCHAR(80), [User_Field3] VARCHAR(80), [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80), [User_Field6] VARCHAR(80), [User_Field7] VARCHAR(80), [User_Field8] VARCHAR(80),
  [User_Field9] VARCHAR(80), [User_Field10] VARCHAR(80),
  [User_Group_Code1] VARCHAR(10), [User_Group_Code2] VARCHAR(10), [User_Group_Code3] VARCHAR(10),
  [User_Group_Code4] VARCHAR(10), [User_Group_Code5] VARCHAR(10), [User_Group_Code6] VARCHAR(10),
  [User_Group_Code7] VARCHAR(10), [User_Group_Code8] VARCHAR(10), [User_Group_Code9] VARCHAR(10),
  [User_Group_Code10] VARCHAR(10),
  [User_Date1] DATETIME, [User_Date2] DATETIME, [User_Date3] DATETIME,
  [User_Date4] DATETIME, [User_Date5] DATETIME, [User_Date6] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[database_config] (
  [Id] VARCHAR(10) NOT NULL,
  [Config_File] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[language] (
  [Id] VARCHAR(10) NOT NULL,
  [Language_Code] VARCHAR(5),
  [Language_Values] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[business_units] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Name] VARCHAR(120),
  [email] VARCHAR(200),
  [Phone1] VARCHAR(20),
  [Phone2] VARCHAR(20),
  [Phone_Other] VARCHAR(20),
  [InActive] INT DEFAULT 0,
  [Certificate_Id] VARCHAR(10),
  [Serie] VARCHAR(10),
  [Street] VARCHAR(120),
  [External_Number] VARCHAR(15),
  [Internal_Number] VARCHAR(15),
  [District] VARCHAR(60),
  [Place] VARCHAR(60),
  [Reference] VARCHAR(60),
  [Town] VARCHAR(60),
  [State] VARCHAR(25),
  [Country] VARCHAR(25),
  [Zip_Code] VARCHAR(10),
  [Notes] TEXT,
  [User_Field1] VARCHAR(80), [User_Field2] VARCHAR(80), [User_Field3] VARCHAR(80), [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80), [User_Field6] VARCHAR(80), [User_Field7] VARCHAR(80), [User_Field8] VARCHAR(80),
  [User_Field9] VARCHAR(80), [User_Field10] VARCHAR(80),
  [User_Group_Code1] VARCHAR(10), [User_Group_Code2] VARCHAR(10), [User_Group_Code3] VARCHAR(10),
  [User_Group_Code4] VARCHAR(10), [User_Group_Code5] VARCHAR(10), [User_Group_Code6] VARCHAR(10),
  [User_Group_Code7] VARCHAR(10), [User_Group_Code8] VARCHAR(10), [User_Group_Code9] VARCHAR(10),
  [User_Group_Code10] VARCHAR(10),
  [User_Date1] DATETIME, [User_Date2] DATETIME, [User_Date3] DATETIME, [User_Date4] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[sectors_link_business_units] (
  [Id] VARCHAR(10) NOT NULL,
  [Sector_Id] VARCHAR(10),
  [Business_Unit_Id] VARCHAR(10),
  [Company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[security_groups] (
  [Id] VARCHAR(10) NOT NULL,
  [Group_Name] VARCHAR(400),
  [Administrator] INT DEFAULT 0,
  [Group_Pin] VARCHAR(25),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[security_user_groups] (
  [Id] VARCHAR(10) NOT NULL,
  [Group_Id] VARCHAR(10),
  [User_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [security_user_groups_user] ON *database*.[security_user_groups] ([User_Id]);
CREATE TABLE *database*.[security_group_legal_entities] (
  [Id] VARCHAR(10) NOT NULL,
  [Group_Id] VARCHAR(10),
  [Legal_Entity] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[security_group_business_units] (
  [Id] VARCHAR(10) NOT NULL,
  [Group_Id] VARCHAR(10),
  [Business_Unit_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[security_group_forms] (
  [Id] VARCHAR(10) NOT NULL,
  [Group_Id] VARCHAR(10),
  [Form] VARCHAR(100),
  [Privilages] VARCHAR(20),
  PRIMARY KEY ([Id])
);
CREATE INDEX [security_group_forms_group] ON *database*.[security_group_forms] ([Group_Id], [Form]);
CREATE TABLE *database*.[process] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [User_Id] VARCHAR(10),
  [Process_Type] VARCHAR(10),
  [Parameters_0] VARCHAR(100), [Parameters_1] VARCHAR(100), [Parameters_2] VARCHAR(100),
  [Parameters_3] VARCHAR(100), [Parameters_4] VARCHAR(100), [Parameters_5] VARCHAR(100),
  [Parameters_6] VARCHAR(100), [Parameters_7] VARCHAR(100), [Parameters_8] VARCHAR(100),
  [Parameters_9] VARCHAR(100),
  [Long_Parameters_0] LONGTEXT,
  [Long_Parameters_1] LONGTEXT,
  [Long_Parameters_2] LONGTEXT,
  [Request_DateTime] DATETIME,
  [Status] INT,
  [Last_Status_Info] TEXT,
  [Delivery_File] LONGBLOB,
  [Delivery_DateTime] DATETIME,
  [Process_Time] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [process_status] ON *database*.[process] ([Status]);
CREATE TABLE *database*.[reports] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Title] VARCHAR(250),
  [Title_Short] VARCHAR(100),
  [Version] VARCHAR(50),
  [Form] VARCHAR(100),
  [Alias] VARCHAR(100),
  [Type] VARCHAR(20),
  [Template] LONGBLOB,
  [Template_File_Name] VARCHAR(250),
  [FastDropdownReport] INT DEFAULT 0,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[reports_config] (
  [Id] VARCHAR(10) NOT NULL,
  [Id_Report] VARCHAR(10),
  [Item] VARCHAR(10),
  [Type] VARCHAR(10),
  [Title] VARCHAR(250),
  [SQL_Text] LONGTEXT,
  [Master_Fields] VARCHAR(250),
  [Detail_Fields] VARCHAR(250),
  [Master_Dataset] INT DEFAULT 0,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[reports_vars] (
  [Id] VARCHAR(10) NOT NULL,
  [Report_Id] VARCHAR(10),
  [VarName] VARCHAR(50),
  [Description] VARCHAR(250),
  [Default_Value] VARCHAR(250),
  [Input_Mask] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[attachments] (
  [Id] VARCHAR(10) NOT NULL,
  [Link_Id] VARCHAR(10),
  [Link_Source] VARCHAR(50),
  [File] LONGBLOB,
  [File_Name] VARCHAR(250),
  [File_Size] INT,
  [File_Version] VARCHAR(50),
  [File_DateTime] DATETIME,
  [File_Type] VARCHAR(10),
  [Description] TEXT,
  [Company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [attachments_link] ON *database*.[attachments] ([Link_Id]);
CREATE TABLE *database*.[comments] (
  [Id] VARCHAR(10) NOT NULL,
  [Link_Id] VARCHAR(10),
  [Company] VARCHAR(10),
  [User_Id] VARCHAR(10),
  [DateTime] DATETIME,
  [Comment] TEXT,
  [Comment_Type] VARCHAR(20),
  [Approve_Number] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [comments_link] ON *database*.[comments] ([Link_Id]);
CREATE TABLE *database*.[log_updates] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [User_Id] VARCHAR(10),
  [Form] VARCHAR(100),
  [Record] VARCHAR(10),
  [Field_Name] VARCHAR(100),
  [Old_Value] LONGTEXT,
  [New_Value] LONGTEXT,
  [DateTime] DATETIME,
  [Action_Type] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [log_updates_record] ON *database*.[log_updates] ([Record]);
CREATE TABLE *database*.[group_codes] (
  [Id] VARCHAR(10) NOT NULL,
  [Code] VARCHAR(10),
  [Item] VARCHAR(120),
  [Company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[gl_auxiliaries] (
  [Id] VARCHAR(10) NOT NULL,
  [Auxiliary] VARCHAR(120),
  [Description] VARCHAR(250),
  [Type] VARCHAR(5),
  [Company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[Import_data_files] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Form] VARCHAR(100),
  [Description] VARCHAR(250),
  [File] LONGBLOB,
  [File_Name] VARCHAR(250),
  [Upload_DateTime] DATETIME,
  [Sheet1] VARCHAR(100),
  [Sheet2] VARCHAR(100),
  [Auto_Assign_Id] INT,
  [Long_Parameters_0] LONGTEXT,
  [Status] INT,
  [Last_Status_Info] TEXT,
  [Import_Log] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE TABLE *database*.[files_inbox] (
  [Id] VARCHAR(10) NOT NULL,
  [Source] VARCHAR(100),
  [Action] VARCHAR(100),
  [File_Name] VARCHAR(250),
  [File_Layout] VARCHAR(50),
  [Upload_DateTime] DATETIME,
  [Process_DateTime] DATETIME,
  [Retries] INT,
  [Status] INT,
  [Last_Status] TEXT,
  [File_Text] LONGTEXT,
  [Company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
