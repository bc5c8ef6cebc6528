/*
 * Registers the pairs of the projects' share and builds the pieces of SQL and image names their
 * forms have in common. Registration takes each pair's names from its declaration. The two SQL
 * helpers only return text with "?" marks: the search appends its values to the caller's list,
 * while the links statement leaves the binding of the owner's id to the caller. They keep no state
 * between calls.
 */
#include "masterdata/KVRProjectsMasterDataForms.h"


#include "core/forms/KVRFormsRegistry.h"
#include "core/forms/formMainMenu.h"
#include "core/forms/functionsSarvik.h"
#include "masterdata/formActivitiesHistoryEdit.h"
#include "masterdata/formActivitiesHistoryQuery.h"
#include "masterdata/formAgreements.h"
#include "masterdata/formCRMCatalogues.h"
#include "masterdata/formCostCenters.h"
#include "masterdata/formMessages.h"
#include "masterdata/formProjectsEdit.h"
#include "masterdata/formProjectsQuery.h"
#include "masterdata/formProjectsRates.h"
#include "masterdata/formProjectsTasksQuery.h"
#include "masterdata/formSalesOpportunities.h"

namespace kvr {

namespace {

// Registers under the names in the pair's data, the same ones its forms return from ClassName.
// With an empty EditClass the edit form is left out, though TEdit must still be named.
template <class TQuery, class TEdit>
void Pair(const TKVRMasterDataPair& p) {
  RegisterMenuList<TQuery>(p.QueryClass);
  if (!p.EditClass.empty()) RegisterForm<TEdit>(p.EditClass);
}

}  // namespace

void RegisterProjectsMasterDataForms() {
  Pair<TfrmProjectsRatesQuery, TfrmProjectsRatesEdit>(kProjectsRatesPair);
  // No menu key: the task lookup of an activity.
  RegisterForm<TfrmProjectsTasksQuery>("TfrmProjectsTasksQuery");
  Pair<TfrmActivitiesHistoryQuery, TfrmActivitiesHistoryEdit>(kActivitiesHistoryPair);
  Pair<TfrmProjectsQuery, TfrmProjectsEdit>(kProjectsPair);
  Pair<TfrmCostCentersQuery, TfrmCostCentersEdit>(kCostCentersPair);
  Pair<TfrmAgreementsTypesQuery, TfrmAgreementsTypesEdit>(kAgreementsTypesPair);
  Pair<TfrmAgreementsQuery, TfrmAgreementsEdit>(kAgreementsPair);
  Pair<TfrmSalesOpportunitiesQuery, TfrmSalesOpportunitiesEdit>(kSalesOpportunitiesPair);
  Pair<TfrmMessagesQuery, TfrmMessagesEdit>(kMessagesPair);
  Pair<TfrmActivitiesPrioritiesQuery, TfrmActivitiesPrioritiesEdit>(kActivitiesPrioritiesPair);
  Pair<TfrmSalesStagesQuery, TfrmSalesStagesEdit>(kSalesStagesPair);
}

// Column texts come from the map and operators from fixed lists; a rule's value goes only into
// `values`. Two "eq" rules joined by And give "((A=?) AND (B=?))" for columns A and B.
std::string BoundGridSearch(const web::GridQuery& query,
                            const std::map<std::string, std::string>& columns,
                            TKVRSQLParams& values) {
  std::string out;
  const char* joint = query.GroupOp == web::GridGroupOp::Or ? " OR " : " AND ";
  for (const auto& r : query.Rules) {
    auto it = columns.find(r.Field);
    if (it == columns.end()) continue;
    const std::string& col = it->second;
    // A typed text is matched as it stands: "%", "_" and "!" only match
    // themselves.
    std::string like;
    // "!" is the escape character of the LIKE conditions below and so escapes itself too. A "cn"
    // rule with "50%" binds "%50!%%": the outer signs are wildcards, the inner one is text.
    for (char ch : r.Value) {
      if (ch == '%' || ch == '_' || ch == '!') like += '!';
      like += ch;
    }
    std::string cond;
    if (r.Op == "cn") {
      cond = col + " LIKE ? ESCAPE '!'";
      values.Add("%" + like + "%");
    } else if (r.Op == "bw") {
      cond = col + " LIKE ? ESCAPE '!'";
      values.Add(like + "%");
    } else if (r.Op == "ew") {
      cond = col + " LIKE ? ESCAPE '!'";
      values.Add("%" + like);
    } else {
      static const std::map<std::string, std::string> kOps = {
          {"eq", "="}, {"ne", "<>"}, {"lt", "<"}, {"le", "<="}, {"gt", ">"}, {"ge", ">="}};
      auto op = kOps.find(r.Op);
      // An unknown operator leaves before anything is added to `values`; each "?" must have its
      // value in the same position.
      if (op == kOps.end()) continue;
      cond = col + op->second + "?";
      // Comparisons take the value as typed, since the escapes have a meaning only under LIKE.
      values.Add(r.Value);
    }
    out += (out.empty() ? "" : joint) + ("(" + cond + ")");
  }
  // The outer parentheses keep an OR search together when the caller joins it to other conditions
  // with AND.
  return out.empty() ? out : "(" + out + ")";
}

// The three parts share `cols`, as UNION ALL matches columns by position. The inner joins drop a
// link whose person, partner or tag no longer exists, and the rows come in no set order.
std::string LinksListSQL(const std::string& table, const std::string& ownerField) {
  const std::string from = "FROM *database*.[" + table + "] L ";
  const std::string cols =
      "L.[Link_Source], L.[" + ownerField + "], L.[Link_Id], L.[Company], L.[Id] ";
  const std::string owner = "WHERE L.[" + ownerField + "]=? AND L.[Link_Source]=";
  return "SELECT CONCAT(COALESCE(P.[First_Names],''),' ',COALESCE(P.[Last_Name],''),' ',"
         "COALESCE(P.[Maternal_Last_Name],''),' (email:',COALESCE(P.[email],''),')') AS "
         "[LinkTo], " +
         cols + from + "INNER JOIN *database*.[contacts_people] P ON L.[Link_Id]=P.[Id] " + owner +
         "'Person'\r\nUNION ALL\r\n"
         "SELECT CONCAT(COALESCE(E.[Name],''),' (',COALESCE(E.[Trade_Name],''),')') AS [LinkTo], " +
         cols + from + "INNER JOIN *database*.[contacts_legal_entities] E ON L.[Link_Id]=E.[Id] " +
         owner +
         "'Entity'\r\nUNION ALL\r\n"
         "SELECT T.[Description] AS [LinkTo], " +
         cols + from + "INNER JOIN *database*.[tags] T ON L.[Link_Id]=T.[Id] " + owner + "'Tag'";
}

// Only a leading "files/" is cut, six characters; a path without it comes back unchanged.
std::string GridImage(const std::string& path) {
  return path.rfind("files/", 0) == 0 ? path.substr(6) : path;
}


}  // namespace kvr
