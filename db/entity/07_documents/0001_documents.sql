-- Sales and purchase documents: the columns that master data reads (the
-- delete guards' probes, the partner fast view, the activities sent to a
-- shipment); the documents' own forms add the rest.
-- Document headers.
CREATE TABLE *database*.[purchases_sales_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type_Code] VARCHAR(6),
  [Number] INT,
  [DateTime] DATETIME,
  [Description] VARCHAR(240),
  [Status] INT,
  [Total_Amount] DOUBLE,
  [Our_Reference] VARCHAR(40),
  [Customer_Supplier_Contact_Legal_Entity_Id] VARCHAR(10),
  [Business_Unit_Id] VARCHAR(10),
  [GL_Account_Receivable_Payable_Id] VARCHAR(10),
  [Treasury_Center_Id] VARCHAR(10),
  [Treasury_Paid] INT,
  [Treasury_Paid_Off] INT,
  [Treasury_Paid_Off_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [purchases_sales_master_company] ON *database*.[purchases_sales_master] ([Company]);
CREATE INDEX [purchases_sales_master_type_number] ON *database*.[purchases_sales_master] ([Company], [Type_Code], [Number]);
CREATE INDEX [purchases_sales_master_partner] ON *database*.[purchases_sales_master] ([Customer_Supplier_Contact_Legal_Entity_Id]);
CREATE INDEX [purchases_sales_master_business_unit] ON *database*.[purchases_sales_master] ([Business_Unit_Id]);
CREATE INDEX [purchases_sales_master_account] ON *database*.[purchases_sales_master] ([GL_Account_Receivable_Payable_Id]);
-- Document lines.
CREATE TABLE *database*.[purchases_sales_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Purchases_Sales_Id] VARCHAR(10),
  [Line_Type_Code] VARCHAR(10),
  [Quantity] DOUBLE,
  [Quantity2] DOUBLE,
  [Description] VARCHAR(240),
  [Item_Id] VARCHAR(10),
  [Stock_Batch] VARCHAR(10),
  [Inventory_Stock_Id] VARCHAR(10),
  [Auxiliary_Project_Id] VARCHAR(10),
  [Auxiliary_Contact_Id] VARCHAR(10),
  [Auxiliary_Business_Unit_Id] VARCHAR(10),
  [Auxiliary_Account_Id] VARCHAR(10),
  [Detail_User_Field1] VARCHAR(80),
  [Detail_User_Field2] VARCHAR(80),
  [Detail_User_Field3] VARCHAR(80),
  [Detail_User_Field4] VARCHAR(80),
  [Detail_User_Field5] VARCHAR(80),
  [Detail_User_Field6] VARCHAR(80),
  [Detail_User_Date1] DATETIME,
  [Detail_User_Date2] DATETIME,
  [Detail_User_Date3] DATETIME,
  [Detail_Notes] TEXT,
  [Document_Unit_Cost_Price] DOUBLE,
  [BaseItem_Unit_Cost_Price] DOUBLE,
  [BaseItem_Currency_Id] VARCHAR(10),
  [Document_Tax_Sales1_Id] VARCHAR(10),
  [Document_Tax_Sales2_Id] VARCHAR(10),
  [Document_Tax_Retention1_Id] VARCHAR(10),
  [Document_Tax_Retention2_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [purchases_sales_detail_company] ON *database*.[purchases_sales_detail] ([Company]);
CREATE INDEX [purchases_sales_detail_document] ON *database*.[purchases_sales_detail] ([Purchases_Sales_Id]);
CREATE INDEX [purchases_sales_detail_item] ON *database*.[purchases_sales_detail] ([Item_Id]);
CREATE INDEX [purchases_sales_detail_batch] ON *database*.[purchases_sales_detail] ([Stock_Batch]);
CREATE INDEX [purchases_sales_detail_project] ON *database*.[purchases_sales_detail] ([Auxiliary_Project_Id]);
CREATE INDEX [purchases_sales_detail_contact] ON *database*.[purchases_sales_detail] ([Auxiliary_Contact_Id]);
CREATE INDEX [purchases_sales_detail_business_unit] ON *database*.[purchases_sales_detail] ([Auxiliary_Business_Unit_Id]);
CREATE INDEX [purchases_sales_detail_account] ON *database*.[purchases_sales_detail] ([Auxiliary_Account_Id]);
