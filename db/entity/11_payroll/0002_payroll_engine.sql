-- Payroll: the wage types with their formulas, the three tables of a payroll
-- run (the run, one receipt per employee, the wage lines of each receipt)
-- and the incapacity types of the payroll catalogues. Amounts are
-- DECIMAL(18,4).
-- Wage types ("Conceptos de Nómina"): a perception, deduction or other
-- payment with its SAT type and the formulas of its quantity, amounts and cap.
CREATE TABLE *database*.[payroll_wage_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(80),
  [Type] VARCHAR(10),
  [IDT] VARCHAR(2),
  [Wage_Special_Code] VARCHAR(10),
  [Quantity_Editable] INT,
  [Quantity_Formula] TEXT,
  [Amount_Editable] INT,
  [Amount_Formula] TEXT,
  [Amount_Exempt_Formula] TEXT,
  [Amount_Limit_Formula] TEXT,
  [Amount_Limit_Type] INT,
  [Step_Calculator] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_wage_types_company] ON *database*.[payroll_wage_types] ([Company]);
CREATE INDEX [payroll_wage_types_code] ON *database*.[payroll_wage_types] ([Code]);
-- A payroll run: its period, days and status.
CREATE TABLE *database*.[payroll_paychecks_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Date_From] DATE,
  [Date_To] DATE,
  [Date_Payment] DATE,
  [Days] INT,
  [Notes] TEXT,
  [Status] INT,
  [Preset_Id] VARCHAR(10),
  [Payroll_Tax_Adjusted] INT,
  [Payroll_Date_End] DATETIME,
  [Payroll_IMSS_Causa_Baja] INT,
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
CREATE INDEX [payroll_paychecks_master_company] ON *database*.[payroll_paychecks_master] ([Company]);
CREATE INDEX [payroll_paychecks_master_date_to] ON *database*.[payroll_paychecks_master] ([Date_To]);
-- One receipt (payslip) per employee of a run, with its totals and the
-- source text of its payroll CFDI.
CREATE TABLE *database*.[payroll_paychecks_employee] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Paycheck_Id] VARCHAR(10),
  [Employee_Id] VARCHAR(10),
  [Paycheck_Number] INT,
  [Status] INT,
  [Last_Status] VARCHAR(100),
  [Source_Text] LONGTEXT,
  [Notes_Calc] VARCHAR(200),
  [Total_Incomes_Tax] DECIMAL(18,4),
  [Total_Incomes_Exempt] DECIMAL(18,4),
  [Total_Salaries] DECIMAL(18,4),
  [Total_Deductions] DECIMAL(18,4),
  [Total_Others] DECIMAL(18,4),
  [Payroll_Wage] DECIMAL(18,4),
  [Payroll_Base_Wage] DECIMAL(18,4),
  [Payroll_Integrated_Daily_Wage] DECIMAL(18,4),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_paychecks_employee_company] ON *database*.[payroll_paychecks_employee] ([Company]);
CREATE INDEX [payroll_paychecks_employee_paycheck] ON *database*.[payroll_paychecks_employee] ([Paycheck_Id], [Employee_Id]);
CREATE INDEX [payroll_paychecks_employee_employee] ON *database*.[payroll_paychecks_employee] ([Employee_Id]);
-- The wage lines of a receipt.
CREATE TABLE *database*.[payroll_paychecks_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Paycheck_Id] VARCHAR(10),
  [Employee_Id] VARCHAR(10),
  [Line] INT,
  [Wage_Type_Id] VARCHAR(10),
  [Quantity] DECIMAL(18,4),
  [Income] DECIMAL(18,4),
  [Income_Exempt] DECIMAL(18,4),
  [Deduction] DECIMAL(18,4),
  [Quantity_Overwrite] INT,
  [Income_Overwrite] INT,
  [Deduction_Overwrite] INT,
  [Income_Exempt_Overwrite] INT,
  [Overwrite] INT,
  [Type] VARCHAR(10),
  [Overtime_Days] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_paychecks_detail_company] ON *database*.[payroll_paychecks_detail] ([Company]);
CREATE INDEX [payroll_paychecks_detail_paycheck] ON *database*.[payroll_paychecks_detail] ([Paycheck_Id], [Employee_Id]);
CREATE INDEX [payroll_paychecks_detail_employee] ON *database*.[payroll_paychecks_detail] ([Employee_Id]);
CREATE INDEX [payroll_paychecks_detail_wage_type] ON *database*.[payroll_paychecks_detail] ([Wage_Type_Id]);
-- Incapacity types.
CREATE TABLE *database*.[payroll_incapacity_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_TipoIncapacidad_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_incapacity_types_company] ON *database*.[payroll_incapacity_types] ([Company]);
