-- Master data, inventory and fixed assets: the company database's tables of
-- the catalogues (partners, people, items, accounts, currencies, taxes, ...),
-- projects and activities, the CRM tables, inventory and fixed assets.
-- Every table is keyed by Id and carries Company; the indexes serve the
-- lists (Company), the probes of the delete guards, the lookups and joins.
-- Sectors of the company's business units.
CREATE TABLE *database*.[sectors] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sectors_company] ON *database*.[sectors] ([Company]);
-- Invoice series: the next folio of each.
CREATE TABLE *database*.[series] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Serie] VARCHAR(10),
  [Next_Number] INT,
  [Invoice_Summary_Details] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [series_company] ON *database*.[series] ([Company]);
-- Kinds of activities; listed for every company.
CREATE TABLE *database*.[activities_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [activities_types_company] ON *database*.[activities_types] ([Company]);
-- Tags that items, activities and opportunities link to; listed for every company.
CREATE TABLE *database*.[tags] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [tags_company] ON *database*.[tags] ([Company]);
-- The company's warehouses.
CREATE TABLE *database*.[warehouses] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [warehouses_company] ON *database*.[warehouses] ([Company]);
-- Banks (ledger auxiliaries of type 3) with the settings of their files.
CREATE TABLE *database*.[banks] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Bank] VARCHAR(10),
  [Description_Short] VARCHAR(30),
  [Description] VARCHAR(80),
  [Config_File] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [banks_company] ON *database*.[banks] ([Company]);
-- Ledgers of the journal entries.
CREATE TABLE *database*.[gl_ledgers] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Ledger] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_ledgers_company] ON *database*.[gl_ledgers] ([Company]);
-- The company's own grouping codes.
CREATE TABLE *database*.[gl_accounts_grouper] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(250),
  [Grouper] VARCHAR(20),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_accounts_grouper_company] ON *database*.[gl_accounts_grouper] ([Company]);
-- The company's currencies; SAT_Moneda_Id is the SAT code (the global row's Id).
CREATE TABLE *database*.[currencies] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(3),
  [Description] VARCHAR(60),
  [Local_Currency] INT,
  [SAT_Moneda_Id] VARCHAR(5),
  [GL_Account_Receivable_Customer_Id] VARCHAR(10),
  [GL_Account_Receivable_Debtor_Id] VARCHAR(10),
  [GL_Account_Payable_Supplier_Id] VARCHAR(10),
  [GL_Account_Payable_Creditor_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [currencies_company] ON *database*.[currencies] ([Company]);
-- Taxes (ledger auxiliaries of type 6) with their accounts and SAT keys.
CREATE TABLE *database*.[taxes] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(40),
  [Percentage] DOUBLE,
  [Tax_Type] VARCHAR(10),
  [Tax_Receivable_Id] VARCHAR(10),
  [Tax_Receivable_True_Id] VARCHAR(10),
  [Tax_Payable_Id] VARCHAR(10),
  [Tax_Payable_True_Id] VARCHAR(10),
  [SAT_Impuesto_Id] VARCHAR(10),
  [SAT_TipoFactor] VARCHAR(10),
  [SAT_TasaOCuota_ValorMaximo] DOUBLE,
  [Enabled_Process] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [taxes_company] ON *database*.[taxes] ([Company]);
-- Units of measure with their SAT unit key.
CREATE TABLE *database*.[measurements] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_ClaveUnidad_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [measurements_company] ON *database*.[measurements] ([Company]);
-- Products and services (ledger auxiliaries of type 1).
CREATE TABLE *database*.[items] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Item_Number] VARCHAR(20),
  [Description] VARCHAR(80),
  [Description_Detailed] VARCHAR(400),
  [Notes] TEXT,
  [InActive] INT,
  [Currency_Id] VARCHAR(10),
  [Price_Level_A] DOUBLE,
  [Price_Level_B] DOUBLE,
  [Price_Level_C] DOUBLE,
  [Price_Level_D] DOUBLE,
  [Price_Level_E] DOUBLE,
  [Tax_Sales1_Id] VARCHAR(10),
  [Tax_Sales2_Id] VARCHAR(10),
  [Tax_Retention1_Id] VARCHAR(10),
  [Tax_Retention2_Id] VARCHAR(10),
  [Standard_Cost] DOUBLE,
  [Last_Cost] DOUBLE,
  [Average_Cost] DOUBLE,
  [Item_Sales] INT,
  [Item_Purchases] INT,
  [Express] INT,
  [Item_Expenses] INT,
  [GL_Account_Sales] VARCHAR(10),
  [GL_Account_Sales_Credit] VARCHAR(10),
  [GL_Account_Purchases] VARCHAR(10),
  [GL_Account_Purchases_Credit] VARCHAR(10),
  [GL_Account_Cost_Sales] VARCHAR(10),
  [GL_Account_Inventory] VARCHAR(10),
  [GL_Account_Inventory_PO] VARCHAR(10),
  [GL_Account_Inventory_PR] VARCHAR(10),
  [GL_Exception] INT,
  [SAT_ClaveProdServ_Id] VARCHAR(10),
  [Measurement_Id] VARCHAR(10),
  [Inventory_Type] INT,
  [Inventory_Kardex_Type] INT,
  [Inventory_Control] VARCHAR(6),
  [PO_Warehouse] VARCHAR(10),
  [PR_WareHouse] VARCHAR(10),
  [Picture1] LONGBLOB,
  [Picture2] LONGBLOB,
  [Picture3] LONGBLOB,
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [items_company] ON *database*.[items] ([Company]);
CREATE INDEX [items_item_number] ON *database*.[items] ([Item_Number]);
-- The codes under which partners know the company's items.
CREATE TABLE *database*.[items_code_alias] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Item_Id] VARCHAR(10),
  [Contact_Legal_Entity_Id] VARCHAR(10),
  [Alias_Number] VARCHAR(60),
  [Alias_Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [items_code_alias_company] ON *database*.[items_code_alias] ([Company]);
CREATE INDEX [items_code_alias_item_id] ON *database*.[items_code_alias] ([Item_Id]);
CREATE INDEX [items_code_alias_partner] ON *database*.[items_code_alias] ([Contact_Legal_Entity_Id]);
-- Links of an item to people, partners or tags (Link_Source Person, Entity, Tag).
CREATE TABLE *database*.[items_links] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Link_Id] VARCHAR(10),
  [Link_Source] VARCHAR(10),
  [Item_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [items_links_company] ON *database*.[items_links] ([Company]);
CREATE INDEX [items_links_owner] ON *database*.[items_links] ([Item_Id], [Link_Id]);
-- Rates of project work and the item they are invoiced with.
CREATE TABLE *database*.[projects_rates] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [Rate] DOUBLE,
  [Invoice_Item_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [projects_rates_company] ON *database*.[projects_rates] ([Company]);
-- Statuses of projects.
CREATE TABLE *database*.[projects_status] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [projects_status_company] ON *database*.[projects_status] ([Company]);
-- Projects (ledger auxiliaries of type 5).
CREATE TABLE *database*.[projects] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(80),
  [Notes] LONGTEXT,
  [Start] DATETIME,
  [End] DATETIME,
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Our_Contact_Legal_Entity_Id] VARCHAR(10),
  [Business_Unit_Id] VARCHAR(10),
  [Status_Project] VARCHAR(10),
  [InActive] INT,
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [projects_company] ON *database*.[projects] ([Company]);
CREATE INDEX [projects_partner] ON *database*.[projects] ([Customer_Supplier_Contact_Legal_Entity_Id]);
-- Tasks of a project; activities are recorded against them.
CREATE TABLE *database*.[projects_tasks] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Project_Id] VARCHAR(10),
  [Description] VARCHAR(80),
  [Start] DATETIME,
  [End] DATETIME,
  [Notes] TEXT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [projects_tasks_company] ON *database*.[projects_tasks] ([Company]);
CREATE INDEX [projects_tasks_project_id] ON *database*.[projects_tasks] ([Project_Id]);
-- Activities: time recorded against project tasks, approved and invoiced.
CREATE TABLE *database*.[activities_history] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Subject] VARCHAR(120),
  [Start] DATETIME,
  [End] DATETIME,
  [Notes] TEXT,
  [Activity_Type_Id] VARCHAR(10),
  [Contact_Legal_Entity_Id] VARCHAR(10),
  [User_Id] VARCHAR(10),
  [Hours] DOUBLE,
  [Hours_Invoice] DOUBLE,
  [Rate_Id] VARCHAR(10),
  [Project_Task_Id] VARCHAR(10),
  [Status] INT,
  [Source_Module] VARCHAR(30),
  [Source_Id] VARCHAR(10),
  [Sales_Order_Id] VARCHAR(10),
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [activities_history_company] ON *database*.[activities_history] ([Company]);
CREATE INDEX [activities_history_project_task_id] ON *database*.[activities_history] ([Project_Task_Id]);
CREATE INDEX [activities_history_partner] ON *database*.[activities_history] ([Contact_Legal_Entity_Id]);
CREATE INDEX [activities_history_user_id] ON *database*.[activities_history] ([User_Id]);
-- Links of an activity to people, partners or tags.
CREATE TABLE *database*.[activities_history_links] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Link_Id] VARCHAR(10),
  [Link_Source] VARCHAR(10),
  [Activities_History_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [activities_history_links_company] ON *database*.[activities_history_links] ([Company]);
CREATE INDEX [activities_history_links_owner] ON *database*.[activities_history_links] ([Activities_History_Id], [Link_Id]);
-- Business partners (ledger auxiliaries of type 2): customers, suppliers, employees ...
CREATE TABLE *database*.[contacts_legal_entities] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Contact_Type] INT,
  [Name] VARCHAR(120),
  [Trade_Name] VARCHAR(120),
  [First_Names] VARCHAR(60),
  [Last_Name] VARCHAR(60),
  [Maternal_Last_Name] VARCHAR(60),
  [Title] VARCHAR(120),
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
  [Phone_Mobile] VARCHAR(20),
  [Phone_Other] VARCHAR(20),
  [email] VARCHAR(200),
  [email_payments] VARCHAR(200),
  [eMailPayments] VARCHAR(10),
  [Notes] TEXT,
  [InActive] INT,
  [Tax_Id] VARCHAR(15),
  [Curp] VARCHAR(18),
  [Currency] VARCHAR(10),
  [Payment_Form] VARCHAR(80),
  [Payment_Method] VARCHAR(80),
  [Payment_Conditions] VARCHAR(80),
  [Payment_Account_Number] VARCHAR(80),
  [SAT_FormaPago_Id] VARCHAR(10),
  [SAT_MetodoPago_Id] VARCHAR(10),
  [SAT_UsoCFDI_Id] VARCHAR(10),
  [SAT_Pais_Id] VARCHAR(10),
  [SAT_RegimenFiscal_Id] VARCHAR(10),
  [SAT_NumRegIdTrib] VARCHAR(40),
  [SAT_Extra_Tipo_Actividad_Id] VARCHAR(10),
  [Treasury_Beneficiary] VARCHAR(120),
  [Treasury_Beneficiary_Bank_Id] VARCHAR(10),
  [Treasury_Beneficiary_Bank_Account] VARCHAR(50),
  [Role_Prospectus] INT,
  [Role_Salesperson] INT,
  [Role_Buyer] INT,
  [Role_Employee] INT,
  [Role_Projects] INT,
  [Role_Expenses] INT,
  [Role_intercompany_relationship] INT,
  [Role_Customer_Debtor] INT,
  [Role_Supplier_Creditor] INT,
  [Local_Foreigner] INT,
  [Credit_Discount] DOUBLE,
  [Credit_Discount_Days] INT,
  [Credit_Net_Days] INT,
  [Credit_Limit] DOUBLE,
  [Credit_Revision_Date] DATE,
  [Credit_Revision_User] VARCHAR(10),
  [Sales_Price_Level] VARCHAR(1),
  [GL_Exception] INT,
  [GL_Account_Sales] VARCHAR(10),
  [GL_Account_Sales_Credit] VARCHAR(10),
  [GL_Account_Purchases] VARCHAR(10),
  [GL_Account_Purchases_Credit] VARCHAR(10),
  [GL_Account_Receivable] VARCHAR(10),
  [GL_Account_Payable] VARCHAR(10),
  [GL_CFDI_Default_Account_Purchases] VARCHAR(10),
  [GL_CFDI_Default_Account_Purchases_Credit] VARCHAR(10),
  [Item_CFDI_Default_Id] VARCHAR(10),
  [Our_Salesperson] VARCHAR(10),
  [Our_Collector] VARCHAR(10),
  [Our_Buyer] VARCHAR(10),
  [Our_Payer] VARCHAR(10),
  [Login_User_Id] VARCHAR(10),
  [Project_Rate_Id] VARCHAR(10),
  [Treasury_Collects_InAdvance_Balance] DOUBLE,
  [Treasury_Payments_InAdvance_Balance] DOUBLE,
  [Picture1] LONGBLOB,
  [Picture2] LONGBLOB,
  [Picture3] LONGBLOB,
  [Payroll_Employee] VARCHAR(15),
  [Payroll_Social_Security] VARCHAR(20),
  [Payroll_Contract_Start] DATE,
  [Payroll_Date_Start] DATETIME,
  [Payroll_Date_End] DATETIME,
  [Payroll_Status] INT,
  [Payroll_Unionized] INT,
  [Payroll_Tax_Regime] VARCHAR(10),
  [Payroll_Period] VARCHAR(10),
  [Payroll_Job_Title] VARCHAR(10),
  [Payroll_Contract_Type] VARCHAR(10),
  [Payroll_Working_Time] VARCHAR(10),
  [Payroll_Department] VARCHAR(10),
  [Payroll_preset] VARCHAR(10),
  [Payroll_Benefit_Type] VARCHAR(10),
  [Payroll_Wage] DOUBLE,
  [Payroll_Integrated_Daily_Wage] DOUBLE,
  [Payroll_Base_Wage] DOUBLE,
  [Payroll_Date_Change_Wage] DATETIME,
  [Payroll_Employee_BirthDate] DATE,
  [Payroll_Employee_PlaceOfBirth_Id] VARCHAR(10),
  [Payroll_Workplace_State_Id] VARCHAR(10),
  [Payroll_Employee_MaritalStatus] VARCHAR(20),
  [Payroll_Employee_Gender] VARCHAR(20),
  [Payroll_IMSS_Tipo_Trabajador] INT,
  [Payroll_IMSS_Tipo_Salario] INT,
  [Payroll_IMSS_Semana_Jornada_Reducida] INT,
  [Payroll_IMSS_UMF] VARCHAR(3),
  [Payroll_IMSS_Guia] VARCHAR(5),
  [Payroll_IMSS_Causa_Baja] INT,
  [User_Field1] VARCHAR(500),
  [User_Field2] VARCHAR(500),
  [User_Field3] VARCHAR(80),
  [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80),
  [User_Field6] VARCHAR(80),
  [User_Field7] VARCHAR(80),
  [User_Field8] VARCHAR(80),
  [User_Field9] VARCHAR(80),
  [User_Field10] VARCHAR(80),
  [User_Date1] DATETIME,
  [User_Date2] DATETIME,
  [User_Date3] DATETIME,
  [User_Date4] DATETIME,
  [User_Date5] DATETIME,
  [User_Date6] DATETIME,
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [contacts_legal_entities_company] ON *database*.[contacts_legal_entities] ([Company]);
CREATE INDEX [contacts_legal_entities_code] ON *database*.[contacts_legal_entities] ([Code]);
CREATE INDEX [contacts_legal_entities_tax_id] ON *database*.[contacts_legal_entities] ([Tax_Id]);
CREATE INDEX [contacts_legal_entities_login] ON *database*.[contacts_legal_entities] ([Login_User_Id]);
-- Contact persons of the company.
CREATE TABLE *database*.[contacts_people] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [First_Names] VARCHAR(25),
  [Last_Name] VARCHAR(25),
  [Maternal_Last_Name] VARCHAR(25),
  [Title] VARCHAR(40),
  [Street] VARCHAR(120),
  [External_Number] VARCHAR(15),
  [Internal_Number] VARCHAR(15),
  [District] VARCHAR(60),
  [Place] VARCHAR(60),
  [Reference] VARCHAR(60),
  [Town] VARCHAR(60),
  [State] VARCHAR(25),
  [Country] VARCHAR(25),
  [Zip_Code] VARCHAR(15),
  [Phone1] VARCHAR(20),
  [Phone2] VARCHAR(20),
  [Phone_Mobile] VARCHAR(20),
  [Phone_Other] VARCHAR(20),
  [email] VARCHAR(40),
  [email2] VARCHAR(40),
  [Notes] TEXT,
  [User_Field1] VARCHAR(40),
  [User_Field2] VARCHAR(40),
  [User_Field3] VARCHAR(40),
  [User_Field4] VARCHAR(40),
  [User_Field5] VARCHAR(40),
  [User_Field6] VARCHAR(40),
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
  [Internal_Type] VARCHAR(5),
  [CURP] VARCHAR(18),
  [Tax_Id] VARCHAR(15),
  [Payroll_Employee] VARCHAR(15),
  [Payroll_Social_Security] VARCHAR(20),
  [Payroll_Contract_Start] DATE,
  [Payroll_Tax_Regime] VARCHAR(10),
  [Payroll_Period] VARCHAR(10),
  [Payroll_Job_Title] VARCHAR(10),
  [Payroll_Contract_Type] VARCHAR(10),
  [Payroll_Working_Time] VARCHAR(10),
  [Payroll_Department] VARCHAR(10),
  [Payroll_Bank] VARCHAR(10),
  [Payroll_Bank_Account] VARCHAR(50),
  [Payroll_Wage] DOUBLE,
  [Payroll_Integrated_Daily_Wage] DOUBLE,
  [Payroll_Base_Wage] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [contacts_people_company] ON *database*.[contacts_people] ([Company]);
-- Which contact persons belong to which business partners.
CREATE TABLE *database*.[contacts_link_legal_entities_people] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [People_Id] VARCHAR(10),
  [Legal_Entity_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [contacts_link_legal_entities_people_company] ON *database*.[contacts_link_legal_entities_people] ([Company]);
CREATE INDEX [contacts_link_people_person] ON *database*.[contacts_link_legal_entities_people] ([People_Id]);
CREATE INDEX [contacts_link_people_entity] ON *database*.[contacts_link_legal_entities_people] ([Legal_Entity_Id]);
-- The chart of accounts; Account is unique within the company.
CREATE TABLE *database*.[gl_accounts] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Account] VARCHAR(15),
  [Description] VARCHAR(80),
  [Parent_Account_Id] VARCHAR(10),
  [Level] INT,
  [Currency] VARCHAR(10),
  [Creditor] TINYINT,
  [Balance] INT,
  [Summary] TINYINT,
  [Account_Type] INT,
  [InActive_Record] INT,
  [Fast_View_Visible] INT,
  [Auxiliaries_Manage] TINYINT,
  [Grouper_Type] INT,
  [Grouper_Id] VARCHAR(10),
  [Structure] VARCHAR(10),
  [Notes] VARCHAR(50),
  [Auxiliaries_Print] TINYINT,
  [Collect_Payment] TINYINT,
  [Retentions] TINYINT,
  [Auxiliary_Type] CHAR(3),
  [Retentions_Type] VARCHAR(8),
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
  [Last_Edit_User] VARCHAR(10),
  [Last_Edit_Date] DATE,
  [Last_Edit_Time] TIME,
  [Flag_1] TINYINT,
  [Flag_2] TINYINT,
  [Flag_3] TINYINT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_accounts_company_account] ON *database*.[gl_accounts] ([Company], [Account]);
CREATE INDEX [gl_accounts_parent_account_id] ON *database*.[gl_accounts] ([Parent_Account_Id]);
-- Grouping codes of single auxiliaries of an account.
CREATE TABLE *database*.[gl_accounts_grouper_exception] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Account_Id] VARCHAR(10),
  [Auxiliary_Id] VARCHAR(10),
  [Grouper_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_accounts_grouper_exception_company] ON *database*.[gl_accounts_grouper_exception] ([Company]);
CREATE INDEX [gl_accounts_grouper_exception_account] ON *database*.[gl_accounts_grouper_exception] ([Account_Id], [Auxiliary_Id]);
-- The company's own bank accounts.
CREATE TABLE *database*.[treasury_our_account] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [Bank_Id] VARCHAR(10),
  [Account_Number] VARCHAR(50),
  [Currency_Id] VARCHAR(10),
  [GL_Account_Id] VARCHAR(10),
  [Virtual_account] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_our_account_company] ON *database*.[treasury_our_account] ([Company]);
-- Sales opportunities with their forecast and stage.
CREATE TABLE *database*.[sales_opportunities] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [Notes] LONGTEXT,
  [Products_Services] LONGTEXT,
  [Action_Plan] LONGTEXT,
  [Competitors] LONGTEXT,
  [Stage] VARCHAR(10),
  [Forcast_Units] DOUBLE,
  [Forcast_Amount] DOUBLE,
  [Forcast_Close_Date] DATE,
  [Real_Units] DOUBLE,
  [Real_Amount] DOUBLE,
  [Real_Close_Date] DATE,
  [Private] INT,
  [User] VARCHAR(10),
  [Contact] VARCHAR(10),
  [Link_To_Company] VARCHAR(10),
  [User_Field1] VARCHAR(80),
  [User_Field2] VARCHAR(80),
  [User_Field3] VARCHAR(80),
  [User_Field4] VARCHAR(80),
  [User_Field5] VARCHAR(80),
  [User_Field6] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sales_opportunities_company] ON *database*.[sales_opportunities] ([Company]);
-- Links of an opportunity to people, partners or tags.
CREATE TABLE *database*.[sales_opportunities_links] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Sales_Opportunities_Id] VARCHAR(10),
  [Link_Id] VARCHAR(10),
  [Link_Source] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sales_opportunities_links_company] ON *database*.[sales_opportunities_links] ([Company]);
CREATE INDEX [sales_opportunities_links_owner] ON *database*.[sales_opportunities_links] ([Sales_Opportunities_Id], [Link_Id]);
-- E-mail messages sent from the system.
CREATE TABLE *database*.[email_messages] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [From_Name] VARCHAR(60),
  [From_email] VARCHAR(60),
  [To_email] VARCHAR(200),
  [To_cc] VARCHAR(200),
  [To_Bcc] VARCHAR(200),
  [Subject] VARCHAR(120),
  [Body] LONGTEXT,
  [Status] DOUBLE,
  [Folder] VARCHAR(10),
  [DateTime] DATETIME,
  [User_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [email_messages_company_folder] ON *database*.[email_messages] ([Company], [Folder]);
-- The contact persons a message concerns.
CREATE TABLE *database*.[email_messages_link_people] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [eMail_Id] VARCHAR(10),
  [People_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [email_messages_link_people_company] ON *database*.[email_messages_link_people] ([Company]);
CREATE INDEX [email_messages_link_people_message] ON *database*.[email_messages_link_people] ([eMail_Id], [People_Id]);
-- Priorities of activities.
CREATE TABLE *database*.[activities_priorities] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [activities_priorities_company] ON *database*.[activities_priorities] ([Company]);
-- Stages of sales opportunities.
CREATE TABLE *database*.[sales_stages] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [sales_stages_company] ON *database*.[sales_stages] ([Company]);
-- Cost centres (ledger auxiliaries of type 7) with their budget.
CREATE TABLE *database*.[cost_centers] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(80),
  [Notes] LONGTEXT,
  [Budget] DOUBLE,
  [Budget_Orders] DOUBLE,
  [Project_Id] VARCHAR(10),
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
  [InActive] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [cost_centers_company] ON *database*.[cost_centers] ([Company]);
CREATE INDEX [cost_centers_project_id] ON *database*.[cost_centers] ([Project_Id]);
-- Inventory batches (lots) with their customs document.
CREATE TABLE *database*.[inventory_batches] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(20),
  [Description] VARCHAR(100),
  [SAT_Pedimento] VARCHAR(20),
  [Status] INT,
  [User_Field1] VARCHAR(10),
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_batches_company] ON *database*.[inventory_batches] ([Company]);
-- Stock by identification (serials, customs data); written outside the front end.
CREATE TABLE *database*.[inventory_stock] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Item_Id] VARCHAR(10),
  [Warehouse_Id] VARCHAR(10),
  [Identification] VARCHAR(80),
  [Customs] VARCHAR(50),
  [Customs_Declaration] VARCHAR(50),
  [Customs_Declaration_Date] DATE,
  [Ending_Inventory] DOUBLE,
  [Reserved_Quantity] DOUBLE,
  [Record_Cancelled] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_stock_company] ON *database*.[inventory_stock] ([Company]);
CREATE INDEX [inventory_stock_item_id] ON *database*.[inventory_stock] ([Item_Id]);
-- Exchange rates of a currency by date; one row per company, currency and date.
CREATE TABLE *database*.[currencies_exchanges] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Currency] VARCHAR(10),
  [Date] DATE,
  [Exchange] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [currencies_exchanges_company_currency_date] ON *database*.[currencies_exchanges] ([Company], [Currency], [Date]);
-- Kinds of relations between documents; listed for every company.
CREATE TABLE *database*.[documents_relations_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [documents_relations_types_company] ON *database*.[documents_relations_types] ([Company]);
-- Fixed assets with their accounting and tax depreciation settings.
CREATE TABLE *database*.[fixed_assets_items] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Item_Number] VARCHAR(20),
  [Description] VARCHAR(80),
  [Description_Detailed] VARCHAR(400),
  [Serial_Number] VARCHAR(40),
  [Notes] TEXT,
  [Adquisition_Date] DATE,
  [Adquisition_Cost] DOUBLE,
  [Customs_Declaration] VARCHAR(50),
  [fixed_asset_item_parent_id] VARCHAR(10),
  [GL_Account_Id] VARCHAR(10),
  [Depreciation_Amortization_Method_Accounting] VARCHAR(5),
  [Depreciation_Amortization_Method_Tax] VARCHAR(5),
  [Depreciation_Amortization_Value_Accounting] DOUBLE,
  [Depreciation_Amortization_Value_Tax] DOUBLE,
  [Depreciation_Amortization_Period_Accounting] INT,
  [Depreciation_Amortization_Period_Tax] INT,
  [Depreciation_Amortization_Period_Start_Date_Accounting] DATE,
  [Depreciation_Amortization_Period_Start_Date_Tax] DATE,
  [Depreciation_Amortization_Period_End_Date_Accounting] DATE,
  [Depreciation_Amortization_Period_End_Date_Tax] DATE,
  [Depreciation_Amortization_Period_Type_Accounting] VARCHAR(5),
  [Depreciation_Amortization_Period_Type_Tax] VARCHAR(5),
  [Depreciation_Amortization_Factor_Tax] DOUBLE,
  [Depreciation_Amortization_Residual_Value_Accounting] DOUBLE,
  [Depreciation_Amortization_Residual_Value_Tax] DOUBLE,
  [Depreciation_Amortization_Rate_Accounting] DOUBLE,
  [Depreciation_Amortization_Rate_Tax] DOUBLE,
  [Depreciation_Amortization_Units_Accounting] DOUBLE,
  [Depreciation_Amortization_Units_Tax] DOUBLE,
  [Depreciation_Amortization_Total_Accounting] DOUBLE,
  [Depreciation_Amortization_Total_Tax] DOUBLE,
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [fixed_assets_items_company] ON *database*.[fixed_assets_items] ([Company]);
CREATE INDEX [fixed_assets_items_parent] ON *database*.[fixed_assets_items] ([fixed_asset_item_parent_id]);
-- The lines of an asset's depreciation schedules (type method + A or T).
CREATE TABLE *database*.[fixed_assets_depreciation_amortization] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Fixed_Asset_Id] VARCHAR(10),
  [Depreciation_Amortization_Type] VARCHAR(5),
  [Line] INT,
  [Date] DATETIME,
  [Period] INT,
  [Units] DOUBLE,
  [Last_Book_Value] DOUBLE,
  [Period_Depreciation] DOUBLE,
  [Total_Depreciation] DOUBLE,
  [New_Book_Value] DOUBLE,
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [fixed_assets_depreciation_amortization_company] ON *database*.[fixed_assets_depreciation_amortization] ([Company]);
CREATE INDEX [fixed_assets_depreciation_asset_type] ON *database*.[fixed_assets_depreciation_amortization] ([Fixed_Asset_Id], [Depreciation_Amortization_Type]);
-- Inventory transactions (in, out, transfer), numbered per company.
CREATE TABLE *database*.[inventory_transactions] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Description] VARCHAR(80),
  [Source_Document] VARCHAR(15),
  [Notes] TEXT,
  [Status] INT,
  [Warehouse_Id] VARCHAR(10),
  [Warehouse_Id_Destination] VARCHAR(10),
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_transactions_company_number] ON *database*.[inventory_transactions] ([Company], [Number]);
-- The lines of an inventory transaction.
CREATE TABLE *database*.[inventory_transactions_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Inventory_Transaction_Id] VARCHAR(10),
  [Line] INT,
  [Item_Id] VARCHAR(10),
  [Action] VARCHAR(10),
  [Quantity] DOUBLE,
  [Unit_Cost_Price] DOUBLE,
  [Unit_Cost] DOUBLE,
  [Value] DOUBLE,
  [Warehouse_Id] VARCHAR(10),
  [Stock_Batch] VARCHAR(10),
  [Item_Serial] VARCHAR(30),
  [Identification] VARCHAR(80),
  [Customs] VARCHAR(50),
  [Customs_Declaration] VARCHAR(50),
  [Customs_Declaration_Date] DATE,
  [BaseItem_Currency_Id] VARCHAR(10),
  [BaseItem_Currency_Exchange] DOUBLE,
  [BaseItem_Unit_Cost_Price] DOUBLE,
  [Inventory_stock_id] VARCHAR(10),
  [Status] INT,
  [Detail_Notes] TEXT,
  [Detail_User_Field1] VARCHAR(80),
  [Detail_User_Field2] VARCHAR(80),
  [Detail_User_Field3] VARCHAR(80),
  [Detail_User_Field4] VARCHAR(80),
  [Detail_User_Field5] VARCHAR(80),
  [Detail_User_Field6] VARCHAR(80),
  [Detail_User_Group_Code1] VARCHAR(10),
  [Detail_User_Group_Code2] VARCHAR(10),
  [Detail_User_Group_Code3] VARCHAR(10),
  [Detail_User_Group_Code4] VARCHAR(10),
  [Detail_User_Group_Code5] VARCHAR(10),
  [Detail_User_Group_Code6] VARCHAR(10),
  [Detail_User_Date1] DATETIME,
  [Detail_User_Date2] DATETIME,
  [Detail_User_Date3] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_transactions_detail_company] ON *database*.[inventory_transactions_detail] ([Company]);
CREATE INDEX [inventory_transactions_detail_header] ON *database*.[inventory_transactions_detail] ([Inventory_Transaction_Id], [Line]);
CREATE INDEX [inventory_transactions_detail_item_id] ON *database*.[inventory_transactions_detail] ([Item_Id]);
CREATE INDEX [inventory_transactions_detail_stock_batch] ON *database*.[inventory_transactions_detail] ([Stock_Batch]);
-- Inventory balances by warehouse, item, batch and serial; written outside the front end.
CREATE TABLE *database*.[inventory_kardex] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Kardex_Unique_Code] VARCHAR(60),
  [Warehouse_Id] VARCHAR(10),
  [Item_Id] VARCHAR(10),
  [Stock_Batch] VARCHAR(10),
  [Item_Serial] VARCHAR(30),
  [Stock_OnHand] DOUBLE,
  [Stock_OnHandValue] DOUBLE,
  [Stock_OnHandAveragePrice] DOUBLE,
  [Stock_OnOrder] DOUBLE,
  [Stock_Committed] DOUBLE,
  [SAT_Pedimento] VARCHAR(20),
  [Status] INT,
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_kardex_company] ON *database*.[inventory_kardex] ([Company]);
CREATE INDEX [inventory_kardex_item_id_warehouse_id] ON *database*.[inventory_kardex] ([Item_Id], [Warehouse_Id]);
CREATE INDEX [inventory_kardex_kardex_unique_code] ON *database*.[inventory_kardex] ([Kardex_Unique_Code]);
CREATE INDEX [inventory_kardex_stock_batch] ON *database*.[inventory_kardex] ([Stock_Batch]);
-- The movements of an inventory balance; written outside the front end.
CREATE TABLE *database*.[inventory_kardex_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Inventory_Kardex_Id] VARCHAR(10),
  [Line] INT,
  [DateTime] DATETIME,
  [Source_Document] VARCHAR(10),
  [Source_Line] INT,
  [Type_Code] VARCHAR(10),
  [Quantity] DOUBLE,
  [Value] DOUBLE,
  [Stock_OnHand] DOUBLE,
  [Stock_OnHandValue] DOUBLE,
  [Stock_OnHandAveragePrice] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [inventory_kardex_detail_balance] ON *database*.[inventory_kardex_detail] ([Inventory_Kardex_Id], [Line]);
-- Kinds of agreements.
CREATE TABLE *database*.[agreements_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [agreements_types_company] ON *database*.[agreements_types] ([Company]);
-- Agreements (contracts) with partners.
CREATE TABLE *database*.[agreements] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(160),
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Contacts_People_Id] VARCHAR(10),
  [Our_Contact] VARCHAR(10),
  [Agreement] VARCHAR(10),
  [Agreement_Type_Id] VARCHAR(10),
  [Start] DATE,
  [End] DATE,
  [InActive] INT,
  [User_Field1] VARCHAR(40),
  [User_Field2] VARCHAR(40),
  [User_Field3] VARCHAR(40),
  [User_Field4] VARCHAR(40),
  [User_Field5] VARCHAR(40),
  [User_Field6] VARCHAR(40),
  [User_Field7] VARCHAR(40),
  [User_Field8] VARCHAR(40),
  [User_Field9] VARCHAR(40),
  [User_Field10] VARCHAR(40),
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
  PRIMARY KEY ([Id])
);
CREATE INDEX [agreements_company] ON *database*.[agreements] ([Company]);
CREATE INDEX [agreements_partner] ON *database*.[agreements] ([Customer_Supplier_Contact_Legal_Entity_Id]);
CREATE INDEX [agreements_agreement_type_id] ON *database*.[agreements] ([Agreement_Type_Id]);
-- Fuel-stimulus quotas by date; listed for every company.
CREATE TABLE *database*.[sat_estimulos_fiscales_cuotas] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Tipo] VARCHAR(10),
  [Fecha] DATE,
  [Porcentaje_Estimulo] DOUBLE,
  [Monto_Estimulo] DOUBLE,
  [Cuota_Disminuida] DOUBLE,
  PRIMARY KEY ([Id])
);
CREATE INDEX [sat_estimulos_fiscales_cuotas_company] ON *database*.[sat_estimulos_fiscales_cuotas] ([Company]);
CREATE INDEX [sat_estimulos_fiscales_cuotas_fecha] ON *database*.[sat_estimulos_fiscales_cuotas] ([Fecha]);
-- The counters of numbered documents: one row per company, a column per kind.
CREATE TABLE *database*.[next_numbers] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Inventory_Transactions] INT,
  PRIMARY KEY ([Id])
);
CREATE UNIQUE INDEX [next_numbers_company] ON *database*.[next_numbers] ([Company]);
-- Group codes are listed by kind, the ledger auxiliaries and the sector links by company.
CREATE INDEX [group_codes_company_code] ON *database*.[group_codes] ([Company], [Code]);
CREATE INDEX [gl_auxiliaries_company] ON *database*.[gl_auxiliaries] ([Company]);
CREATE INDEX [sectors_link_business_units_sector] ON *database*.[sectors_link_business_units] ([Sector_Id]);
CREATE INDEX [sectors_link_business_units_unit] ON *database*.[sectors_link_business_units] ([Business_Unit_Id]);
CREATE INDEX [business_units_company] ON *database*.[business_units] ([Company]);
