-- Demo data of the global database: one tenant, three users (passwords live
-- in the back-end stand-in, never here), languages and the global settings.
-- Spanish is the forms' own language (an empty text); the English text
-- translates the main menu, the base forms' shared texts and a few lists.
-- Brackets inside values are written with the dialect's *OpenBracket* and
-- *CloseBracket* markers, since a bare bracket is identifier quoting.
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000001','admin','Administrador Demo','admin@demo.example',1,0,'sp');
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000002','usuario','Usuario Demo','usuario@demo.example',1,0,'sp');
INSERT INTO *globaldatabase*.[users] ([Id],[User_Account],[Name],[email],[Activated],[Super_User],[Language_Code]) VALUES ('usr0000003','super','Super Usuario Demo','super@demo.example',1,1,'en');
INSERT INTO *globaldatabase*.[entities] ([Id],[Entity],[Database_Connection],[Entity_Pin],[Owner_User_Id],[Alias],[Sat_Pac_Cfdi],[FrontEnd_InActive]) VALUES ('ent0000001','Demo','*demodatabase*','','usr0000001','demo','dotNET01',0);
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000001','usr0000001','ent0000001');
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000002','usr0000002','ent0000001');
INSERT INTO *globaldatabase*.[user_entities] ([Id],[User_Id],[Entity_Id]) VALUES ('uen0000003','usr0000003','ent0000001');
INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000001','sp','');
INSERT INTO *globaldatabase*.[language] ([Id],[Language_Code],[Language_Values]) VALUES ('lng0000002','en','*OpenBracket*frmMainMenu*CloseBracket*
regionTitle.Caption=Main menu
btnToolBarExtendedPlantilla.Caption=Template
btnToolBarExtendedSeguridad.Caption=Security
btnToolBarExtendedIdioma.Caption=Language
menuMain.Item.0=Modules
menuMain.Item2.0.0=My Legal Entity
menuMain.Item3.0.0.0=My Legal Entity
menuMain.Item3.0.0.1=My Legal Entities
menuMain.Item3.0.0.2=Catalogues of My Legal Entities
menuMain.Item4.0.0.2.0=Catalogues of My Legal Entities
menuMain.Item4.0.0.2.1=Sectors
menuMain.Item4.0.0.2.2=Business Units
menuMain.Item4.0.0.2.3=Invoice Series
menuMain.Item4.0.0.2.4=Departments
menuMain.Item4.0.0.2.5=Certificates
menuMain.Item4.0.0.2.6=Group Codes
menuMain.Item4.0.0.2.7=Tags
menuMain.Item4.0.0.2.8=Global Settings
menuMain.Item2.0.1=Purchasing
menuMain.Item3.0.1.0=Suppliers Module
menuMain.Item3.0.1.1=Purchase Orders
menuMain.Item3.0.1.2=Goods Receipts
menuMain.Item3.0.1.3=Payable Invoices
menuMain.Item3.0.1.4=Credit Note
menuMain.Item3.0.1.5=Reimbursable Expenses
menuMain.Item2.0.2=Accounting
menuMain.Item3.0.2.0=Accounting Module
menuMain.Item3.0.2.1=Batches
menuMain.Item3.0.2.2=Open Periods
menuMain.Item3.0.2.3=Journal Entries
menuMain.Item3.0.2.4=Trial Balances
menuMain.Item3.0.2.5=Cost Centre
menuMain.Item4.0.2.6.0=Edit Clearings
menuMain.Item4.0.2.6.1=View Clearings
menuMain.Item3.0.2.7=Multi-Currency
menuMain.Item4.0.2.7.0=Revaluations
menuMain.Item3.0.2.8=Accounting Catalogues
menuMain.Item4.0.2.8.0=Accounting Catalogues
menuMain.Item4.0.2.8.1=Ledgers
menuMain.Item4.0.2.8.2=Grouping Codes
menuMain.Item4.0.2.8.3=Chart of Accounts
menuMain.Item4.0.2.8.4=Taxes
menuMain.Item4.0.2.8.5=Auxiliaries
menuMain.Item4.0.2.8.6=Posting Settings
menuMain.Item2.0.3=Contacts
menuMain.Item3.0.3.0=Contacts Module
menuMain.Item3.0.3.1=Legal Entities
menuMain.Item3.0.3.2=Quick View
menuMain.Item3.0.3.3=Activities
menuMain.Item3.0.3.4=Activity Planner
menuMain.Item3.0.3.5=Messages
menuMain.Item3.0.3.6=Contacts Catalogues
menuMain.Item4.0.3.6.0=Contacts Catalogues
menuMain.Item2.0.4=Contracts
menuMain.Item3.0.4.0=Contracts Module
menuMain.Item3.0.4.1=Contracts
menuMain.Item3.0.4.2=Contracts Catalogues
menuMain.Item4.0.4.2.0=Contracts Catalogues
menuMain.Item4.0.4.2.1=Contract Types
menuMain.Item2.0.5=Tax
menuMain.Item3.0.5.0=Tax Module
menuMain.Item3.0.5.1=Income and Expense CFDIs
menuMain.Item4.0.5.1.0=Income and Expense CFDIs
menuMain.Item4.0.5.1.1=Issued CFDIs
menuMain.Item4.0.5.1.2=Received CFDIs
menuMain.Item3.0.5.2=CFDI Payment Complement
menuMain.Item4.0.5.2.0=CFDI Payment Complements
menuMain.Item4.0.5.2.1=Edit Payment Complements
menuMain.Item4.0.5.2.2=Issued Payment CFDIs
menuMain.Item4.0.5.2.3=Received Payment CFDIs
menuMain.Item3.0.5.3=CFDI Withholdings and Payment Info
menuMain.Item4.0.5.3.0=CFDI Withholdings and Payment Info
menuMain.Item4.0.5.3.1=Edit Withholdings and Payment Info
menuMain.Item4.0.5.3.2=Issued Withholding CFDIs
menuMain.Item4.0.5.3.3=Received Withholding CFDIs
menuMain.Item3.0.5.4=Validate a CFDI
menuMain.Item3.0.5.5=Blacklisted Tax IDs
menuMain.Item3.0.5.6=Trial Balances
menuMain.Item3.0.5.7=Approve Trial Balance
menuMain.Item3.0.5.8=External Auxiliaries
menuMain.Item3.0.5.9=Tax Incentives
menuMain.Item4.0.5.9.0=Tax Incentives
menuMain.Item4.0.5.9.1=Fuel
menuMain.Item2.0.6=Materials
menuMain.Item3.0.6.0=Materials Module
menuMain.Item3.0.6.1=Products/Services
menuMain.Item3.0.6.2=Product/Service Aliases
menuMain.Item3.0.6.3=Warehouse Movements
menuMain.Item3.0.6.4=Materials Catalogues
menuMain.Item4.0.6.4.0=Materials Catalogues
menuMain.Item4.0.6.4.1=Units of Measure
menuMain.Item4.0.6.4.2=Warehouses
menuMain.Item4.0.6.4.3=Inventory Lots
menuMain.Item3.0.6.5=Fixed Assets
menuMain.Item3.0.6.6=Stock Card
menuMain.Item2.0.7=Payroll
menuMain.Item3.0.7.0=Payroll Module
menuMain.Item3.0.7.1=Pay Slips
menuMain.Item3.0.7.2=Preset
menuMain.Item3.0.7.3=Settlements
menuMain.Item3.0.7.4=Payroll Catalogues
menuMain.Item4.0.7.4.0=Payroll Catalogues
menuMain.Item4.0.7.4.1=Contract Types
menuMain.Item4.0.7.4.2=Disability Types
menuMain.Item4.0.7.4.3=Job Titles
menuMain.Item4.0.7.4.4=Hiring Regimes
menuMain.Item4.0.7.4.5=Wage Types
menuMain.Item4.0.7.4.6=Working Time Types
menuMain.Item4.0.7.4.7=Benefits
menuMain.Item2.0.8=Projects
menuMain.Item3.0.8.0=Projects Module
menuMain.Item3.0.8.1=Projects
menuMain.Item3.0.8.2=Activities
menuMain.Item3.0.8.3=Projects Catalogues
menuMain.Item4.0.8.3.0=Projects Catalogues
menuMain.Item4.0.8.3.1=Priorities
menuMain.Item4.0.8.3.2=Activity Types
menuMain.Item4.0.8.3.3=Rates
menuMain.Item4.0.8.3.4=Project Statuses
menuMain.Item2.0.9=Treasury
menuMain.Item3.0.9.0=Treasury Module
menuMain.Item3.0.9.1=Payments
menuMain.Item3.0.9.2=Collections
menuMain.Item3.0.9.3=Bank Movements
menuMain.Item3.0.9.4=Enter Movements
menuMain.Item3.0.9.5=Account Statement
menuMain.Item3.0.9.6=Bank Statement
menuMain.Item3.0.9.7=Offsets - Clearings
menuMain.Item3.0.9.8=Treasury Wizard
menuMain.Item3.0.9.9=Supplier Payment Requests
menuMain.Item3.0.9.10=Treasury Catalogues
menuMain.Item4.0.9.10.0=Treasury Catalogues
menuMain.Item4.0.9.10.1=Banks
menuMain.Item4.0.9.10.2=Currencies
menuMain.Item4.0.9.10.3=Exchange Rates
menuMain.Item4.0.9.10.4=Treasury Centres
menuMain.Item4.0.9.10.5=Our Accounts
menuMain.Item4.0.9.10.6=Contact Accounts
menuMain.Item4.0.9.10.7=Transaction Types
menuMain.Item2.0.10=Sales
menuMain.Item3.0.10.0=Customers Module
menuMain.Item3.0.10.1=Sales Opportunities
menuMain.Item3.0.10.2=Quotations
menuMain.Item3.0.10.3=Sales Orders
menuMain.Item3.0.10.4=Deliveries
menuMain.Item3.0.10.5=Receivable Invoices
menuMain.Item3.0.10.6=Credit Notes
menuMain.Item3.0.10.7=Customers Catalogues
menuMain.Item4.0.10.7.0=Customers Catalogues
menuMain.Item4.0.10.7.1=Sales Stages
menuMain.Item3.0.10.8=Document Links
menuMain.Item4.0.10.8.0=Document Links
menuMain.Item4.0.10.8.1=Linked Documents
menuMain.Item4.0.10.8.2=Link Types
menuMain.Item2.0.11=Tools
menuMain.Item3.0.11.0=Tools Module
menuMain.Item3.0.11.1=Tools
menuMain.Item3.0.11.2=Process Server
menuMain.Item3.0.11.3=Inbox
menuMain.Item3.0.11.4=Validate PI
menuMain.Item2.0.12=Security
menuMain.Item3.0.12.0=Security Module
menuMain.Item3.0.12.1=Entity PIN
menuMain.Item3.0.12.2=Groups
menuMain.Item3.0.13.0=Super User Module
menuMain.Item3.0.13.1=Global Users
menuMain.Item3.0.13.2=Global Entities
menuMain.Item3.0.13.3=Translate List Template
menuMain.Item3.0.13.4=Translate Edit Template
menuMain.Item3.0.13.5=Information Console
menuMain.Item3.0.13.6=Translate Main Menu
menuMain.Item3.0.13.7=SAT Catalogues
menuMain.Item4.0.13.7.0=SAT Catalogues
menuMain.Item4.0.13.7.1=Customs Offices
menuMain.Item4.0.13.7.2=Postal Codes
menuMain.Item4.0.13.7.3=Payment Forms
menuMain.Item4.0.13.7.4=Taxes
menuMain.Item4.0.13.7.5=Blacklists
menuMain.Item4.0.13.7.6=Payment Methods
menuMain.Item4.0.13.7.7=Currencies
menuMain.Item4.0.13.7.8=Customs Declaration Numbers
menuMain.Item4.0.13.7.9=Countries
menuMain.Item4.0.13.7.10=Customs Broker Licences
menuMain.Item4.0.13.7.11=Products/Services
menuMain.Item4.0.13.7.12=Tax Regimes
menuMain.Item4.0.13.7.13=Activity Type (Extra)
menuMain.Item4.0.13.7.14=Receipt Types
menuMain.Item4.0.13.7.15=Factor Types
menuMain.Item4.0.13.7.16=Link Types
menuMain.Item4.0.13.7.17=Units
menuMain.Item4.0.13.7.18=CFDI Uses
menuMain.Item.1=Add-ons
menuMain.Item2.1.0=Tarvolind - Wendrop Integration
menuMain.Item3.1.0.0=Tarvolind - Wendrop Integration
menuMain.Item3.1.0.1=Wendrop Daily Integration
menuMain.Item3.1.0.2=Wendrop Monthly Integration
menuMain.Item3.1.0.3=Reports
menuMain.Item4.1.0.3.0=Tarvolind Integration Reports
menuMain.Item4.1.0.3.1=Daily Operation Report
menuMain.Item4.1.0.3.2=Approved Review
menuMain.Item4.1.0.3.3=Status Summary
menuMain.Item3.1.0.4=Catalogues
menuMain.Item4.1.0.4.0=Catalogues - Wendrop
menuMain.Item4.1.0.4.1=Branch Settings
menuMain.Item2.1.1=Pawn System
menuMain.Item3.1.1.0=Pawn System
menuMain.Item3.1.1.1=Catalogues
menuMain.Item4.1.1.1.0=Pawn System Catalogue
menuMain.Item4.1.1.1.1=Carats
menuMain.Item4.1.1.1.2=Terms
menuMain.Item4.1.1.1.3=Lines
menuMain.Item4.1.1.1.4=Pledges
menuMain.Item3.1.1.2=Pawn Contracts
menuMain.Item3.1.1.3=Processes
menuMain.Item2.1.2=Brendal Real Estate
menuMain.Item3.1.2.0=Brendal Real Estate Module
menuMain.Item3.1.2.1=Cost Centres
menuMain.Item3.1.2.2=Properties
menuMain.Item3.1.2.3=Contracts
menuMain.Item3.1.2.4=Money Movements
menuMain.Item3.1.2.5=Functions
menuMain.Item3.1.2.6=Change Contract Statuses
menuMain.Item3.1.2.7=Maintenance and Warranties
menuMain.Item3.1.2.8=Security Deposits
menuMain.Item3.1.2.9=Processes
menuMain.Item3.1.4.1=Processes
menuMain.Item.2=Session
menuMain.Item2.2.0=User Settings
menuMain.Item2.2.1=Change Company
menuMain.Item2.2.2=Sign Out
*OpenBracket*frmTemplateQuery_Parent*CloseBracket*
btnToolBarBack.Hint=Back to the previous page
btnToolBarReport.Hint=Reports
btnToolBarExtendedProperties.Hint=Properties
btnToolBarExtendedSecurity.Hint=Security
btnToolBarExtendedLanguage.Hint=Language
tabAccessDeny.Caption=Access denied
lblAccessDeny.Caption=Access denied
*OpenBracket*frmTemplateEdit_Parent*CloseBracket*
btnToolBarBack.Hint=Back to the previous page
btnToolBarPost.Hint=Save to the database
btnToolBarRefresh.Hint=Reload the record
btnToolBarDelete.Hint=Delete the record from the database
btnToolBarCloneMainRecord.Hint=Exact copy of the record
btnToolBarCancel.Hint=Cancel the document
btnToolBarFinish.Hint=Finish editing, ask for approval
btnToolBarApprove.Hint=Approve the record
btnToolBarReject.Hint=Reject
btnToolBarReport.Hint=Reports
btnToolBarExtendedProperties.Hint=Properties
btnToolBarExtendedImportData.Hint=Import data
btnToolBarExtendedLogChanges.Hint=Change list
btnToolBarExtendedSecurity.Hint=Security
btnToolBarExtendedLanguage.Hint=Language
tabComments.Caption=Comments
tabAttachments.Caption=Attached documents
btnCommentAdd.Caption=Add
btnTemplateApprove.Caption=Approve
btnTemplateReject.Caption=Reject
btnAttachmentsUpload.DragText=Drop the files here
btnAttachmentsUpload.Tip=Drop the files here
btnAttachmentsUpload.UploadButtonText=Upload files
gridAttachments.Columns.0.Caption=File name
gridAttachments.Columns.1.Caption=Description
gridAttachments.Columns.2.Caption=Type
gridAttachments.Columns.3.Caption=Date|Time
gridComments.Columns.0.Caption=Date and time
gridComments.Columns.1.Caption=Comment
gridComments.Columns.2.Caption=Name
tabAccessDeny.Caption=Access denied
lblAccessDeny.Caption=Access denied
*OpenBracket*frmCertificatesQuery*CloseBracket*
tabDataGrid.Caption=Certificates
gridDataQuery.Columns.2.Caption=Valid from
gridDataQuery.Columns.3.Caption=Valid to
*OpenBracket*frmLogChanges*CloseBracket*
tabDataGrid.Caption=Change list
gridDataQuery.Columns.0.Caption=Date/Time
gridDataQuery.Columns.1.Caption=Type
gridDataQuery.Columns.2.Caption=User
gridDataQuery.Columns.4.Caption=Field
gridDataQuery.Columns.5.Caption=Old value
gridDataQuery.Columns.6.Caption=New value
');
INSERT INTO *globaldatabase*.[config] ([Id],[Config_File]) VALUES ('cfg0000001','*OpenBracket*General*CloseBracket*
DefaultLanguage=sp
');
INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion],[Decimales],[Porcentaje_variacion]) VALUES ('satmon0001','MXN','Peso Mexicano',2,'500%');
INSERT INTO *globaldatabase*.[sat_moneda] ([Id],[c_Moneda],[Descripcion],[Decimales],[Porcentaje_variacion]) VALUES ('satmon0002','USD','Dolar americano',2,'500%');
INSERT INTO *globaldatabase*.[sat_usocfdi] ([Id],[c_UsoCFDI],[Descripcion]) VALUES ('satuso0001','G03','Gastos en general');
INSERT INTO *globaldatabase*.[sat_formapago] ([Id],[c_FormaPago],[Descripcion]) VALUES ('satfpa0001','01','Efectivo');
INSERT INTO *globaldatabase*.[sat_formapago] ([Id],[c_FormaPago],[Descripcion]) VALUES ('satfpa0003','03','Transferencia electrónica de fondos');
INSERT INTO *globaldatabase*.[sat_metodopago] ([Id],[c_MetodoPago],[Descripcion]) VALUES ('satmpa0001','PUE','Pago en una sola exhibición');
INSERT INTO *globaldatabase*.[sat_metodopago] ([Id],[c_MetodoPago],[Descripcion]) VALUES ('satmpa0002','PPD','Pago en parcialidades o diferido');
INSERT INTO *globaldatabase*.[sat_regimenfiscal] ([Id],[c_RegimenFiscal],[Descripcion]) VALUES ('satreg0601','601','General de Ley Personas Morales');
INSERT INTO *globaldatabase*.[sat_pais] ([Id],[c_Pais],[Descripcion]) VALUES ('satpai0001','MEX','México');
INSERT INTO *globaldatabase*.[sat_impuesto] ([Id],[c_Impuesto],[Descripcion]) VALUES ('satimp0002','002','IVA');
INSERT INTO *globaldatabase*.[sat_tipofactor] ([Id],[c_TipoFactor]) VALUES ('sattfa0001','Tasa');
INSERT INTO *globaldatabase*.[sat_claveunidad] ([Id],[c_ClaveUnidad],[Nombre]) VALUES ('satcun0001','H87','Pieza');
INSERT INTO *globaldatabase*.[sat_claveprodserv] ([Id],[c_ClaveProdServ],[Descripcion]) VALUES ('satcps0001','01010101','No existe en el catálogo');
