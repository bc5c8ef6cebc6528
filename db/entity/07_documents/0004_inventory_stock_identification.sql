-- What a document line takes from the stock row of the identification it is
-- given: its notes, and its unit cost when the line has no price yet.
ALTER TABLE *database*.[inventory_stock] ADD [Detail_Notes] TEXT;
ALTER TABLE *database*.[inventory_stock] ADD [Unit_Cost_Price] DOUBLE;
