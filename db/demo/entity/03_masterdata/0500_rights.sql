-- The rights of the group "Usuarios" (the plain demo user) made what the
-- README says: he works the business lists (partners, people, items,
-- projects and their activities, the CRM lists, the inventory): he adds,
-- edits, asks for approval (F where the form has it), runs reports and
-- exports, and deletes or approves nothing; he keeps every letter on the
-- small catalogues; the set-up of the company (its settings, the chart of
-- accounts and ledgers, currencies and rates, taxes, units, its own bank
-- accounts, business units, fixed assets, the SAT stimulus quotas) he may
-- look at and pick from ("A"), which the administrator sets up.
UPDATE *database*.[security_group_forms] SET [Privilages]='AEIRX' WHERE [Group_Id]='grp0000002' AND [Form] IN ('frmContactsLegalEntityQuery','frmContactsLegalEntityEdit','frmContactsPeopleQuery','frmContactsPeopleEdit','frmItemsQuery','frmItemsEdit','frmFastViewQuery','frmFastViewEdit','frmAgreementsQuery','frmAgreementsEdit','frmSalesOpportunitiesQuery','frmSalesOpportunitiesEdit','frmMessagesQuery','frmMessagesEdit','frmInventoriesBatchesQuery','frmInventoriesBatchesEdit','frmIdentificationStockQuery','frmInventoryKardexQuery');
UPDATE *database*.[security_group_forms] SET [Privilages]='AEIFRX' WHERE [Group_Id]='grp0000002' AND [Form] IN ('frmProjectsQuery','frmProjectsEdit','frmActivitiesHistoryQuery','frmActivitiesHistoryEdit','frmProjectsRatesQuery','frmProjectsRatesEdit','frmProjectsTasksQuery','frmInventoriesTransactionsQuery','frmInventoriesTransactionsEdit');
UPDATE *database*.[security_group_forms] SET [Privilages]='AEIDRX' WHERE [Group_Id]='grp0000002' AND [Form] IN ('frmCostCentersQuery','frmCostCentersEdit','frmAgreementsTypesQuery','frmAgreementsTypesEdit','frmActivitiesPrioritiesQuery','frmActivitiesPrioritiesEdit','frmSalesStagesQuery','frmSalesStagesEdit');
UPDATE *database*.[security_group_forms] SET [Privilages]='A' WHERE [Group_Id]='grp0000002' AND [Form] IN ('frmLegalEntitiesQuery','frmLegalEntitiesEdit','frmGLAccountsQuery','frmGLAccountsEdit','frmGLLedgersQuery','frmGLLedgersEdit','frmGLAccountsGrouperQuery','frmGLAccountsGrouperEdit','frmCurrenciesQuery','frmCurrenciesEdit','frmCurrenciesExchangesQuery','frmCurrenciesExchangesEdit','frmTaxesQuery','frmTaxesEdit','frmMeasurementsQuery','frmMeasurementsEdit','frmTreasuryOurAccountsQuery','frmTreasuryOurAccountsEdit','frmBusinessUnitsQuery','frmBusinessUnitsEdit','frmFixedAssetsItemsQuery','frmFixedAssetsItemsEdit','frmSATEstimulosFiscalesCuotasQuery','frmSATEstimulosFiscalesCuotasEdit');
