-- Demo data of the administration: a draft job for the process server (the
-- SAT trial balance of a month), not yet sent, for the demo company.
INSERT INTO *database*.[process] ([Id],[Company],[Process_Type],[Parameters_0],[Parameters_1],[Parameters_2],[Status],[Request_DateTime]) VALUES ('prc0000001','cmp0000001','SATBalanz1','2021','03','N',0,'2021-04-01 09:00:00');
