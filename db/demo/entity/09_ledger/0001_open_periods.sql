-- The demo company's accounting periods: the twelve months of the year of
-- the first start, open, so that the demo documents dated that day pass the
-- approval's period check.
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009001','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'01',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009002','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'02',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009003','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'03',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009004','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'04',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009005','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'05',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009006','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'06',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009007','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'07',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009008','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'08',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009009','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'09',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009010','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'10',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009011','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'11',0);
INSERT INTO *database*.[gl_open_periods] ([Id],[Company],[Year],[Month],[Closed]) VALUES ('gop0009012','cmp0000001',SUBSTR(CURRENT_DATE,1,4),'12',0);
