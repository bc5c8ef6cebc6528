-- The daily operations workbook of the demo company: the report row "repop"
-- its runs are listed under, and the consolidated sheet's breakdown by the
-- demo sector "Centro" (its wholesale block under the same name). The demo
-- admin's first run is made when the demo is seeded (it needs this
-- month's records, dated from today).
INSERT INTO *database*.[reports] ([Id],[Company],[Title],[Title_Short],[Version],[Form],[Type],[FastDropdownReport]) VALUES ('repop','cmp0000001','Reporte Diario de Operación','Reporte OP','1','frmAddon_pelu_formReporteOPEdit','Reporte OP',0);
UPDATE *database*.[legal_entities] SET [Config_File]=CONCAT(COALESCE([Config_File],''),'
*OpenBracket*ReporteOP*CloseBracket*
SectoresConsolidado=Centro
SubsectoresMayoreo=Centro
') WHERE [Id]='cmp0000001';
INSERT INTO *database*.[security_group_forms] ([Id],[Group_Id],[Form],[Privilages]) VALUES ('sgf0018401','grp0000002','frmAddon_pelu_formReporteOPEdit','AEIDRVX');
