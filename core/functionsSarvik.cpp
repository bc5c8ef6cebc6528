/*
 * Answers questions about user rights, ledger auxiliaries, listed tax ids and stored invoices by
 * running SQL through a session's OpenDataset. The rights and ledger helpers exist once and take
 * an Opener, so the overloads for both session types share one body and differ only in the lambda
 * they pass. Values reach the SQL text through SQLQuoteValue, while a record Id travels as its own
 * argument beside the '*currentid*' mark. A failed open leaves the query inactive, so results are
 * read only after an Active() test.
 */
#include "core/functionsSarvik.h"

#include <functional>

#include "core/KVR.Dataset.h"
#include "core/KVR.UserSession.h"

namespace kvr {

namespace {

using Opener = std::function<std::string(TDataSet*, const std::string&, const std::string&,
                                         const std::string&, const std::string&)>;

// Collects the letters from all groups of the user, then asks separately about the administrator
// mark. The two queries are independent, so a user without any letter on the form can still get
// "*" alone.
std::string Privilages(const Opener& open, const std::string& form, const std::string& user,
                       const std::string& company) {
  const std::string u = SQLQuoteValue(user);
  TKVRQuery rights("UserSecurityPrivilages");
  open(&rights,
       "SELECT * FROM *database*.[security_group_forms] WHERE [Group_Id] IN (SELECT [Group_Id] "
       "FROM *database*.[security_user_groups] WHERE [User_Id]='" +
           u + "') AND ([Form]='" + SQLQuoteValue(form) + "')",
       "", "", "UserSecurityPrivilages");
  std::string held;
  if (rights.Active())
    for (rights.First(); !rights.Eof(); rights.Next()) held += rights.FieldByName("Privilages").AsString();
  // Walking the fixed alphabet instead of the rows sets the order, drops repeats and ignores
  // characters outside it: rows "EA" and "XI" make "EAXI", which comes out as "AEIX".
  std::string letters;
  for (char c : std::string("AEIDFVCRX0156"))
    if (held.find(c) != std::string::npos) letters += c;

  // The WHERE tests on SGLE and SGRP discard the rows their LEFT JOINs would fill with nulls, so a
  // group counts only if it is linked to this company and has Administrator=1. The form plays no
  // part here.
  TKVRQuery admin("UserSecurityPrivilages");
  open(&admin,
       " SELECT SUG.[Group_Id], SGRP.[Administrator], SGRP.[Group_Name], SGLE.[Legal_Entity], LE.[Name]"
       " FROM *database*.[security_user_groups] SUG"
       " LEFT JOIN *database*.[security_group_legal_entities] SGLE ON SUG.[Group_Id] = SGLE.[Group_Id]"
       " LEFT JOIN *database*.[security_groups] SGRP ON SUG.[Group_Id]=SGRP.[Id]"
       " LEFT JOIN *database*.[legal_entities] LE ON SGLE.[Legal_Entity]=LE.[Id]"
       " WHERE SUG.[User_Id]='" +
           u + "' AND SGLE.[Legal_Entity]='" + SQLQuoteValue(company) + "' AND SGRP.[Administrator]=1",
       "", "", "UserSecurityPrivilages");
  if (admin.Active() && admin.RecordCount() > 0) letters += '*';
  return letters;
}

// Looks the row up by Company and Id, then edits it or appends a new one, so repeated calls for
// the same pair keep updating one row.
void GlAuxiliaries(const Opener& open, const std::string& id, const std::string& company,
                   const std::string& type, const std::string& auxiliary, const std::string& description) {
  // The fields set below are found by name in this result, so a further column to write has to
  // join the SELECT list as well.
  TKVRQuery q("Update_gl_auxiliaries");
  open(&q,
       "SELECT [Auxiliary], [Description], [Type], [Company], [Id] FROM *database*.[gl_auxiliaries] "
       "WHERE [Company]='" +
           SQLQuoteValue(company) + "' and [Id]='*currentid*' ",
       "", id, "Update_gl_auxiliaries");
  // A failed read must not pass for "no row", which would lead to Append for an Id that may
  // already be stored.
  if (!q.Active()) throw EKVRDatasetError("Error: gl_auxiliaries no disponible");
  if (q.RecordCount() > 0)
    q.Edit();
  else
    q.Append();
  q.FieldByName("Auxiliary").SetAsString(auxiliary);
  q.FieldByName("Description").SetAsString(description);
  q.FieldByName("Type").SetAsString(type);
  // Company and Id are needed for an appended row; for an edited one they repeat the values it was
  // found by.
  q.FieldByName("Company").SetAsString(company);
  q.FieldByName("Id").SetAsString(id);
  q.Post();
}

// The lambda holds the session by reference, so an Opener must not outlive it; the callers below
// use it up within one call.
Opener SessionOpener(TKVRUserSession& s) {
  return [&s](TDataSet* d, const std::string& sql, const std::string& f, const std::string& id,
              const std::string& r) { return s.OpenDataset(d, sql, f, id, r); };
}
Opener DatabaseOpener(TKVRDatabase0& s) {
  return [&s](TDataSet* d, const std::string& sql, const std::string& f, const std::string& id,
              const std::string& r) { return s.OpenDataset(d, sql, f, id, r); };
}

}  // namespace

std::string UserSecurityPrivilages(TKVRUserSession& Session, const std::string& FormName,
                                   const std::string& UserId, const std::string& CompanyId) {
  // Empty arguments are replaced before the shared code runs, so Privilages works with the user
  // and company it is given and knows no defaults.
  return Privilages(SessionOpener(Session), FormName, UserId.empty() ? Session.UserId() : UserId,
                    CompanyId.empty() ? Session.CompanyId() : CompanyId);
}
std::string UserSecurityPrivilages(TKVRDatabase0& Session, const std::string& FormName,
                                   const std::string& UserId, const std::string& CompanyId) {
  return Privilages(DatabaseOpener(Session), FormName, UserId.empty() ? Session.UserId() : UserId,
                    CompanyId.empty() ? Session.CompanyId() : CompanyId);
}

// Statuses between the listed values, such as 1 to 6 or 20 to 59, fall through to the empty
// string. Note that 75 shares the icon of 60, although it directly follows the range 70 to 74.
std::string GetGridStatusIcon(int Status) {
  if (Status == 0) return "files/_grid_status_edit16.png";
  if (Status == 7) return "files/_grid_status_edit_finish16.png";
  if (Status == 8) return "files/_grid_status_edit_reject16.png";
  if (Status == 9) return "files/_grid_status_process_error16.png";
  if (Status == 10) return "files/_grid_status_edit_ok16.png";
  if (Status >= 11 && Status <= 19) return "files/_grid_status_process16.png";
  if (Status == 60 || Status == 75) return "files/_grid_status_cancelled16.png";
  if (Status == 65) return "files/_grid_flag_yellow.png";
  if (Status >= 70 && Status <= 74) return "files/_grid_status_process_ok16.png";
  return "";
}

void Update_gl_auxiliaries(TKVRUserSession& Session, const std::string& Id, const std::string& Company,
                           const std::string& Type, const std::string& Auxiliary,
                           const std::string& Description) {
  GlAuxiliaries(SessionOpener(Session), Id, Company, Type, Auxiliary, Description);
}
void Update_gl_auxiliaries(TKVRDatabase0& Session, const std::string& Id, const std::string& Company,
                           const std::string& Type, const std::string& Auxiliary,
                           const std::string& Description) {
  GlAuxiliaries(DatabaseOpener(Session), Id, Company, Type, Auxiliary, Description);
}

std::string BlackList33(TKVRDatabase0& Session, const kvr::cfdi::TCfdi32& Cfdi) {
  // Read only when present, so the caller's receipt gains no empty attribute.
  std::string rfc;
  // CFDPriv is tested first because Emisor() is called through it.
  if (Cfdi.CFDPriv && Cfdi.CFDPriv->Emisor()->HasAttribute("rfc"))
    rfc = Cfdi.CFDPriv->Emisor()->rfc();
  TKVRQuery query("BlackList33");
  Session.OpenDataset(
      &query,
      "SELECT * FROM *globaldatabase*.[sat_lista_negra] WHERE [RFC]='" + SQLQuoteValue(rfc) + "'",
      "", "", "BlackList33");
  if (query.Active() && query.RecordCount() > 0) return "RFC: se encuentra en lista negra del SAT";
  return "OK";
}

std::unique_ptr<kvr::cfdi::TCfdi33> LoadCfdi33FromElectronicInvoice(TKVRDatabase0& Session,
                                                                    const std::string& Id) {
  TKVRQuery query("LoadCfdi33FromElectronicInvoice");
  Session.OpenDataset(&query,
                      "SELECT * FROM *database*.[electronic_invoice] WHERE [Id]='*currentid*'", "",
                      Id, "Upload XML");
  auto cfdi = std::make_unique<kvr::cfdi::TCfdi33>();
  std::string xml;
  // With no row or a failed read xml stays empty and is still handed to LoadFromString. Its result
  // is not checked, so a caller gets an object in every such case and has to look at its content,
  // for example Version().
  if (query.Active() && query.RecordCount() > 0) xml = query.FieldByName("XML").AsString();
  cfdi->LoadFromString(xml);
  return cfdi;
}

}  // namespace kvr
