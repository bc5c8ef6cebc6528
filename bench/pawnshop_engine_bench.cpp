// The contract engine over 10 000 and 100 000 generated contracts (the program's own
// session on SQLite): what each owes on a working date (Calcula_Intereses)
// and an automatic-renewal run that finds every contract's advance short
// (each contract one transaction: its row locked, its advances summed, its
// charges computed), against the same statements on the raw sqlite3 C API
// with the same arithmetic, in the same run. The counters give the time of
// each and their ratio (reported, not gated).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/RawSqliteBeside.h"
#include "core/data/KVR.DBDriver.h"
#include "core/data/KVR.Database0.h"
#include "core/session/KVR.UserSession.h"
#include "pawnshop/KVRPawnCash.h"
#include "pawnshop/engine/KVRPawnCharges.h"
#include "pawnshop/engine/addon_pelu_MovsEmpeno.h"
#include "tests/kit/FormsTestKit.h"

namespace {

using namespace kvr;


// The working date of both sides. It falls three days after the first due row that Generate writes
// (2020-01-07) and before the second, and the contracts have three days of grace. Moving it
// changes which rows are due.
double Jan10() {
  TKVRDateTime t;
  t.Year = 2020;
  t.Month = 1;
  t.Day = 10;
  return t.ToOleDate();
}

// Nine padded digits after the letter, so Id('v', 5) is v000000005. The largest number used is 99
// 999 * 4 + 4 = 400 000, well within the nine digits the subtraction needs.
std::string Id(char kind, int n) {
  std::string digits = std::to_string(n);
  return std::string(1, kind) + std::string(9 - digits.size(), '0') + digits;
}

// Contracts of 1 000.00 from 2020-01-01 on four weekly rows, each with an
// advance of 10.00 (short of any renewal).
void Generate(testkit::TFormsTestKit& kit, int contracts) {
  auto& conn = *kit.Session().KVRDatabase().DBConnection();
  const std::string db = "\"" + kit.EntityDatabase() + "\".";
  conn.Execute("BEGIN", {});
  // All contracts belong to this one branch, whose settings TRaw::Total looks up by column name.
  conn.Execute("INSERT INTO " + db +
                   "\"gr_business_units\" (Id,Company,Name,xx_dias_por_semana,"
                   "xx_cargos_por_intereses,xx_cobro_comision_extemporaneo,xx_iva) VALUES "
                   "('b1','c1','Centro',7,'Día',2,16)",
               {});
  for (int i = 0; i < contracts; ++i) {
    const std::string c = Id('x', i);
    conn.Execute("INSERT INTO " + db +
                     "\"xx_pelu_contrato_master\" (Id,Company,NumContrato,Unidad_negocio,Prestamo,"
                     "Interes,Almacenaje,Iva,Dias_gracia,Status) VALUES (?,'c1',?,'b1',1000,5,1,16,3,10)",
                 {TKVRValue::Text(c), TKVRValue::Int(i + 1)});
    // i * 4 + k gives every due row its own id: contract 0 has v1 to v4 and contract 1 has v5 to
    // v8. The amounts grow with the week: row 2 has 100 of interest, 20 of storage and 19.2 of
    // VAT, which is 16 % of 120.
    for (int k = 1; k <= 4; ++k)
      conn.Execute("INSERT INTO " + db +
                       "\"xx_pelu_contrato_vencimientos\" (Id,Company,Id_master,Fecha_vencimiento,"
                       "Capital,Intereses,Almacenaje,Iva) VALUES (?,'c1',?,?,1000,?,?,?)",
                   {TKVRValue::Text(Id('v', i * 4 + k)), TKVRValue::Text(c),
                    TKVRValue::Text("2020-01-" + std::string(k == 1 ? "07" : k == 2 ? "14" : k == 3 ? "21" : "28") +
                                    " 00:00:00"),
                    TKVRValue::Real(50.0 * k), TKVRValue::Real(10.0 * k),
                    TKVRValue::Real(9.6 * k)});
    conn.Execute("INSERT INTO " + db +
                     "\"xx_pelu_contrato_movimientos\" (Id,Company,Id_contrato,Concepto,Abono,Status) "
                     "VALUES (?,'c1',?,'Anticipo',10,70)",
                 {TKVRValue::Text(Id('m', i)), TKVRValue::Text(c)});
  }
  conn.Execute("COMMIT", {});
}

// The engine's reads of one contract's charges on the raw API, with the
// same arithmetic.
struct TRaw {
  // Borrowed: the destructor finalizes the statements but leaves the connection to the caller.
  sqlite3* Db = nullptr;
  sqlite3_stmt *Contract = nullptr, *Branch = nullptr, *Credits = nullptr, *Rows = nullptr,
               *Lock = nullptr, *Advances = nullptr;
  explicit TRaw(sqlite3* db, const std::string& alias) : Db(db) {
    const std::string p = "\"" + alias + "\".";
    auto prep = [&](sqlite3_stmt** st, const std::string& sql) {
      sqlite3_prepare_v2(Db, sql.c_str(), -1, st, nullptr);
    };
    // All columns are read here and for the branch, and Total picks out the ones it needs by name,
    // so the order of the columns does not matter.
    prep(&Contract, "SELECT * FROM " + p + "xx_pelu_contrato_master WHERE Id=?");
    prep(&Branch, "SELECT * FROM " + p + "gr_business_units WHERE Id=?");
    prep(&Credits, "SELECT Abono FROM " + p +
                       "xx_pelu_contrato_movimientos WHERE Id_contrato=? AND Concepto='Intereses a Favor'");
    prep(&Rows, "SELECT Fecha_vencimiento,Intereses,Almacenaje,Iva FROM " + p +
                    "xx_pelu_contrato_vencimientos WHERE Id_master=?");
    // Sets the status to itself. The row keeps its value, but SQLite still does the work of a
    // write.
    prep(&Lock, "UPDATE " + p + "xx_pelu_contrato_master SET Status=Status WHERE Id=?");
    // Wider than Credits: this takes the advances as well as the interest in favour, while Credits
    // takes only the latter.
    prep(&Advances, "SELECT Abono FROM " + p +
                        "xx_pelu_contrato_movimientos WHERE Id_contrato=? AND (Concepto='Anticipo' OR "
                        "Concepto='Intereses a Favor')");
  }
  ~TRaw() {
    for (auto* st : {Contract, Branch, Credits, Rows, Lock, Advances}) sqlite3_finalize(st);
  }
  // Returns a copy because SQLite's pointer is lost at the next step or reset; NULL becomes an
  // empty string.
  static std::string Text(sqlite3_stmt* st, int c) {
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
  // Gathers the input in four reads, of the contract, its branch, its credits and its due rows,
  // and leaves the arithmetic to PawnChargesAt. The contract has to be read first, as it names the
  // branch. If no contract is found, the branch stays empty and the input keeps its defaults.
  TKVRMoney4 Total(const std::string& id) {
    TKVRPawnChargesInput in;
    sqlite3_bind_text(Contract, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    std::string branch;
    if (sqlite3_step(Contract) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(Contract); ++c) {
        const std::string name = sqlite3_column_name(Contract, c);
        // Amounts of money go from text to TKVRMoney4 through PawnAmountOf without passing through
        // a double; the rates are read as doubles.
        if (name == "Prestamo") in.Prestamo = PawnAmountOf(Text(Contract, c));
        if (name == "Interes") in.Interes = sqlite3_column_double(Contract, c);
        if (name == "Almacenaje") in.Almacenaje = sqlite3_column_double(Contract, c);
        if (name == "Iva") in.Iva = sqlite3_column_double(Contract, c);
        if (name == "Dias_gracia") in.Dias_gracia = sqlite3_column_int(Contract, c);
        if (name == "Unidad_negocio") branch = Text(Contract, c);
      }
    }
    sqlite3_reset(Contract);
    sqlite3_bind_text(Branch, 1, branch.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(Branch) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(Branch); ++c) {
        const std::string name = sqlite3_column_name(Branch, c);
        if (name == "xx_dias_por_semana") in.DiasPorSemana = sqlite3_column_int(Branch, c);
        if (name == "xx_cargos_por_intereses") in.CargosPorIntereses = Text(Branch, c);
        if (name == "xx_cobro_comision_extemporaneo")
          in.ComisionExtemporaneo = sqlite3_column_double(Branch, c);
      }
    }
    sqlite3_reset(Branch);
    sqlite3_bind_text(Credits, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(Credits) == SQLITE_ROW) in.InteresesAFavor += PawnAmountOf(Text(Credits, 0));
    sqlite3_reset(Credits);
    sqlite3_bind_text(Rows, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(Rows) == SQLITE_ROW) {
      TKVRPawnDueRow r;
      TKVRDateTime d;
      // A date that does not parse leaves the day at its default, and the row is added all the
      // same.
      if (ParsePawnDay(Text(Rows, 0), d)) r.Fecha_vencimiento = PawnDayNumber(d);
      r.Intereses = PawnAmountOf(Text(Rows, 1));
      r.Almacenaje = PawnAmountOf(Text(Rows, 2));
      r.Iva = PawnAmountOf(Text(Rows, 3));
      in.Rows.push_back(r);
    }
    sqlite3_reset(Rows);
    in.Working = TKVRDateTime::FromOleDate(Jan10());
    TKVRPawnCharges out;
    PawnChargesAt(in, out);
    return out.Total_Refrendo;
  }
  // Does one contract in one transaction: lock, read, add up the advances, compute the charges,
  // commit. The result says whether the advances cover the total; no renewal is written in either
  // case.
  bool Renewal(const std::string& id) {
    // IMMEDIATE takes SQLite's write lock at once instead of at the first write.
    sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(Lock, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(Lock);
    sqlite3_reset(Lock);
    // The values of this read are not used. The reset matters, since Total binds the same
    // statement again a few lines below.
    sqlite3_bind_text(Contract, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(Contract);
    sqlite3_reset(Contract);
    TKVRMoney4 sum;
    sqlite3_bind_text(Advances, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(Advances) == SQLITE_ROW) sum += PawnAmountOf(Text(Advances, 0));
    sqlite3_reset(Advances);
    const bool renew = sum >= Total(id);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    return renew;
  }
};

template <class Program, class Raw>
void Run(benchmark::State& state, Program program, Raw raw) {
  bench::TimeSideBySide(state, program, raw);
}

void BM_PawnCharges(benchmark::State& state) {
  const int contracts = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Generate(kit, contracts);
  // One engine object serves all contracts. The session and the working date are set once, before
  // the first call.
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(&kit.Session());
  e.WorkingDateTime = Jan10();
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* db = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  {
    // The inner block ends the life of raw, and so finalizes its statements, before sqlite3_close;
    // SQLite refuses to close a connection with statements still open.
    TRaw raw(db, kit.EntityDatabase());
    // Calcula_Intereses leaves its total in the object, so it has to run before the comparison,
    // which the order of || ensures. Checking the first contract is enough because the generated
    // ones differ only in their ids and numbers.
    if (e.Calcula_Intereses(Id('x', 0)) != "OK" || raw.Total(Id('x', 0)) != e.Total_Refrendo) {
      state.SkipWithError("the raw side computes another total");
    } else {
      Run(
          state,
          [&] {
            TKVRMoney4 sum;
            for (int i = 0; i < contracts; ++i) {
              e.Calcula_Intereses(Id('x', i));
              // Read straight after the call, before the next contract's call replaces it.
              sum += e.Total_Refrendo;
            }
            return sum.Raw();
          },
          [&] {
            TKVRMoney4 sum;
            for (int i = 0; i < contracts; ++i) sum += raw.Total(Id('x', i));
            return sum.Raw();
          });
    }
  }
  sqlite3_close(db);
}
// A single iteration is already a pass over all 10 000 or 100 000 contracts.
BENCHMARK(BM_PawnCharges)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PawnAutomaticRenewalRun(benchmark::State& state) {
  const int contracts = static_cast<int>(state.range(0));
  testkit::TFormsTestKit kit;
  if (kit.Skip()) {
    state.SkipWithError(kit.Why().c_str());
    return;
  }
  Generate(kit, contracts);
  Taddon_pelu_MovsEmpeno e;
  e.SetKVRUserSession(&kit.Session());
  e.WorkingDateTime = Jan10();
  const std::string file = kit.Session().KVRDatabase().DBConnectionProperties.Server + "/" +
                           kit.EntityDatabase() + ".db";
  sqlite3* db = bench::OpenRawBeside(file, kit.EntityDatabase(), *kit.Session().KVRDatabase().DBConnection());
  {
    // Scoped as in BM_PawnCharges, so that the statements are gone before the connection is
    // closed.
    TRaw raw(db, kit.EntityDatabase());
    Run(
        state,
        [&] {
          int failed = 0;
          // Counts the contracts whose run does not come back as OK, while the raw side below
          // counts those whose advances cover the total. The two numbers mean different things and
          // are not to be compared.
          for (int i = 0; i < contracts; ++i) failed += e.Refrendo_Automatico(Id('x', i)) != "OK";
          return failed;
        },
        [&] {
          int renewed = 0;
          for (int i = 0; i < contracts; ++i) renewed += raw.Renewal(Id('x', i));
          return renewed;
        });
  }
  sqlite3_close(db);
}
BENCHMARK(BM_PawnAutomaticRenewalRun)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

KVR_BESIDE_MAIN()
