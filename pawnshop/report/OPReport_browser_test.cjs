// The daily operations workbook in chromium, signed in through the back-end
// stand-in as the plain demo user, as a new user would go: "Reporte Diario
// de Operación" of the pawn system's reports, a day of the demo month,
// "Generar Reporte", the run on "Reportes" and "Descargar"; the archive's
// one workbook opened in openpyxl. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } =
  require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const artifacts = process.env.KVR_ARTIFACTS || path.join(__dirname, "artifacts");
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("frmReporteOPEdit"));
  await form(page, "frmAddon_pelu_formReporteOPEdit");
  await shot(page, "op-report-parameters");

  // A day of the demo month: the days of the month follow the date.
  await page.fill("#ediFecha", "2026-12-27");
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.press("#ediFecha", "Tab")]);
  await page.waitForFunction(() => document.querySelector("#ediDiasMes").value !== "");
  assert.strictEqual(await page.inputValue("#ediDia"), "27");
  assert.strictEqual(await page.inputValue("#ediDiasMes"), "31");

  await click(page, "#btnReport");
  await page.waitForSelector("#gridDataQuery tr[data-key]");
  await shot(page, "op-report-runs");
  const key = await page.getAttribute("#gridDataQuery tr[data-key]", "data-key");
  assert.ok((await page.textContent(`#gridDataQuery tr[data-key='${key}']`)).includes("Download"));

  await click(page, `#gridDataQuery tr[data-key='${key}']`);
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }),
    page.click("#IWCGJQButton2")]);
  fs.mkdirSync(artifacts, { recursive: true });
  const saved = path.join(artifacts, "Reporte_OP.zip");
  await download.saveAs(saved);
  const sheets = execFileSync("/usr/bin/python3", ["-c",
    "import io, sys, zipfile, openpyxl\n" +
    "z = zipfile.ZipFile(sys.argv[1])\n" +
    "assert z.namelist() == ['Reporte_OP.xlsx'], z.namelist()\n" +
    "print('|'.join(openpyxl.load_workbook(io.BytesIO(z.read('Reporte_OP.xlsx'))).sheetnames))", saved]).toString().trim();
  assert.ok(sheets.startsWith("Resultado Operativo|CONSOLIDADO|"), sheets);
  assert.ok(sheets.endsWith("|Banamex|SPEI"), sheets);
  await click(page, tab("tabsPager", "Parámetros"));
  await shot(page, "op-report-downloaded");
  await context.close();
});
