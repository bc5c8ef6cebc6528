-- The add-on settings of the daily closing's treasury: the demo company
-- posts its branches' closings to treasury, with the transaction types of
-- the list's first place ("Deposit1", "WthDraw1", "Transfer1", made by its
-- first posting). The demo branch's day before today is closed with its
-- bank posting by kvr_demo_databases at its start (a day these rows
-- cannot date).
UPDATE *database*.[legal_entities] SET [Config_File]=CONCAT(COALESCE([Config_File],''),'*OpenBracket*PELU*CloseBracket*
TreasuryPostingCompanies=cmp0000001
TreasuryTypeCompanies=cmp0000001
') WHERE [Id]='cmp0000001';
