-- The shipments' stock batches are taken oldest first: the entry time of a
-- kardex balance.
ALTER TABLE *database*.[inventory_kardex] ADD [DateTime] DATETIME;
