-- The demo's second branch, "Sucursal Norte": it issues global invoices,
-- works jewellery and shares Centro's warehouses and accounts; its days
-- stand with the daily closing's demo.
INSERT INTO *database*.[business_units] ([Id],[Company],[Code],[Name],[Serie],[InActive]) VALUES ('bun0018301','cmp0000001','SUC-NOR','Sucursal Norte','SN',0);
INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) VALUES ('sgb0018301','grp0000001','bun0018301');
INSERT INTO *database*.[security_group_business_units] ([Id],[Group_Id],[Business_Unit_Id]) VALUES ('sgb0018302','grp0000002','bun0018301');
INSERT INTO *database*.[gr_business_units] ([Id],[Company],[Name],[Sector],[xx_activo],[xx_genera_si],[xx_fecha_apertura],[xx_monto_asegurado],[xx_ramo_alhajas],[xx_ramo_autos],[xx_ramo_plata],[xx_ramo_relojes],[xx_ramo_varios],[xx_dias_por_semana],[xx_cargos_por_intereses],[xx_cobro_comision_extemporaneo],[xx_calculo_avaluo],[xx_iva],[xx_numcorte],[xx_almacen_Id],[xx_almacen_venta_Id],[xx_monto_prestamo_efectivo],[xx_fondo_operativo],[xx_cuenta_cierre_caja_sucursal_a_corporativo],[xx_cuenta_cierre_caja_corporativo_destino],[xx_numero_cuenta_banco]) VALUES ('bun0018301','cmp0000001','Sucursal Norte','Centro',1,1,'2026-06-01',150000,1,0,0,0,0,7,'Día',2,1.5,16,1,'whs0015001','whs0015002',5000,15000,'toa0015001','toa0015002','0150000001');
