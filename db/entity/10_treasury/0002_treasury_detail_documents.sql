-- Treasury lines as the document editor's payment history reads them: the
-- line number and the credit note a line applies.
ALTER TABLE *database*.[treasury_detail] ADD [Line] INT;
ALTER TABLE *database*.[treasury_detail] ADD [Credit_Note_Id] VARCHAR(10);
CREATE INDEX [treasury_detail_credit_note] ON *database*.[treasury_detail] ([Credit_Note_Id]);
