-- Payroll: the catalogues a business partner's payroll data names and the
-- wage history its wage change writes; the payroll's own forms add the rest.
-- Hiring regimes.
CREATE TABLE *database*.[payroll_tax_regimes] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Regime] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_TipoRegimen_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_tax_regimes_company] ON *database*.[payroll_tax_regimes] ([Company]);
-- Payment periods.
CREATE TABLE *database*.[payroll_periods] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_PeriodicidadPago_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_periods_company] ON *database*.[payroll_periods] ([Company]);
-- Job titles.
CREATE TABLE *database*.[payroll_job_titles] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_job_titles_company] ON *database*.[payroll_job_titles] ([Company]);
-- Contract types.
CREATE TABLE *database*.[payroll_contract_types] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_TipoContrato_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_contract_types_company] ON *database*.[payroll_contract_types] ([Company]);
-- Working times.
CREATE TABLE *database*.[payroll_working_time] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  [SAT_TipoJornada_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_working_time_company] ON *database*.[payroll_working_time] ([Company]);
-- Departments.
CREATE TABLE *database*.[departments] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [departments_company] ON *database*.[departments] ([Company]);
-- Preset payrolls.
CREATE TABLE *database*.[payroll_presets] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Code] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_presets_company] ON *database*.[payroll_presets] ([Company]);
-- Benefit schemes.
CREATE TABLE *database*.[payroll_benefits_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Type] VARCHAR(10),
  [Description] VARCHAR(80),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_benefits_master_company] ON *database*.[payroll_benefits_master] ([Company]);
-- The wage changes of an employee.
CREATE TABLE *database*.[payroll_history_wage] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Employee_Id] VARCHAR(10),
  [Payroll_Wage_Old] DOUBLE,
  [Payroll_Integrated_Daily_Wage_Old] DOUBLE,
  [Payroll_Base_Wage_Old] DOUBLE,
  [Payroll_Wage_New] DOUBLE,
  [Payroll_Integrated_Daily_Wage_New] DOUBLE,
  [Payroll_Base_Wage_New] DOUBLE,
  [Payroll_Date_Change_Wage] DATETIME,
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_history_wage_company] ON *database*.[payroll_history_wage] ([Company]);
CREATE INDEX [payroll_history_wage_employee] ON *database*.[payroll_history_wage] ([Employee_Id]);
