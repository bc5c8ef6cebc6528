-- The buyer's label that the addenda capture stores with the invoice: ten
-- characters cut "American Standard" and "SorianaRemision" (a MariaDB
-- session with sql_mode '' without a word).
ALTER TABLE *database*.[electronic_invoice] MODIFY [XML_Addenda_Type] VARCHAR(30);
