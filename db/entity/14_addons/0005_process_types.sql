-- The customers' process types run to 13 characters ("ZRKCfdiFillUF"): a
-- type cut to 10 would neither list nor run.
ALTER TABLE *database*.[process] MODIFY [Process_Type] VARCHAR(20);
