-- One language row per code in a tenant: the texts of a language are one
-- row, so two first overrides saved at once make one row, the later save
-- merging into the earlier one.
CREATE UNIQUE INDEX [language_code] ON *database*.[language] ([Language_Code]);
