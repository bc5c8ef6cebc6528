// The pawn counter's reads against the same statements on the raw sqlite3 C
// API, in the same run (the program's own session on SQLite): the contract
// list of a branch over 100 000 contracts with their holders' names, as
// its refresh reads it, and the nine-pledge grids of one and of ten
// contracts with each pledge's path description up the classification tree. The counters give the time of
// each side and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "core/web/HeadlessDriver.h"
#include "pawnshop/KVRPawnContracts.h"
#include "pawnshop/addon_pelu_formContratosEmpeno.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;

// With kHolders at 1 000 and the holder chosen by i % kHolders, each holder has 100 contracts.
constexpr int kContracts = 100000;
constexpr int kHolders = 1000;

// Pads the number with zeros to nine digits, so ids have equal length and sort as their numbers
// do: Id('x', 42) is x000000042. The number must not be negative or longer than nine digits,
// because the unsigned subtraction would wrap and the string constructor would throw.
std::string Id(char kind, int n) {
  std::string digits = std::to_string(n);
  return std::string(1, kind) + std::string(9 - digits.size(), '0') + digits;
}

void BM_PawnContractList100k(benchmark::State& state) {
  testkit::TKitUser user;
  // Has to be set before the kit is built, since the kit receives the user in its constructor.
  user.Administrator = true;
  testkit::TFormsTestKit kit(user);
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  for (int i = 0; i < kHolders; ++i)
    conn.Execute("INSERT INTO " + db + "\"contacts_legal_entities\" (Id,Company,Name) VALUES (?,'c1',?)",
                 {TKVRValue::Text(Id('h', i)), TKVRValue::Text("Pignorante " + std::to_string(i))});
  // Ids count from 0 and contract numbers from 1: i = 1234 is contract 1235, held by h000000234.
  for (int i = 0; i < kContracts; ++i)
    conn.Execute("INSERT INTO " + db +
                     "\"xx_pelu_contrato_master\" (Id,Company,NumContrato,Unidad_negocio,Ramo,"
                     "Fecha_inicio,Fecha_vencimiento,Prestamo,Id_contacto,Status) VALUES "
                     "(?,'c1',?,'b1','Alhajas','2020-01-01 00:00:00','2020-01-28 00:00:00',1000,?,10)",
                 {TKVRValue::Text(Id('x', i)), TKVRValue::Int(i + 1),
                  TKVRValue::Text(Id('h', i % kHolders))});
  conn.Execute("COMMIT", {});

  web::HeadlessDriver d(kit);
  auto& list = kit.OpenList<TfrmContratosEmpenoQuery>(d);
  // The grid's search with no term reads the list again.
  auto refresh = [&] { return d.Fire("gridDataQuery", "search").Status; };
  // The first refresh runs outside the timing and must come before the two reads from dataset0
  // below, which take the statement and the row count it produced.
  if (refresh() != 200) {
    state.SkipWithError("the refresh was refused");
    return;
  }
  const std::string sql = list.dataset0.SQLSent();
  const size_t shown = static_cast<size_t>(list.dataset0.RecordCount());
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  auto rawList = [&] { return bench::RawRows(raw, sql); };
  // The raw side runs the very text the list sent, so a differing row count means the two sides
  // are not reading the same data and a ratio would say nothing. Both branches fall through to the
  // close below.
  if (rawList() != shown) {
    state.SkipWithError("the raw statement finds other rows");
  } else {
    bench::TimeSideBySide(state, refresh, rawList);
    state.counters["rows_shown"] = static_cast<double>(shown);
  }
  sqlite3_close(raw);
}
BENCHMARK(BM_PawnContractList100k)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PawnNinePledgeGrid(benchmark::State& state) {
  const int contracts = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  // Three levels: "Oro", "14 K", nine leaves; each contract with one pledge
  // on each leaf.
  kit.Exec("INSERT INTO *database*.[items_clasification] ([Id],[Company],[Description],[Level],[Parent]) "
           "VALUES ('i1','c1','Oro',1,NULL),('i2','c1','14 K',2,'i1')");
  // The leaves l1 to l9 hang from i2, which hangs from i1, so the path of l3 is Oro, 14 K, Anillo
  // 3.
  for (int k = 1; k <= 9; ++k) {
    const std::string n = std::to_string(k);
    kit.Exec("INSERT INTO *database*.[items_clasification] ([Id],[Company],[Description],[Level],"
             "[Parent],[Last_level]) VALUES ('l" + n + "','c1','Anillo " + n + "',3,'i2',1)");
  }
  // Both sides walk this list of contract ids, in the same order.
  std::vector<std::string> masters;
  for (int c = 1; c <= contracts; ++c) {
    const std::string m = "x" + std::to_string(c);
    masters.push_back(m);
    kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_master] ([Id],[Company],[NumContrato],[Status]) "
             "VALUES ('" + m + "','c1'," + std::to_string(c) + ",0)");
    for (int k = 1; k <= 9; ++k) {
      const std::string n = std::to_string(k);
      // The line number is a single digit from 1 to 9, so the joined id stays unique: contract x1
      // gives dx11 to dx19 and x10 gives dx101 to dx109.
      kit.Exec("INSERT INTO *database*.[xx_pelu_contrato_detail] ([Id],[Company],[Id_master],[Linea],"
               "[Id_item_clasification],[Cantidad],[Peso],[Avaluo],[Prestamo]) VALUES ('d" + m + n +
               "','c1','" + m + "'," + n + ",'l" + n + "',1,3.5,654.5,400)");
    }
  }
  // The left join keeps a pledge whose classification is missing. The raw statement below repeats
  // these columns in the same order; a change here has to be made there too.
  const std::string pledges =
      "SELECT [d].[Id],[d].[Linea],[d].[Cantidad],[d].[Peso],[d].[Peso_otros],[d].[Avaluo],"
      "[d].[Prestamo],[d].[Promociones],[d].[Caracteristicas],[d].[Id_item_clasification],"
      "[i].[Description] FROM *database*.[xx_pelu_contrato_detail] [d] LEFT JOIN "
      "*database*.[items_clasification] [i] ON [i].[Id]=[d].[Id_item_clasification] "
      "WHERE [d].[Id_master]=? ORDER BY [d].[Linea]";
  // Each contract's grid as the contract form fills it: the pledges, then
  // each one's path through one dataset kept for the grid.
  auto program = [&] {
    // The total length of the descriptions is the result, which gives the two sides one number to
    // compare.
    size_t chars = 0;
    for (const std::string& m : masters) {
      // Both datasets live for one contract, so paths is shared by its nine pledges and starts
      // anew with the next contract.
      TKVRQuery q("grid"), paths("PawnItemPath");
      kit.Session().OpenDataset(&q, pledges, "", "", "bench", {m});
      for (q.First(); !q.Eof(); q.Next())
        chars += PawnItemPathDescription(kit.Session(), FieldText(q, "Id_item_clasification"), paths).size();
    }
    return chars;
  };
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* raw = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  const std::string p = "\"" + kit.EntityDatabase() + "\".";
  sqlite3_stmt *grid = nullptr, *up = nullptr;
  sqlite3_prepare_v2(raw,
                     ("SELECT d.Id,d.Linea,d.Cantidad,d.Peso,d.Peso_otros,d.Avaluo,d.Prestamo,"
                      "d.Promociones,d.Caracteristicas,d.Id_item_clasification,i.Description FROM " +
                      p + "xx_pelu_contrato_detail d LEFT JOIN " + p +
                      "items_clasification i ON i.Id=d.Id_item_clasification WHERE d.Id_master=? "
                      "ORDER BY d.Linea")
                         .c_str(),
                     -1, &grid, nullptr);
  sqlite3_prepare_v2(raw,
                     ("SELECT Description,Level,Parent FROM " + p + "items_clasification WHERE Id=?").c_str(),
                     -1, &up, nullptr);
  // Copies the text, as SQLite's pointer does not outlive the next step or reset. NULL becomes an
  // empty string, which is how the empty Parent of a top row ends the climb below.
  auto text = [](sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return std::string(t ? reinterpret_cast<const char*>(t) : "");
  };
  auto rawGrid = [&] {
    size_t chars = 0;
    for (const std::string& m : masters) {
      sqlite3_bind_text(grid, 1, m.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(grid) == SQLITE_ROW) {
        std::vector<std::string> chain;
        std::string id = text(grid, 9);
        int level = 0;
        // Climbs from the leaf by Parent. For l3 the level is 3 and the chain grows from Anillo 3
        // to 14 K, Anillo 3 and then Oro, 14 K, Anillo 3, where its size reaches the level and the
        // loop stops. The limit of five ends the climb even if the parents formed a circle.
        for (int i = 0; i < 5 && !id.empty(); ++i) {
          sqlite3_bind_text(up, 1, id.c_str(), -1, SQLITE_TRANSIENT);
          // An id with no row ends the path with what has been found. The reset comes before the
          // break so that the statement can be bound again for the next pledge.
          if (sqlite3_step(up) != SQLITE_ROW) {
            sqlite3_reset(up);
            break;
          }
          // The level is taken from the pledge's own row only; the ancestors have smaller ones and
          // would stop the climb too early.
          if (i == 0) level = sqlite3_column_int(up, 1);
          // Each ancestor goes in front, so the chain reads from the top down to the leaf.
          chain.insert(chain.begin(), text(up, 0));
          id = text(up, 2);
          sqlite3_reset(up);
          if (static_cast<int>(chain.size()) >= level) break;
        }
        chars += PawnPathDescription(level, chain).size();
      }
      sqlite3_reset(grid);
    }
    return chars;
  };
  // Compares total lengths, not the texts themselves. The test for zero rejects a run in which
  // both sides found nothing. These calls also run each side before the timing starts.
  if (program() != rawGrid() || program() == 0) {
    state.SkipWithError("the raw side reads other descriptions");
  } else {
    bench::TimeSideBySide(state, program, rawGrid);
  }
  // Both statements must be finalized before the connection is closed, and on the failed
  // comparison as well, so this stands after the branches.
  sqlite3_finalize(grid);
  sqlite3_finalize(up);
  sqlite3_close(raw);
}
BENCHMARK(BM_PawnNinePledgeGrid)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

KVR_BESIDE_MAIN()
