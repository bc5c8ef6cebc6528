#!/usr/bin/python3
"""The ratios of the side-by-side benches as callgrind instruction counts.

A shared machine makes times noisy; instructions are the same however busy
it is. Each bench wraps one iteration's work of a side in kvr::bench::Ours
or kvr::bench::Reference (bench/SideBySide.h). This script runs a bench's
case under callgrind with one iteration per repetition, once with one
repetition and once with more, and takes each side's inclusive instructions
per warm iteration from the difference (so the first iteration's set-up,
font caches and the like, does not count). LibreOffice, a process of its
own, is run here under callgrind with its children traced: the printout's
workbook converted by one process per document, and a batch of documents in
one process per document.

  bench/instructions.py [--build build/release] [--only WORD] [--reps N]
                        [--lo-batch N] [--no-libreoffice]

Prints one line per comparison: the instructions of each side, their ratio
and the goal. Needs valgrind; LibreOffice (soffice) for the printout lines.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# label, bench program (under the build folder), benchmark filter, goal.
# A goal "x20" wants the reference 20 times the instructions of ours; "<=1.5"
# wants ours at most 1.5 times the reference.
COMPARISONS = [
    ("whole string CFDI 3.2, more complements, parse included",
     "cfdi/complements/cfdi_complements_bench", "^(Own|Libxslt)/0$", "x20"),
    ("whole string CFD 2.2, parse included",
     "cfdi/complements/cfdi_complements_bench", "^(Own|Libxslt)/1$", "x20"),
    ("whole string CFDI 3.2, complements, parse included",
     "cfdi/complements/cfdi_complements_bench", "^(Own|Libxslt)/2$", "x20"),
    ("whole string CFDI 3.2, payroll, parse included",
     "cfdi/complements/cfdi_complements_bench", "^(Own|Libxslt)/3$", "x20"),
    ("stamp 1.1 of a loaded CFDI 3.3, load included",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStamp|LibxsltStamp)/0$", "x20"),
    ("stamp 1.0 of a loaded CFDI 3.2, load included",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStamp|LibxsltStamp)/1$", "x20"),
    ("stamp 1.0 of a loaded CFDI 3.2 payroll, load included",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStamp|LibxsltStamp)/2$", "x20"),
    ("stamp 1.1 of a CFDI 3.3 loaded once, both sides",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStampLoaded|LibxsltStampParsed)/0$", "x20"),
    ("stamp 1.0 of a CFDI 3.2 loaded once, both sides",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStampLoaded|LibxsltStampParsed)/1$", "x20"),
    ("stamp 1.0 of a CFDI 3.2 payroll loaded once, both sides",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStampLoaded|LibxsltStampParsed)/2$", "x20"),
    ("stamp 1.1 off the CFDI 3.3 text",
     "cfdi/complements/cfdi_complements_bench", "^(OwnStampText|LibxsltStamp)/0$", "x20"),
    ("load of the small stamped CFDI 3.3 against a bare parse",
     "cfdi/model/cfdi_model_bench", "^(Load|Parse)/1$", "<=1.5"),
    ("load of the CFDI 3.3 of 1000 concepts against a bare parse",
     "cfdi/model/cfdi_model_bench", "^(Load|Parse)/0$", "<=1.5"),
    ("depreciation schedule of 1200 lines against raw sqlite3",
     "masterdata/inventory_bench", "^BM_DepreciationSchedule1200", "<=1.5"),
    ("ledger: approval of a 200-line journal against its raw reads and writes",
     "ledger/ledger_bench", "^BM_ApproveMultiCurrencyJournal/200/", "<=1.5"),
    ("ledger: approval of a 2000-line journal against its raw reads and writes",
     "ledger/ledger_bench", "^BM_ApproveMultiCurrencyJournal/2000/", "<=1.5"),
    ("ledger: workbook import of 100 journals against its raw inserts",
     "ledger/ledger_bench", "^BM_ImportWorkbookHeadersOfTenLines/100/", "<=1.5"),
    ("ledger: workbook import of 1000 journals against its raw inserts",
     "ledger/ledger_bench", "^BM_ImportWorkbookHeadersOfTenLines/1000/", "<=1.5"),
    ("pawnshop: ApproveOP over 3 000 daily records against its raw reads",
     "pawnshop/pawnshop_daily_bench", "^BM_ApproveOPMonthOfBranches/20/", "<=1.5"),
    ("pawnshop: ApproveOP over 30 000 daily records against its raw reads",
     "pawnshop/pawnshop_daily_bench", "^BM_ApproveOPMonthOfBranches/200/", "<=1.5"),
    ("pawnshop: nine-pledge grid against its raw reads",
     "pawnshop/pawnshop_contracts_bench", "^BM_PawnNinePledgeGrid/1/", "<=1.5"),
    ("pawnshop: nine-pledge grids of 10 contracts against their raw reads",
     "pawnshop/pawnshop_contracts_bench", "^BM_PawnNinePledgeGrid/10/", "<=1.5"),
    ("pawnshop: operations workbook of 100 branches against raw sums and direct xlsx",
     "pawnshop/report/pawnshop_report_bench", "^BM_OperationsWorkbookOfBranches/100/", "<=1.5"),
    ("pawnshop: operations workbook of 1 000 branches against raw sums and direct xlsx",
     "pawnshop/report/pawnshop_report_bench", "^BM_OperationsWorkbookOfBranches/1000/", "<=1.5"),
    ("pawnshop: a day of 200 sale lines loaded against its raw writes",
     "pawnshop/closing/pawnshop_closing_bench", "^BM_LoadDayOfFiveRamos/40/", "<=1.5"),
    ("pawnshop: a day of 2 000 sale lines loaded against its raw writes",
     "pawnshop/closing/pawnshop_closing_bench", "^BM_LoadDayOfFiveRamos/400/", "<=1.5"),
    ("pawnshop: automatic renewal of 10 000 contracts against its raw statements",
     "pawnshop/pawnshop_engine_bench", "^BM_PawnAutomaticRenewalRun/10000/", "<=1.5"),
    ("pawnshop: charges of 10 000 contracts against its raw statements",
     "pawnshop/pawnshop_engine_bench", "^BM_PawnCharges/10000/", "<=1.5"),
    ("documents: a sales order from a 50-line quotation against its raw inserts",
     "documents/documents_import_bench", "^BM_ImportOriginLines/50/", "<=1.5"),
    ("documents: a sales order from a 500-line quotation against its raw inserts",
     "documents/documents_import_bench", "^BM_ImportOriginLines/500/", "<=1.5"),
    ("documents: recalculation of 50 lines against its raw reads and writes",
     "documents/documents_bench", "^BM_RecalculateAllLines/50/", "<=1.5"),
    ("documents: recalculation of 500 lines against its raw reads and writes",
     "documents/documents_bench", "^BM_RecalculateAllLines/500/", "<=1.5"),
    ("treasury: a 50-line payment saved, each line's open balance, against raw",
     "treasury/treasury_bench", "^BM_SaveAndOpenBalancesOfAPayment/50/", "<=1.5"),
    ("treasury: a 500-line payment saved, each line's open balance, against raw",
     "treasury/treasury_bench", "^BM_SaveAndOpenBalancesOfAPayment/500/", "<=1.5"),
    ("payroll: calculation of 100 employees x 12 against raw",
     "payroll/payroll_bench", "^BM_CalcPayrollEmployeesX12/100/", "<=1.5"),
    ("payroll: calculation of 1000 employees x 12 against raw",
     "payroll/payroll_bench", "^BM_CalcPayrollEmployeesX12/1000/", "<=1.5"),
]

PRINT_BENCH = "cfdi/print/cfdi_print_bench"
PRINT_CASE = "^BM_PrintCfdi33With1000Concepts$"


def callgrind(cmd, out_pattern, children=False, env=None):
    args = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_pattern]
    if children:
        args.append("--trace-children=yes")
    r = subprocess.run(args + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                       text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stderr[-2000:])
        raise SystemExit("callgrind failed: " + " ".join(cmd))


def totals(path):
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    return 0


def inclusive(path, side):
    """Inclusive Ir of every instantiation of kvr::bench::<side><...>."""
    r = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100",
                        "--show-percs=no", "--auto=no", path],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    total = 0
    seen = False
    for line in r.stdout.splitlines():
        m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?\S*:?(.*)$", line)
        if not m:
            continue
        name = m.group(2)
        if re.search(r"kvr::bench::%s<" % side, name):
            total += int(m.group(1).replace(",", ""))
            seen = True
    return total if seen else None


def sides(build, program, flt, reps, work):
    """Ours and Reference instructions per warm iteration of a filter."""
    got = {}
    for n in (1, 1 + reps):
        out = os.path.join(work, "cg.%d" % n)
        callgrind([os.path.join(build, program), "--benchmark_filter=" + flt,
                   "--benchmark_min_time=0.000000001", "--benchmark_repetitions=%d" % n,
                   "--benchmark_enable_random_interleaving=false"], out)
        got[n] = (inclusive(out, "Ours"), inclusive(out, "Reference"))
    res = []
    for i in range(2):
        a, b = got[1][i], got[1 + reps][i]
        res.append(None if a is None or b is None else (b - a) / reps)
    return res


def fmt(n):
    return "-" if n is None else "{:,.0f}".format(n)


def line(label, ours, ref, goal):
    if ours is None or ref is None or ours <= 0 or ref <= 0:
        ratio = "-"
        verdict = "no figure"
    elif goal.startswith("x"):
        r = ref / ours
        ratio = "reference/ours %.2f" % r
        verdict = "met" if r >= float(goal[1:]) else "not met"
    else:
        r = ours / ref
        ratio = "ours/reference %.3f" % r
        verdict = "met" if r <= float(goal[2:]) else "not met"
    print("%-62s ours %15s  reference %15s  %-24s goal %-6s %s" %
          (label, fmt(ours), fmt(ref), ratio, goal, verdict), flush=True)


def libreoffice(build, batch, work):
    """Instructions of LibreOffice converting the printout's workbook: one
    process for one document, and one process for `batch` (per document)."""
    if not shutil.which("soffice"):
        return None, None
    # The bench writes the printout's workbook as it prints.
    subprocess.run([os.path.join(build, PRINT_BENCH), "--benchmark_filter=" + PRINT_CASE,
                    "--benchmark_min_time=0.000000001", "--benchmark_repetitions=1"],
                   stdout=subprocess.DEVNULL, check=True)
    workbook = os.path.join(tempfile.gettempdir(), "kvr-cfdi-print-bench", "ours.xls")
    res = []
    for n in (1, batch):
        d = os.path.join(work, "lo%d" % n)
        os.makedirs(os.path.join(d, "pdf"))
        for i in range(n):
            shutil.copyfile(workbook, os.path.join(d, "w%d.xlsx" % i))
        cmd = ["soffice", "--headless", "--norestore",
               "-env:UserInstallation=file://" + d + "/profile", "--convert-to", "pdf",
               "--outdir", os.path.join(d, "pdf")] + sorted(glob.glob(os.path.join(d, "w*.xlsx")))
        subprocess.run(cmd, cwd=d, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        callgrind(cmd, os.path.join(d, "lo.%p"), children=True)
        res.append(processes(glob.glob(os.path.join(d, "lo.*"))) / n)
    return res


def processes(paths):
    """Instructions of a traced process tree. A child forked without an
    exec starts from its parent's counts, so of the profiles of one command
    line only the largest counts."""
    largest = {}
    for path in paths:
        cmd = ""
        with open(path, errors="replace") as f:
            for text in f:
                if text.startswith("cmd:"):
                    cmd = text
                    break
        largest[cmd] = max(largest.get(cmd, 0), totals(path))
    return sum(largest.values())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                    "release"))
    ap.add_argument("--only", default="", help="only comparisons whose label holds this word")
    ap.add_argument("--reps", type=int, default=2, help="warm iterations measured per side")
    ap.add_argument("--lo-batch", type=int, default=20)
    ap.add_argument("--no-libreoffice", action="store_true")
    a = ap.parse_args()
    if not shutil.which("valgrind"):
        raise SystemExit("valgrind is not installed")
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="kvr-instructions-")
    try:
        for label, program, flt, goal in COMPARISONS:
            if a.only and a.only not in label:
                continue
            d = tempfile.mkdtemp(dir=work)
            ours, ref = sides(build, program, flt, a.reps, d)
            line(label, ours, ref, goal)
        if not a.no_libreoffice and (not a.only or a.only in "printout LibreOffice"):
            d = tempfile.mkdtemp(dir=work)
            ours, _ = sides(build, PRINT_BENCH, PRINT_CASE, a.reps, d)
            single, batch = libreoffice(build, a.lo_batch, d)
            line("printout of 1000 concepts, LibreOffice a process per document", ours, single,
                 "x20")
            line("printout of 1000 concepts, LibreOffice per document of %d" % a.lo_batch, ours,
                 batch, "x5")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
