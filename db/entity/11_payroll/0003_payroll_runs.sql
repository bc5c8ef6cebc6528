-- Payroll: what a run is filled from and settled with. The events a
-- workbook brings into a run, the employees and wage types of a preset
-- (and whether it is an ordinary run or a settlement), the lines of the
-- benefit tables, the settlement documents with one line per employee,
-- the wage history's values before a recalculation of the integrated daily
-- wage, and the run and settlement counters of next_numbers. Amounts are
-- DECIMAL(18,4), the rates of a benefit line DECIMAL(18,6); columns added
-- to a table made before take that table's kind.
-- The events of a run: one row per employee and wage type of the workbook.
-- Status 0 usable, 9 its employee number or wage-type code matched nothing.
CREATE TABLE *database*.[payroll_paychecks_events] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Paycheck_Id] VARCHAR(10),
  [Ln] INT,
  [Employee_Id] VARCHAR(10),
  [Wage_Type_Id] VARCHAR(10),
  [Quantity] DECIMAL(18,4),
  [Income] DECIMAL(18,4),
  [Income_Exempt] DECIMAL(18,4),
  [Deduction] DECIMAL(18,4),
  [Notes] VARCHAR(250),
  [Overtime_Days] INT,
  [Overwrite] INT,
  [Status] INT,
  [Last_Status] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_paychecks_events_company] ON *database*.[payroll_paychecks_events] ([Company]);
CREATE INDEX [payroll_paychecks_events_paycheck] ON *database*.[payroll_paychecks_events] ([Paycheck_Id], [Employee_Id]);
-- A preset is an ordinary run (0) or a settlement run (1).
ALTER TABLE *database*.[payroll_presets] ADD [Type] INT;
-- The employees of a preset, each once.
CREATE TABLE *database*.[payroll_preset_employees] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Preset_Id] VARCHAR(10),
  [Employee_Id] VARCHAR(10),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_preset_employees_company] ON *database*.[payroll_preset_employees] ([Company]);
CREATE INDEX [payroll_preset_employees_preset] ON *database*.[payroll_preset_employees] ([Preset_Id], [Employee_Id]);
CREATE INDEX [payroll_preset_employees_employee] ON *database*.[payroll_preset_employees] ([Employee_Id]);
-- The wage types of a preset, each once, in their line order.
CREATE TABLE *database*.[payroll_preset_wages] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Preset_Id] VARCHAR(10),
  [Wage_Type_Id] VARCHAR(10),
  [Ln] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_preset_wages_company] ON *database*.[payroll_preset_wages] ([Company]);
CREATE INDEX [payroll_preset_wages_preset] ON *database*.[payroll_preset_wages] ([Preset_Id], [Wage_Type_Id]);
CREATE INDEX [payroll_preset_wages_wage_type] ON *database*.[payroll_preset_wages] ([Wage_Type_Id]);
-- The lines of a benefit table: one per range of completed years.
CREATE TABLE *database*.[payroll_benefits_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Payroll_Benefit_Master] VARCHAR(10),
  [Begin_Years_Old] INT,
  [End_Years_Old] INT,
  [Description] VARCHAR(120),
  [Vacations] DECIMAL(18,4),
  [Bonus] DECIMAL(18,4),
  [Vacations_Bonus] DECIMAL(18,6),
  [Sunday_Bonus] DECIMAL(18,6),
  [Others] DECIMAL(18,6),
  [Factor] DECIMAL(18,6),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_benefits_detail_company] ON *database*.[payroll_benefits_detail] ([Company]);
CREATE INDEX [payroll_benefits_detail_master] ON *database*.[payroll_benefits_detail] ([Payroll_Benefit_Master], [Begin_Years_Old]);
-- A settlement document ("Finiquito" 0, "Liquidación" 1).
CREATE TABLE *database*.[payroll_settlements_master] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] INT,
  [DateTime] DATETIME,
  [Description] VARCHAR(80),
  [Type] INT,
  [Date_Settlement] DATE,
  [Notes] TEXT,
  [Status] INT,
  [Last_Status] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_settlements_master_company] ON *database*.[payroll_settlements_master] ([Company]);
-- One line per employee of a settlement, with its computed amounts.
CREATE TABLE *database*.[payroll_settlements_detail] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Payroll_Settlement_Id] VARCHAR(10),
  [Line] INT,
  [Employee_Id] VARCHAR(10),
  [Payroll_Minimum_Wage] DECIMAL(18,4),
  [Years_Old] INT,
  [Months_Old] INT,
  [Days_Old] INT,
  [Months_Settlement] DECIMAL(18,4),
  [Twenty_Days_Each_Year] DECIMAL(18,4),
  [Seniority_Premium] DECIMAL(18,4),
  [Seniority_Premium_Pending] DECIMAL(18,4),
  [Bonus] DECIMAL(18,4),
  [Vacations_Pending_Days] INT,
  [Vacations_Pending_Amount] DECIMAL(18,4),
  [Vacations_Proportional_Days] DECIMAL(18,4),
  [Pantry_vouchers] DECIMAL(18,4),
  [Saving_Fund] DECIMAL(18,4),
  [Others] DECIMAL(18,4),
  [Status] INT,
  [Last_Status] VARCHAR(100),
  PRIMARY KEY ([Id])
);
CREATE INDEX [payroll_settlements_detail_company] ON *database*.[payroll_settlements_detail] ([Company]);
CREATE INDEX [payroll_settlements_detail_settlement] ON *database*.[payroll_settlements_detail] ([Payroll_Settlement_Id], [Employee_Id]);
CREATE INDEX [payroll_settlements_detail_employee] ON *database*.[payroll_settlements_detail] ([Employee_Id]);
-- The wages in force before a recalculation of the integrated daily wage.
ALTER TABLE *database*.[payroll_history_wage] ADD [Payroll_Wage] DOUBLE;
ALTER TABLE *database*.[payroll_history_wage] ADD [Payroll_Base_Wage] DOUBLE;
ALTER TABLE *database*.[payroll_history_wage] ADD [Payroll_Integrated_Daily_Wage] DOUBLE;
-- The counters of the runs and of the settlements.
ALTER TABLE *database*.[next_numbers] ADD [Payroll_Paychecks] INT;
ALTER TABLE *database*.[next_numbers] ADD [Payroll_Settlements] INT;
