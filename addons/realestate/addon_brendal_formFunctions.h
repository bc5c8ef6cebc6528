// The real-estate add-on's functions: the journal engine that books every
// business event of the add-on through a journal template (an INI text of
// journals_config naming queries, accounts and amounts), the template value
// language over the engine's two datasets, and the local record ids.
//
// Callers create it unseen for one action, give it their session and call
// Genera_Poliza once per record and template key; it keeps only the
// detail index of the XML reader and the id maker's state between calls.
//
// What the engine guards (a template is data any configurator may write):
// - "Asiento.SourceDataBase" and "Asiento.TargetDataBase" must be empty or
//   the session's entity database, "Asiento.Company" a company of it, and
//   Query1/Query2 one SELECT each; otherwise nothing is written and the
//   answer is kRefusedTemplate. The record id and the company are bound
//   values, never pasted into the statements.
// - The batch of the month and the journal number are taken together in one
//   transaction that locks the company's counter row first: two postings
//   never share a number or add one batch twice.
// - Each journal, master with its lines, is written in one transaction: a
//   failure leaves no journal without lines; the journals written before
//   stay, and the answer is the failure's message.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addons/realestate/KVRTemplateValues.h"
#include "core/forms/formTemplateEdit3.h"

namespace kvr {

class TDataSet;
class TKVRUserSession;
namespace web {
class TIWApplication;
}

extern const char* const kRefusedTemplate;

class TfrmFunctions {
 public:
  explicit TfrmFunctions(TKVRUserSession& session);

  TKVRUserSession* KVRUserSession;
  // The XML reader's detail index and end flag (the report engine moves them).
  int iDetalleXML01 = 0;
  bool vFinDetalles = false;
  // The local id maker's counter and last id.
  int vFolio_interno = 0;
  std::string vId_Last_Id;
  // The pause after each row posted (server.ini JournalTemplateWaitMs),
  // taken by the session once the event is over (TIWApplication::
  // PauseAnswer): nothing sleeps while the engine writes. PausedMs adds up
  // the pauses this engine asked for.
  int WaitMs = 128;
  long long PausedMs = 0;

  std::string Genera_Poliza(const std::string& IniFile, const std::string& vid);
  // The document-journal variant: the template is the configuration
  // folder's file named by DocumentJournalTemplateFile (a bare file name);
  // every row of Query1 gives the lines of each journal, the company is the
  // row's Company, the counter gr_next_numbers; "No cuadra la póliza" for a
  // journal whose lines do not balance (its rows stay).
  std::string Post_Journals(const std::string& IniFile, const std::string& vid);
  // Fills the text template of the report `id_report` (the first entry of
  // its ZIP archive) with its ds01/ds02 queries for the record `vid`, block
  // by block. Answers the empty text; the result is kept in ReportFileName
  // and ReportContent (a new id and the entry's extension) and, with an
  // application, sent to the browser from memory: nothing stays on disk. A
  // refusal is kept in ReportAlert.
  std::string Reporter(const std::string& id_report, const std::string& vid);
  web::TIWApplication* App = nullptr;
  std::string ReportFileName, ReportContent, ReportAlert;
  std::string Replace_value(TDataSet* Dataset1, TDataSet* Dataset2, const std::string& vValue);
  std::string Replace_value_Dataset(TDataSet* Dataset1, const std::string& vValue);

  // Ten characters: 7 hexadecimal digits of the clock (they change every 16
  // seconds) and the instance's counter 001..999.
  std::string Create_Id_local();
  // An id unlike the last one handed out; drawn from the session's id
  // generator, so that ids of instances running at once never collide.
  std::string Create_Id_local_Tested();
  static std::string RellenaIzquierda(const std::string& campo, int longitud);
  static std::string RellenaDerecha(const std::string& campo, int longitud);

  // The hidden test buttons: "Registra Cobros" books the template of Memo for
  // the test movement of server.ini (its answer in RegistraCobrosAnswer);
  // "Prueba Formula" shows ediValores evaluated in edisaldo.
  std::string Memo, RegistraCobrosAnswer, ediValores, edisaldo;
  void btnRegistraCobrosClick();
  void PruebaClick();

  // The template text of a key (journals_config.Config; empty when the key
  // has no row or the read fails).
  static std::string ReadTemplate(TKVRUserSession& session, const std::string& key);

  // The seconds of the id maker's clock (tests set it).
  long long (*ClockSeconds)() = nullptr;

 private:
  void Wait(int times);
};

// One due instalment the due-date run could not book: its contract and
// payment number and the journal engine's answer.
struct TKVRDueFailure {
  std::string Id, Contract, Payment, Answer;
};

// The due-date run: every open row (status 0 or none) of the company's
// collection schedules due on or before `today` ("yyyy-mm-dd"), of a signed
// contract (10) with an owner among its signers, in contract and payment
// order, gets the journal of its key ("Vencidos" for housing, "Venciiva"
// for the other types) and status 10, both in one transaction: a row whose
// journal does not answer "OK" keeps status 0 and no journal, and is listed
// in `failures`. Answers the rows booked.
int ProcesaVencimientos(TKVRUserSession& session, const std::string& today,
                        std::vector<TKVRDueFailure>* failures = nullptr);

// The contact synchronisation: every partner of the company database
// copied into `gr_contacts` of each database of server.ini's
// ContactSyncDatabases (plain names only; checked before anything is
// written), updating a row of the same id (in any case) in place, else
// adding one; each target in one transaction. Only sessions of the company
// named ContactSyncCompanyName synchronise. Answers "Sincronización
// Terminada" or why not (a target that failed keeps what it held; the ones
// before it stay written).
std::string SincronizarContactos(TKVRUserSession& session);

// Copies the pawn contract `from` into the contract `to` (made when
// missing, refused from status 10 on): its holder, terms and charges, a
// number from `numberingCompany`'s xx_contratos counter unless the target
// has one, and all its lines in place of the target's; one transaction.
// "OK" or why not.
std::string Importa_Contrato(TKVRUserSession& session, const std::string& from, const std::string& to,
                             const std::string& numberingCompany);

// The condition test: the text's left operand (before its first "=", "<"
// or ">", the whole text without one) evaluated as an expression, and put
// in place of every occurrence of the operand.
std::string CondicionEvaluada(const std::string& text);
// The image test: the CFDI verification QR of `values` (issuer tax id,
// receiver tax id, total, UUID, comma-separated) as Base64 of its bitmap,
// when the development `development` of the company can be read; else empty.
std::string ImagenQR64(TKVRUserSession& session, const std::string& development, const std::string& values);

// The tool form of the main menu's "Funciones" (its menu class name is
// "TfrmFunctions", its security name "frmFunctions"): the tab "Funciones"
// with the due-date run. Its record is never used.
class TfrmFunctionsForm : public TfrmTemplateEdit3 {
 public:
  explicit TfrmFunctionsForm(web::TIWApplication& app);
  std::string ClassName() const override { return "TfrmFunctions"; }

  web::TIWButton* btnVencimientos = nullptr;
  web::TIWButton* btn1 = nullptr;  // "Sincronizar Contactos"
  // Hidden: "Copia Contrato PELU" with the contracts of server.ini.
  web::TIWButton* btnClonaContrato = nullptr;
  std::string ClonaContratoAnswer;
  // Hidden: "Reporte Final", "Pólizas Sarvik", "Condición", "Imagen 64",
  // "Registra Cobros", "Prueba Formula", on the engine of the form.
  web::TIWButton *btnReporteFinal = nullptr, *btnPolizaSarvik = nullptr, *btnCondicion = nullptr,
                 *btnImage = nullptr, *btnRegistraCobros = nullptr, *Prueba = nullptr;
  std::string PolizaSarvikAnswer, ediValores, Imagen64;
  // The day the run takes as today (tests set it).
  std::function<std::string()> Today;

  // "Procesa Vencimientos": the run, then its closing alert with the rows
  // that failed.
  void btnVencimientosClick();
  void btn1Click();
  void btnClonaContratoClick();
  void btnReporteFinalClick();
  void btnPolizaSarvikClick();
  void btnCondicionClick();
  void btnImageClick();
  // The journal engine the hidden buttons run on (made with the session).
  TfrmFunctions* Engine();

 protected:
  void IWAppFormRender() override;

 private:
  std::unique_ptr<TfrmFunctions> FEngine;
};

}  // namespace kvr
