/*
 * Builds ten sealed and stamped invoices for one day, a renewal and a redemption for each of five
 * ramos, and returns them as named XML texts without touching a database.
 */
#include "standins/KVRDemoDailyCfdi.h"

#include "standins/KVRTestCfdi.h"

namespace kvr {

std::vector<TDemoDailyCfdi> DemoDailyCfdi(const std::string& day) {
  const auto branch = testcfdi::TTestSigner::Generate("EKU9003173C9", "Empresa Demo SA de CV");
  const auto provider = testcfdi::TTestSigner::Generate("SAT970701NN3", "Proveedor de certificacion de prueba");
  std::vector<TDemoDailyCfdi> out;
  // Runs on across both loops, so names go from WD1.xml (alhajas, refrendo) to WD10.xml (autos,
  // desempeño). It restarts with each call, while the UUIDs are new each time.
  int folio = 0;
  for (const char* ramo : {"alhajas", "plata", "varios", "relojes", "autos"})
    for (const auto& [what, amount] : {std::pair{"refrendo", "100.00"}, std::pair{"desempeño", "200.00"}}) {
      testcfdi::TCfdiDraft d;
      d.Serie = "WD";
      d.Folio = std::to_string(++folio);
      d.Fecha = day + "T20:00:00";
      d.EmisorRfc = "EKU9003173C9";
      d.EmisorNombre = "Empresa Demo SA de CV";
      d.ReceptorRfc = "XAXX010101000";
      d.ReceptorNombre = "Público en general";
      d.UsoCFDI = "P01";
      d.Lines.push_back({"84121500", "1", "E48", "Servicio",
                         std::string("operaciones de ") + what + " soportadas " + ramo, amount});
      const std::string xml = testcfdi::SealCfdi(testcfdi::DraftXml(d), branch);
      // Stamped five minutes after the issue time set above.
      out.push_back({"WD" + d.Folio + ".xml", testcfdi::StampCfdi(xml, testcfdi::NewUUID(), day + "T20:05:00", provider)});
    }
  return out;
}

}  // namespace kvr
