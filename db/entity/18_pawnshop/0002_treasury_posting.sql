-- A bank line of the daily closing carries the closing's reference
-- ("Depósito cierre del día 20260105"), as its transaction does.
ALTER TABLE *database*.[bank_transaction_detail] MODIFY [Reference] VARCHAR(80);
