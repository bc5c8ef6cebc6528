-- Sales and purchase documents: the rest of the header and line columns
-- the document editor carries, its inventory lines and related CFDIs, and
-- the nine document counters of next_numbers. Amounts of the two landed
-- tables are DOUBLE as theirs are; the new tables keep money as
-- DECIMAL(18,4).
-- The header.
ALTER TABLE *database*.[purchases_sales_master] ADD [Serie] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Serie_Folio] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Your_Reference] VARCHAR(40);
ALTER TABLE *database*.[purchases_sales_master] ADD [Notes] TEXT;
ALTER TABLE *database*.[purchases_sales_master] ADD [Ordered_By] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [Salesperson_Buyer] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Currency_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Currency_Exchange] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Currency_Reporting_Exchange] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Discount_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Discount_Reason] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [Payment_Conditions] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [Payment_Form] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [Payment_Method] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [Payment_Account_Number] VARCHAR(4);
ALTER TABLE *database*.[purchases_sales_master] ADD [SAT_FormaPago_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [SAT_MetodoPago_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [SAT_UsoCFDI_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [SAT_TipoRelacion_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Subtotal] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Discount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Sales] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Retentions] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Sales_IVA] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Sales_IEPS] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Retentions_IVA] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Total_Tax_Retentions_ISR] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Status_Process] INT;
ALTER TABLE *database*.[purchases_sales_master] ADD [Last_Status] VARCHAR(100);
ALTER TABLE *database*.[purchases_sales_master] ADD [Approve_User_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Approve_DateTime] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [Cancel_User_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Cancel_DateTime] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [Project_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Cost_Center_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Warehouse_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Inventory_Create_Document] INT;
ALTER TABLE *database*.[purchases_sales_master] ADD [Purchases_Order_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Type] VARCHAR(2);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Check_Number] VARCHAR(20);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Date] DATE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Source_Our_Account_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Source_Bank_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Source_Bank_Account] VARCHAR(50);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Beneficiary] VARCHAR(120);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Beneficiary_Tax_Id] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Beneficiary_Bank_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Beneficiary_Bank_Account] VARCHAR(50);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Wizard_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Paid_Off_User_Overwrite] INT;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Paid_Payments] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Pre_Approve_Date] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Pre_Approve_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Pre_Approve_User_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Treasury_Pre_Approve_Without_Documents] INT;
ALTER TABLE *database*.[purchases_sales_master] ADD [Order_Number_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Order_Date_Retailer] DATE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Receipt_of_Invoice_Number_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Receipt_of_Invoice_Date_Retailer] DATE;
ALTER TABLE *database*.[purchases_sales_master] ADD [GLN_Customer_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Department_Number_Retailer] VARCHAR(35);
ALTER TABLE *database*.[purchases_sales_master] ADD [GLN_Provider_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Provider_Number_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_master] ADD [Ext_Source_Type] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Ext_Source_Total] DOUBLE;
ALTER TABLE *database*.[purchases_sales_master] ADD [Ext_Source_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [Unique_Id] VARCHAR(25);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field1] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field2] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field3] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field4] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field5] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field6] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field7] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field8] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field9] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Field10] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code1] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code2] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code3] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code4] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code5] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code6] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code7] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code8] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code9] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Group_Code10] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date1] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date2] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date3] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date4] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date5] DATETIME;
ALTER TABLE *database*.[purchases_sales_master] ADD [User_Date6] DATETIME;
CREATE INDEX [purchases_sales_master_project] ON *database*.[purchases_sales_master] ([Project_Id]);
-- The lines; a line's description holds up to 400 characters.
ALTER TABLE *database*.[purchases_sales_detail] MODIFY [Description] VARCHAR(400);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Line] INT;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Purchases_Detail_Source_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Measure_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [BaseItem_Currency_Exchange] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Subtotal] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Discount_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Discount_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales1_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales1_Base] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales1_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales1_Impuestos] VARCHAR(3);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales1_TipoFactor] VARCHAR(8);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales2_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales2_Base] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales2_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales2_Impuestos] VARCHAR(3);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales2_TipoFactor] VARCHAR(8);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_Base] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_Impuestos] VARCHAR(3);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales3_TipoFactor] VARCHAR(8);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Sales_Total] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention1_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention1_Base] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention1_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention1_Impuestos] VARCHAR(3);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention1_TipoFactor] VARCHAR(8);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention2_Percentage] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention2_Base] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention2_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention2_Impuestos] VARCHAR(3);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retention2_TipoFactor] VARCHAR(8);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Tax_Retentions_Total] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Document_Total_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Unit_Cost_Price] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Subtotal] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Tax_Transfer1_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Tax_Transfer2_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Tax_Retention1_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Tax_Retention2_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Local_Total_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [GL_Tax1_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [GL_Tax2_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [Auxiliary_Cost_Center_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_ClaveProdServ] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_ClaveUnidad] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_Cfdi_Id] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_Cfdi_UUID] VARCHAR(40);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_Cfdi_TaxId] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_Cfdi_Amount] DOUBLE;
ALTER TABLE *database*.[purchases_sales_detail] ADD [SAT_CuentaPredial_Numero] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Customs] VARCHAR(250);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Customs_Declaration] VARCHAR(250);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Customs_Declaration_Date] VARCHAR(250);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Barcode_Retailer] VARCHAR(13);
ALTER TABLE *database*.[purchases_sales_detail] ADD [SKU_Retailer] VARCHAR(15);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Identification] VARCHAR(80);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Item_Serial] VARCHAR(30);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code1] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code2] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code3] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code4] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code5] VARCHAR(10);
ALTER TABLE *database*.[purchases_sales_detail] ADD [Detail_User_Group_Code6] VARCHAR(10);
CREATE INDEX [purchases_sales_detail_cfdi] ON *database*.[purchases_sales_detail] ([SAT_Cfdi_Id]);
CREATE INDEX [purchases_sales_detail_cfdi_uuid] ON *database*.[purchases_sales_detail] ([SAT_Cfdi_UUID]);
-- The inventory lines of a document: what enters or leaves a warehouse, or a
-- cost added to stock, because of it.
CREATE TABLE *database*.[purchases_sales_inventory] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Purchases_Sales_Id] VARCHAR(10),
  [Line] INT,
  [Type_Code] VARCHAR(6),
  [Description] VARCHAR(400),
  [Item_Id] VARCHAR(10),
  [Warehouse_Id] VARCHAR(10),
  [Stock_Batch] VARCHAR(10),
  [Item_Serial] VARCHAR(80),
  [Quantity] DOUBLE,
  [Quantity_Original] DOUBLE,
  [Value] DECIMAL(18,4),
  [Value_Original] DECIMAL(18,4),
  [Purchases_Inventory_Id] VARCHAR(10),
  [Status] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [purchases_sales_inventory_company] ON *database*.[purchases_sales_inventory] ([Company]);
CREATE INDEX [purchases_sales_inventory_document] ON *database*.[purchases_sales_inventory] ([Purchases_Sales_Id]);
CREATE INDEX [purchases_sales_inventory_item] ON *database*.[purchases_sales_inventory] ([Item_Id]);
CREATE INDEX [purchases_sales_inventory_warehouse] ON *database*.[purchases_sales_inventory] ([Warehouse_Id]);
-- The CFDIs a document relates to (the related-documents node of its CFDI).
CREATE TABLE *database*.[purchases_sales_master_sat_cfdirelacionados] (
  [Id] VARCHAR(10) NOT NULL,
  [purchases_sales_id] VARCHAR(10),
  [electronic_invoice_id] VARCHAR(10),
  [company] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [ps_master_sat_cfdirelacionados_document] ON *database*.[purchases_sales_master_sat_cfdirelacionados] ([purchases_sales_id]);
CREATE INDEX [ps_master_sat_cfdirelacionados_company] ON *database*.[purchases_sales_master_sat_cfdirelacionados] ([company]);
CREATE INDEX [ps_master_sat_cfdirelacionados_cfdi] ON *database*.[purchases_sales_master_sat_cfdirelacionados] ([electronic_invoice_id]);
-- One counter per document type in the company's numbering row.
ALTER TABLE *database*.[next_numbers] ADD [Sales_Quotation] INT;
ALTER TABLE *database*.[next_numbers] ADD [Sales_Order] INT;
ALTER TABLE *database*.[next_numbers] ADD [Sales_Shipment] INT;
ALTER TABLE *database*.[next_numbers] ADD [Sales_Invoice] INT;
ALTER TABLE *database*.[next_numbers] ADD [Sales_CreditNote] INT;
ALTER TABLE *database*.[next_numbers] ADD [Purchase_Order] INT;
ALTER TABLE *database*.[next_numbers] ADD [Purchase_Receipt] INT;
ALTER TABLE *database*.[next_numbers] ADD [Purchase_Invoice] INT;
ALTER TABLE *database*.[next_numbers] ADD [Purchase_CreditNote] INT;
