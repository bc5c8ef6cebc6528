-- A report request keeps the list's filter in Parameters_5 and the typed
-- variables in Parameters_6, both often longer than 100 characters; a
-- MariaDB session (sql_mode '') would cut them without a word.
ALTER TABLE *database*.[process] MODIFY [Parameters_5] TEXT;
ALTER TABLE *database*.[process] MODIFY [Parameters_6] TEXT;
