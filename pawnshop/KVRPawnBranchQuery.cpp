/*
 * Sets up a list form's query before its first render by writing into the form's own query
 * settings. Filter text and bound values grow in step, one value for each added condition.
 * DeclarePawnBranchList replaces the filter text but leaves the values alone, so conditions must
 * be added after it, not before.
 */
#include "pawnshop/KVRPawnBranchQuery.h"

#include "core/forms/KVRCatalogue.h"
#include "core/web/Grid.h"

namespace kvr {

void OpenListForBranch(TfrmTemplateQuery3& list, const std::string& branch,
                       const std::string& branchColumn, const std::string& fixFields,
                       const std::string& fixValues) {
  // The column name becomes part of the SQL text, so it must come from code; only the branch
  // travels as a bound value.
  AddBoundFilter(list, branchColumn + "=?", branch);
  list.KVRFormQuery.MasterFixFields.SetDelimitedText(fixFields);
  list.KVRFormQuery.MasterFixFieldsValues.SetDelimitedText(fixValues);
  if (auto* pawn = dynamic_cast<TfrmPawnBranchQuery*>(&list)) pawn->vBU = branch;
}

void AddBoundFilter(TfrmTemplateQuery3& list, const std::string& condition,
                    const std::string& value) {
  const std::string old = list.KVRFormQuery.QueryFilter.Text();
  // Condition and value both go to the end, which keeps each "?" in line with its value. No
  // parentheses are added, so a condition containing OR must bring its own.
  list.KVRFormQuery.QueryFilter.SetText(old.empty() ? condition : old + " AND " + condition);
  list.KVRFormQuery.QueryFilterValues.Add(value);
}

void DeclarePawnBranchList(TfrmTemplateQuery3& list) {
  // The branch's own name once it has its pawn row, else the unit's.
  list.KVRFormQuery.QuerySQL.SetText(
      "SELECT *limitmssql* COALESCE(G.[Name], B.[Name]) AS [Name], B.[Id]\r\n"
      "FROM *database*.[business_units] B LEFT JOIN *database*.[gr_business_units] G ON "
      "G.[Id]=B.[Id]\r\n"
      "WHERE *filter*\r\nORDER BY *orderby*\r\n*limit*");
  list.KVRFormQuery.QueryFilter.SetText(
      "B.[Company]='*company*' AND B.[Id] IN (SELECT [Business_Unit_Id] FROM "
      "*database*.[security_group_business_units] WHERE [Group_Id] IN (SELECT [Group_Id] FROM "
      "*database*.[security_user_groups] WHERE [User_Id]='*userid*'))");
  list.KVRFormQuery.QueryFastOrderByValue = "[Name]";
  list.KVRFormQuery.CurrentIdDataFieldDescription = "Name";
  list.KVRFormQuery.Filters = {FastTextFilter("Name", "Nombre")};
  list.SQLColumns = {{"Name", "COALESCE(G.[Name], B.[Name])"}, {"Id", "B.[Id]"}};
  list.gridDataQuery.Columns = {{"Name", "Nombre"}, {"Id", "Id", 80}};
}

}  // namespace kvr
