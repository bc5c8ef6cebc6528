-- The accounting periods of a company: a document is approved only in an
-- open one (Closed 0); Month is the two-digit month text "01" to "12".
CREATE TABLE *database*.[gl_open_periods] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Year] INT,
  [Month] VARCHAR(2),
  [Closed] INT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [gl_open_periods_company_year_month] ON *database*.[gl_open_periods] ([Company], [Year], [Month]);
