-- Demo rows of projects for the demo company: a project of the demo
-- customer with two tasks, a rate billed with the demo service, two
-- activities of the demo user's partner (one approved), a draft sales
-- shipment "SS" 1001 of the customer to send them to, a cost centre on the
-- project, an agreement with its type, the CRM catalogues, an opportunity
-- with its stage and a linked partner, a sent message; the rights of the
-- group "Usuarios" on these forms ("0" left out: its users see their own
-- activities only). Ledger mirrors (gl_auxiliaries) as the forms write them.
INSERT INTO *database*.[contacts_legal_entities] ([Id],[Company],[Code],[Name],[Login_User_Id],[Project_Rate_Id],[Role_Projects]) VALUES ('cle0003001','cmp0000001','CONS-01','Usuario Demo (consultor)','usr0000002','prr0003001',1);
INSERT INTO *database*.[projects_rates] ([Id],[Company],[Description],[Rate],[Invoice_Item_Id]) VALUES ('prr0003001','cmp0000001','Hora consultor',850,'itm0002002');
INSERT INTO *database*.[projects] ([Id],[Company],[Code],[Description],[Notes],[Start],[End],[Customer_Supplier_Contact_Legal_Entity_Id],[Our_Contact_Legal_Entity_Id],[Business_Unit_Id],[Status_Project],[InActive]) VALUES ('prj0003001','cmp0000001','PRJ-001','Implementación ERP','Arranque del sistema en la matriz','2026-12-01','2027-03-31','cle0002001','cle0003001','bun0000001','pst0000002',0);
INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Type],[Auxiliary],[Description]) VALUES ('prj0003001','cmp0000001','5','PRJ-001','Implementación ERP');
INSERT INTO *database*.[projects_tasks] ([Id],[Company],[Project_Id],[Description],[Start],[End],[Notes]) VALUES ('prt0003001','cmp0000001','prj0003001','Análisis','2026-12-01','2026-12-15','Levantamiento de procesos');
INSERT INTO *database*.[projects_tasks] ([Id],[Company],[Project_Id],[Description],[Start],[End],[Notes]) VALUES ('prt0003002','cmp0000001','prj0003001','Capacitación','2026-12-16','2027-01-31','Cursos a usuarios');
INSERT INTO *database*.[activities_history] ([Id],[Company],[Subject],[Start],[End],[Notes],[Activity_Type_Id],[Contact_Legal_Entity_Id],[User_Id],[Hours],[Hours_Invoice],[Rate_Id],[Project_Task_Id],[Status],[Sales_Order_Id]) VALUES ('ach0003001','cmp0000001','Entrevistas con ventas','2026-12-02 09:00:00','2026-12-02 13:00:00','Procesos de ventas revisados','act0000001','cle0002001','cle0003001',4,4,'prr0003001','prt0003001',10,'');
INSERT INTO *database*.[activities_history] ([Id],[Company],[Subject],[Start],[End],[Notes],[Activity_Type_Id],[Contact_Legal_Entity_Id],[User_Id],[Hours],[Hours_Invoice],[Rate_Id],[Project_Task_Id],[Status],[Sales_Order_Id]) VALUES ('ach0003002','cmp0000001','Curso de facturación','2026-12-17 10:00:00','2026-12-17 12:00:00','Primer grupo','act0000001','cle0002001','cle0003001',2,1.5,'prr0003001','prt0003002',0,'');
INSERT INTO *database*.[purchases_sales_master] ([Id],[Company],[Type_Code],[Number],[DateTime],[Description],[Status],[Total_Amount],[Customer_Supplier_Contact_Legal_Entity_Id],[Business_Unit_Id]) VALUES ('psm0003001','cmp0000001','SS',1001,'2026-12-18 10:00:00','Servicios de consultoría de diciembre',0,0,'cle0002001','bun0000001');
INSERT INTO *database*.[cost_centers] ([Id],[Company],[Code],[Description],[Notes],[Budget],[Budget_Orders],[Project_Id],[InActive]) VALUES ('coc0003001','cmp0000001','CC-001','Consultoría ERP','Gastos del proyecto',150000,0,'prj0003001',0);
INSERT INTO *database*.[gl_auxiliaries] ([Id],[Company],[Type],[Auxiliary],[Description]) VALUES ('coc0003001','cmp0000001','7','CC-001','Consultoría ERP');
INSERT INTO *database*.[agreements_types] ([Id],[Company],[Description]) VALUES ('agt0003001','cmp0000001','Servicios profesionales');
INSERT INTO *database*.[agreements_types] ([Id],[Company],[Description]) VALUES ('agt0003002','cmp0000001','Arrendamiento');
INSERT INTO *database*.[agreements] ([Id],[Company],[Description],[Customer_Supplier_Contact_Legal_Entity_Id],[Contacts_People_Id],[Agreement_Type_Id],[Start],[End],[InActive]) VALUES ('agr0003001','cmp0000001','Soporte anual del ERP','cle0002001','cop0002001','agt0003001','2027-01-01','2027-12-31',0);
INSERT INTO *database*.[activities_priorities] ([Id],[Company],[Description]) VALUES ('apr0003001','cmp0000001','Alta');
INSERT INTO *database*.[activities_priorities] ([Id],[Company],[Description]) VALUES ('apr0003002','cmp0000001','Normal');
INSERT INTO *database*.[sales_stages] ([Id],[Company],[Description]) VALUES ('sst0003001','cmp0000001','Prospecto');
INSERT INTO *database*.[sales_stages] ([Id],[Company],[Description]) VALUES ('sst0003002','cmp0000001','Propuesta');
INSERT INTO *database*.[sales_stages] ([Id],[Company],[Description]) VALUES ('sst0003003','cmp0000001','Cierre');
INSERT INTO *database*.[sales_opportunities] ([Id],[Company],[Description],[Notes],[Products_Services],[Stage],[Forcast_Units],[Forcast_Amount],[Forcast_Close_Date]) VALUES ('sop0003001','cmp0000001','Licencias adicionales','Crecimiento a dos sucursales','Licencias y capacitación','sst0003002',10,85000,'2027-02-28');
INSERT INTO *database*.[sales_opportunities_links] ([Id],[Company],[Sales_Opportunities_Id],[Link_Id],[Link_Source]) VALUES ('sol0003001','cmp0000001','sop0003001','cle0002001','Entity');
INSERT INTO *database*.[email_messages] ([Id],[Company],[From_Name],[From_email],[To_email],[To_cc],[To_Bcc],[Subject],[Body],[Status],[Folder],[DateTime],[User_Id]) VALUES ('eml0003001','cmp0000001','Usuario Demo','usuario@demo.example','compras@cliente.example','','','Propuesta de licencias adicionales','Adjuntamos la propuesta de licencias.',0,'Sent','2026-12-18 12:00:00','usr0000002');
INSERT INTO *database*.[email_messages_link_people] ([Id],[Company],[eMail_Id],[People_Id]) VALUES ('emp0003001','cmp0000001','eml0003001','cop0002001');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003001','grp0000002','frmProjectsQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003002','grp0000002','frmProjectsEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003003','grp0000002','frmActivitiesHistoryQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003004','grp0000002','frmActivitiesHistoryEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003005','grp0000002','frmProjectsRatesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003006','grp0000002','frmProjectsRatesEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003007','grp0000002','frmProjectsTasksQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003008','grp0000002','frmCostCentersQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003009','grp0000002','frmCostCentersEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003010','grp0000002','frmAgreementsTypesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003011','grp0000002','frmAgreementsTypesEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003012','grp0000002','frmAgreementsQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003013','grp0000002','frmAgreementsEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003014','grp0000002','frmSalesOpportunitiesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003015','grp0000002','frmSalesOpportunitiesEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003016','grp0000002','frmMessagesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003017','grp0000002','frmMessagesEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003018','grp0000002','frmActivitiesPrioritiesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003019','grp0000002','frmActivitiesPrioritiesEdit','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003020','grp0000002','frmSalesStagesQuery','AEIDFVRX');
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0003021','grp0000002','frmSalesStagesEdit','AEIDFVRX');
