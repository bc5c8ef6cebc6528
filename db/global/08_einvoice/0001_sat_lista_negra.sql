-- The SAT black list as published: the taxpayer's name and status, the
-- notice and the dates of its final resolution, beside the columns the
-- validation's check reads.
ALTER TABLE *globaldatabase*.[sat_lista_negra] ADD [Entidad_legal] VARCHAR(250);
ALTER TABLE *globaldatabase*.[sat_lista_negra] ADD [Status_Entidad] VARCHAR(100);
ALTER TABLE *globaldatabase*.[sat_lista_negra] ADD [Numero_oficio] VARCHAR(100);
ALTER TABLE *globaldatabase*.[sat_lista_negra] ADD [Fecha_resolucion_definitiva] DATE;
ALTER TABLE *globaldatabase*.[sat_lista_negra] ADD [Fecha_surte_efecto_resolucion_definitiva] DATE;
