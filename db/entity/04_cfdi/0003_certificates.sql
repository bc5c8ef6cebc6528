-- The certificate store of each company: the seal or signature certificate
-- (Base64 of its DER) and its private key in the two text forms the back end
-- reads, both scrambled; written by the certificate form, read when sealing.
CREATE TABLE *database*.[certificates] (
  [Id] VARCHAR(10) NOT NULL,
  [Company] VARCHAR(10),
  [Number] VARCHAR(40),
  [Type] VARCHAR(25),
  [ValidFrom] DATETIME,
  [ValidTo] DATETIME,
  [Public_Base64] LONGTEXT,
  [Private_Base64] LONGTEXT,
  [Private_XML_Base64] LONGTEXT,
  PRIMARY KEY ([Id])
);
CREATE INDEX [certificates_company] ON *database*.[certificates] ([Company]);
