-- The demo company's own seal certificate named on the company, so that its
-- payslips name it and the process server stamps them.
UPDATE *database*.[legal_entities] SET [Certificate_Id]='cer0000001' WHERE [Id]='cmp0000001' AND [Certificate_Id] IS NULL;
