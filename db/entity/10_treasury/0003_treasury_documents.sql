-- Treasury: the collections and payments as their editor keeps them. The
-- rest of the headers' and lines' columns, with exact amounts
-- (DECIMAL(18,4)), six-decimal rates and the ten-decimal payment factor; the
-- first amounts change from DOUBLE here (SQLite keeps them as they are and
-- sums them exactly). The counters of collections and payments in
-- next_numbers, and the treasury columns of the sales and purchase
-- documents that the lines read (the documents' own amounts stay DOUBLE, as
-- that table keeps them). A column another subsystem's file adds as well
-- is added once, by whichever file runs first.
-- The headers.
ALTER TABLE *database*.[treasury_master] ADD [Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Currency_Exchange] DECIMAL(18,6);
ALTER TABLE *database*.[treasury_master] ADD [Source_Bank_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Check_Number] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Transfer_Check_Amount] DECIMAL(18,4);
ALTER TABLE *database*.[treasury_master] ADD [Notes] TEXT;
ALTER TABLE *database*.[treasury_master] ADD [User_Field1] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field2] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field3] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field4] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field5] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field6] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field7] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field8] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field9] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Field10] VARCHAR(80);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code1] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code2] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code3] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code4] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code5] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code6] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code7] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code8] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code9] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Group_Code10] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [User_Date1] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [User_Date2] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [User_Date3] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [User_Date4] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [User_Date5] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [User_Date6] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [Last_Status] VARCHAR(100);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Paid] INT;
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Type] VARCHAR(2);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Check_Number] VARCHAR(20);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Source_Bank_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Source_Bank_Account] VARCHAR(50);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Source_Our_Account_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Date] DATE;
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Amount_Credit_Notes] DECIMAL(18,4);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Amount_InAdvance] DECIMAL(18,4);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Beneficiary] VARCHAR(120);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Beneficiary_Tax_Id] VARCHAR(15);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Beneficiary_Bank_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_Beneficiary_Bank_Account] VARCHAR(50);
ALTER TABLE *database*.[treasury_master] ADD [Approve_User_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Approve_DateTime] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [Cancel_User_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] ADD [Cancel_DateTime] DATETIME;
ALTER TABLE *database*.[treasury_master] ADD [Treasury_InAdvance] INT;
ALTER TABLE *database*.[treasury_master] ADD [Treasury_InAdvance_Amount_Payment] DECIMAL(18,4);
ALTER TABLE *database*.[treasury_master] ADD [Treasury_GL_Account_Receivable_Payable_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_master] MODIFY [Treasury_Amount] DECIMAL(18,4);
CREATE INDEX [treasury_master_type_number] ON *database*.[treasury_master] ([Company], [Type_Code], [Number]);
CREATE INDEX [treasury_master_status] ON *database*.[treasury_master] ([Status]);
-- The lines: the documents each one settles, how, and the share of the document it pays.
ALTER TABLE *database*.[treasury_detail] ADD [Line] INT;
ALTER TABLE *database*.[treasury_detail] ADD [Description] VARCHAR(400);
ALTER TABLE *database*.[treasury_detail] ADD [Percent_Partial_Payment] DECIMAL(22,10);
ALTER TABLE *database*.[treasury_detail] ADD [Payment_Type] INT;
ALTER TABLE *database*.[treasury_detail] ADD [Credit_Note_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_detail] ADD [Third_Party_Credit_Note] INT;
ALTER TABLE *database*.[treasury_detail] ADD [Treasury_GL_Account_Receivable_Payable_Id] VARCHAR(10);
ALTER TABLE *database*.[treasury_detail] ADD [Status] INT;
ALTER TABLE *database*.[treasury_detail] MODIFY [Amount] DECIMAL(18,4);
CREATE INDEX [treasury_detail_credit_note] ON *database*.[treasury_detail] ([Credit_Note_Id]);
-- Collections and payments count apart, one row per company.
ALTER TABLE *database*.[next_numbers] ADD [Treasury_Collect] INT;
ALTER TABLE *database*.[next_numbers] ADD [Treasury_Payment] INT;
-- What the lines read of the documents they settle, and what the process
-- server writes back: the amount paid or applied so far.
ALTER TABLE *database*.[purchases_sales_master] ADD [Your_Reference] VARCHAR(40);
ALTER TABLE *database*.[purchases_sales_master] ADD [Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Project_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Paid_Payments] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Wizard_Id] VARCHAR(10);
