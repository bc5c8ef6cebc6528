#!/usr/bin/python3
"""The 1000-concept printout as a whole process beside LibreOffice converting
the same workbook as a process of its own, timed in alternating pairs.

Each pair runs `cfdi_print_pages --one` (the receipt loaded, its workbook and
PDF written, as the printing entry does) and then `soffice --convert-to pdf`
on the workbook that entry writes, one after the other, so that a busy
machine weighs on both alike. Each side's CPU time (user + system, its
children included) and wall time are taken per run; the line of each pair
gives their ratios, the last lines the median and the range over the pairs.
One run of each side before the pairs fills the caches and LibreOffice's
profile, which later runs reuse.

  bench/cfdi_print_process_pairs.py [--build build/release] [--pairs 10]

Needs LibreOffice (soffice). Print the machine's load beside the figures:
time on a shared machine is only as good as the load it ran under.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PAGES = "cfdi/print/cfdi_print_pages"
BENCH = "cfdi/print/cfdi_print_bench"
CASE = "^BM_PrintCfdi33With1000Concepts$"


def timed(cmd, cwd=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, wall


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                    "release"))
    ap.add_argument("--pairs", type=int, default=10)
    a = ap.parse_args()
    if not shutil.which("soffice"):
        raise SystemExit("LibreOffice (soffice) is not installed")
    build = os.path.abspath(a.build)
    work = tempfile.mkdtemp(prefix="kvr-print-pairs-")
    try:
        # The bench writes the printout's workbook as it prints.
        subprocess.run([os.path.join(build, BENCH), "--benchmark_filter=" + CASE,
                        "--benchmark_min_time=0.000000001", "--benchmark_repetitions=1"],
                       stdout=subprocess.DEVNULL, check=True)
        workbook = os.path.join(tempfile.gettempdir(), "kvr-cfdi-print-bench", "ours.xls")
        shutil.copyfile(workbook, os.path.join(work, "w.xlsx"))
        os.makedirs(os.path.join(work, "ours"))
        os.makedirs(os.path.join(work, "pdf"))
        ours = [os.path.join(build, PAGES), "--one", os.path.join(work, "ours")]
        lo = ["soffice", "--headless", "--norestore",
              "-env:UserInstallation=file://" + work + "/profile", "--convert-to", "pdf",
              "--outdir", os.path.join(work, "pdf"), os.path.join(work, "w.xlsx")]
        timed(ours)
        timed(lo, cwd=work)
        cpu, wall = [], []
        for i in range(a.pairs):
            oc, ow = timed(ours)
            lc, lw = timed(lo, cwd=work)
            cpu.append(lc / oc)
            wall.append(lw / ow)
            print("pair %2d  ours cpu %.3f s wall %.3f s  LibreOffice cpu %.3f s wall %.3f s  "
                  "cpu %.1fx wall %.1fx" % (i + 1, oc, ow, lc, lw, cpu[-1], wall[-1]), flush=True)
        print("cpu  median %.1fx  range %.1f-%.1fx" % (statistics.median(cpu), min(cpu), max(cpu)))
        print("wall median %.1fx  range %.1f-%.1fx" % (statistics.median(wall), min(wall),
                                                       max(wall)))
        print("load average %s" % " ".join("%.2f" % x for x in os.getloadavg()))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
