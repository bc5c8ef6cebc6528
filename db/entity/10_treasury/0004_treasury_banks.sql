-- Treasury: the company's own bank accounts. The kinds of treasury and bank
-- movements; bank transactions (deposits, withdrawals and transfers between
-- our accounts) and their account lines, which the process server numbers
-- and balances per account; each account's monthly movements as the bank
-- reports them; bank statement lines and the documents they clear; payment
-- requests over received CFDI; payment batches of the wizard; the bank
-- accounts of customers and suppliers. Amounts DECIMAL(18,4).
CREATE TABLE *database*.[treasury_transaction_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [Type] VARCHAR(20),
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_transaction_types_company] ON *database*.[treasury_transaction_types] ([Company]);
CREATE TABLE *database*.[bank_transaction_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Treasury_Transaction_Type_Id] VARCHAR(10),
  [Origin_Account] VARCHAR(10),
  [Destination_Account] VARCHAR(10),
  [Total_Amount] DECIMAL(18,4),
  [Reference] VARCHAR(80),
  [Notes] TEXT,
  [Status] INT,
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [bank_transaction_master_number] ON *database*.[bank_transaction_master] ([Company], [Number]);
CREATE INDEX [bank_transaction_master_status] ON *database*.[bank_transaction_master] ([Status]);
-- One line per account a transaction touches; Line, DateTime, the balances
-- and Status come from the process server.
CREATE TABLE *database*.[bank_transaction_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Bank_Transaction_Id] VARCHAR(10),
  [Bank_account_id] VARCHAR(10),
  [Treasury_Transaction_Type_Id] VARCHAR(10),
  [Reference] VARCHAR(10),
  [Deposit] DECIMAL(18,4),
  [Withdrawal] DECIMAL(18,4),
  [Line] INT,
  [DateTime] DATETIME,
  [Beginning_Balance] DECIMAL(18,4),
  [Ending_Balance] DECIMAL(18,4),
  [Reconciliation] INT,
  [Status] INT,
  [Record_Cancelled] INT,
  [xx_cierre_de_caja_id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [bank_transaction_detail_header] ON *database*.[bank_transaction_detail] ([Bank_Transaction_Id]);
CREATE INDEX [bank_transaction_detail_account_line] ON *database*.[bank_transaction_detail] ([Bank_account_id], [Line]);
CREATE TABLE *database*.[treasury_bank_transactions] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Bank_Id] VARCHAR(10),
  [Bank_Date] DATETIME,
  [Transaction_DateTime] DATETIME,
  [Transaction] VARCHAR(40),
  [Description] VARCHAR(500),
  [Deposit] DECIMAL(18,4),
  [Withdrawal] DECIMAL(18,4),
  [Balance] DECIMAL(18,4),
  [Type_Id] VARCHAR(10),
  [Source_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_bank_transactions_account_date] ON *database*.[treasury_bank_transactions] ([Bank_Id], [Bank_Date]);
CREATE TABLE *database*.[treasury_bank_statement] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Bank_Account_Id] VARCHAR(10),
  [DateTime] DATETIME,
  [Ln] INT,
  [Description] VARCHAR(500),
  [Document] VARCHAR(40),
  [Deposit] DECIMAL(18,4),
  [Withdrawal] DECIMAL(18,4),
  [Unique_Id] VARCHAR(60),
  [Balance] DECIMAL(18,4),
  [Clearing] VARCHAR(3),
  [Type_Doc] VARCHAR(6),
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_bank_statement_account] ON *database*.[treasury_bank_statement] ([Bank_Account_Id], [DateTime]);
CREATE TABLE *database*.[treasury_bank_statement_link] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Treasury_Bank_Statement_Id] VARCHAR(10),
  [purchases_sales_id] VARCHAR(10),
  [Clearing_Amount] DECIMAL(18,4),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_bank_statement_link_line] ON *database*.[treasury_bank_statement_link] ([Treasury_Bank_Statement_Id]);
CREATE INDEX [treasury_bank_statement_link_document] ON *database*.[treasury_bank_statement_link] ([purchases_sales_id]);
CREATE TABLE *database*.[treasury_payment_request] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Status] INT,
  [PO] VARCHAR(80),
  [UUID] VARCHAR(40),
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_payment_request_company] ON *database*.[treasury_payment_request] ([Company], [Number]);
CREATE TABLE *database*.[treasury_wizard_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Status] INT,
  [Description] VARCHAR(240),
  [Our_Reference] VARCHAR(40),
  [Treasury_Type] VARCHAR(2),
  [Treasury_Check_Number] VARCHAR(20),
  [Treasury_Source_Bank_Id] VARCHAR(10),
  [Treasury_Source_Our_Account_Id] VARCHAR(10),
  [Treasury_Source_Bank_Account] VARCHAR(50),
  [Treasury_Date] DATE,
  [Treasury_Amount] DECIMAL(18,4),
  [Treasury_Beneficiary_Tax_Id] VARCHAR(15),
  [Treasury_Beneficiary] VARCHAR(120),
  [Treasury_Beneficiary_Bank_Account] VARCHAR(50),
  [Trasury_Beneficiary_Bank_Id] VARCHAR(10),
  [Approve_User_Id] VARCHAR(10),
  [Approve_DateTime] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_wizard_master_company] ON *database*.[treasury_wizard_master] ([Company], [Number]);
CREATE INDEX [purchases_sales_master_treasury_wizard] ON *database*.[purchases_sales_master] ([Treasury_Wizard_Id]);
CREATE TABLE *database*.[treasury_contacts_accounts] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Contact_Id] VARCHAR(10),
  [Description] VARCHAR(80),
  [Bank_Id] VARCHAR(10),
  [Account_Number] VARCHAR(50),
  [Currency_Id] VARCHAR(10),
  [Tags] VARCHAR(500),
  PRIMARY KEY ([Id])
);
CREATE INDEX [treasury_contacts_accounts_contact] ON *database*.[treasury_contacts_accounts] ([Contact_Id]);
-- The counters of bank transactions, payment requests and payment batches.
ALTER TABLE *database*.[next_numbers] ADD [Bank_Transactions] INT;
ALTER TABLE *database*.[next_numbers] ADD [Treasury_Payment_Request] INT;
ALTER TABLE *database*.[next_numbers] ADD [Treasury_Wizard] INT;
