/*
 * Fills a demo company's register with three stamped CFDI from one supplier. The company's RFC and
 * name are read from the database first, since they become the receiver of each draft. Each draft
 * then goes through XML, seal and stamp, and InsertCfdiIntoRegister stores it. The second
 * invoice's UUID is kept, because the payment has to name it.
 */
#include "standins/KVRDemoCfdi.h"

#include <stdexcept>

#include "core/data/KVR.Database0.h"
#include "core/data/KVR.Dataset.h"
#include "standins/KVRCfdiRegister.h"
#include "standins/KVRTestCfdi.h"

namespace kvr {

std::vector<std::string> SeedDemoSupplierCfdi(TKVRDatabase0& db, const std::string& entityDatabase,
                                              const std::string& company) {
  TKVRUserSesionParams params;
  params.EntityDatabase = entityDatabase;
  TKVRQuery q("DemoCfdi");
  std::string status = db.OpenDatasetParams(
      &q, "SELECT [Id] FROM *database*.[electronic_invoice] WHERE [Company]=? AND [Sender_TaxId]=?",
      "", "", "DemoCfdi", params, {company, kDemoSupplierRfc});
  if (status != "OK") throw std::runtime_error(status);
  // One row from this supplier is enough for the company to count as seeded, so a second call adds
  // nothing and returns an empty list.
  if (!q.IsEmpty()) return {};
  TKVRQuery le("DemoCfdi");
  status = db.OpenDatasetParams(
      &le, "SELECT [Tax_Id],[Name] FROM *database*.[legal_entities] WHERE [Id]=?", "", "",
      "DemoCfdi", params, {company});
  if (status != "OK" || le.IsEmpty())
    throw std::runtime_error("the demo company is missing: " + status);
  const std::string rfc = le.FieldByName("Tax_Id").AsString(),
                    name = le.FieldByName("Name").AsString();

  // Two signers are needed: the supplier seals the invoice and the provider stamps it.
  const auto supplier = testcfdi::TTestSigner::Generate(kDemoSupplierRfc, kDemoSupplierName);
  const auto provider =
      testcfdi::TTestSigner::Generate("SAT970701NN3", "Proveedor de certificacion de prueba");
  auto draft = [&](const std::string& folio, const std::string& fecha) {
    testcfdi::TCfdiDraft d;
    d.Serie = "F";
    d.Folio = folio;
    d.Fecha = fecha;
    d.EmisorRfc = kDemoSupplierRfc;
    d.EmisorNombre = kDemoSupplierName;
    // The receiver must carry the company's own RFC, or the register would refuse the CFDI.
    d.ReceptorRfc = rfc;
    d.ReceptorNombre = name;
    return d;
  };
  auto stamp = [&](const testcfdi::TCfdiDraft& d, const std::string& uuid, const std::string& at) {
    // The order is fixed: the seal is made over the finished XML, and the stamp is put on the
    // sealed text.
    return testcfdi::StampCfdi(testcfdi::SealCfdi(testcfdi::DraftXml(d), supplier), uuid, at,
                               provider);
  };
  std::vector<std::string> ids;
  auto insert = [&](const std::string& xml) {
    const TCfdiInsertResult r = InsertCfdiIntoRegister(db, entityDatabase, company, xml);
    // A refusal comes back as a result, not an exception, so it is turned into one here.
    if (r.Id.empty()) throw std::runtime_error(r.Text);
    ids.push_back(r.Id);
  };
  auto first = draft("1001", "2026-11-03T10:15:00");
  first.Lines = {{"43211503", "2", "H87", "Pieza", "Computadora portátil", "18500.00"},
                 {"43211708", "2", "H87", "Pieza", "Ratón inalámbrico", "350.00"}};
  const std::string uuid1 = testcfdi::NewUUID();
  insert(stamp(first, uuid1, "2026-11-03T10:16:00"));
  auto second = draft("1002", "2026-11-20T12:00:00");
  second.Lines = {
      {"81112101", "1", "E48", "Servicio", "Instalación y configuración de equipos", "4200.00"}};
  const std::string uuid2 = testcfdi::NewUUID();
  insert(stamp(second, uuid2, "2026-11-20T12:01:00"));
  auto payment = draft("2001", "2026-12-02T09:30:00");
  payment.Serie = "P";
  payment.Kind = "P";
  payment.PagoUUID = uuid2;
  // The payment settles the second invoice in full: 4200.00 plus 16 percent VAT (672.00) is
  // 4872.00.
  payment.PagoMonto = "4872.00";
  payment.PagoFecha = "2026-12-01T12:00:00";
  insert(stamp(payment, testcfdi::NewUUID(), "2026-12-02T09:31:00"));
  return ids;
}

}  // namespace kvr
