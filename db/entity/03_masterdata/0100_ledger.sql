-- An account number once per company, one exchange rate per company,
-- currency and day: two sessions that save the same at once store one row.
CREATE UNIQUE INDEX [gl_accounts_company_account_unique] ON *database*.[gl_accounts] ([Company], [Account]);
CREATE UNIQUE INDEX [currencies_exchanges_company_currency_date_unique] ON *database*.[currencies_exchanges] ([Company], [Currency], [Date]);
