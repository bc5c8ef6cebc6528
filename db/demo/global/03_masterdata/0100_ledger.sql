-- The SAT grouping codes the demo chart of accounts uses (keyed by code).
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('105.01','105.01','Clientes nacionales');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('115.01','115.01','Inventario');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('118.01','118.01','IVA acreditable pagado');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('156.01','156.01','Equipo de cómputo');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('171.01','171.01','Depreciación acumulada de equipo de cómputo');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('201.01','201.01','Proveedores nacionales');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('208.01','208.01','IVA trasladado cobrado');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('401.01','401.01','Ventas y/o servicios gravados a la tasa general');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('501.01','501.01','Costo de venta');
INSERT INTO *globaldatabase*.[sat_cuentas_codigos_agrupadores] ([Id],[Codigo_agrupador],[Descripcion]) VALUES ('613.01','613.01','Depreciación de equipo de cómputo');
