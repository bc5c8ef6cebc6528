// Reports and the process server's jobs in chromium, as a new user meets
// them, with the process server's stand-in running: the demo administrator
// asks for the variables demo from the groups list's report button,
// refreshes the results until the download icon shows and downloads the
// archive ("Report.xlsx" inside); opens the definitions from the request and
// changes a variable's description. Then, in "Servidor de Procesos", she
// creates a ledger job and approves it, and sees it end with the stand-in's
// text; from the group form's "Importar Datos" she uploads a workbook, looks
// at it ("Ver XLS(x)"), approves it and finds it ended at 9 with its log.
// Screenshots and the downloaded archive go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown, unzip } = require(
  path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
const note = (page, text) => page.locator(".kvr-note", { hasText: text }).first().waitFor();
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const tab = (page, tabs, caption) => page.click(`#${tabs} a.nav-link:text-is('${caption}')`);

async function selectRow(page, grid, key) {
  await page.click(`#${grid} tr[data-key='${key}']`);
  await page.waitForSelector(`#${grid} tr[data-key='${key}'].table-active`);
}

async function signIn(browser, base, failed) {
  const page = await (await browser.newContext({ acceptDownloads: true })).newPage();
  watchAssets(page, failed);
  await page.goto(base);
  await form(page, "frmLogin");
  await page.fill("#ediLoginName", "admin");
  await page.fill("#ediPass", "admin-demo-pass");
  await page.click("#btnLogin");
  await form(page, "frmEntitiesQuerySelect");
  await selectRow(page, "gridDataQuery", "ent0000001:cmp0000001");
  await page.click("[id='gridDataQuery.btn.select']");
  await form(page, "frmMainMenu");
  return page;
}

runBrowserTest(async ({ browser, base, failed }) => {
  const page = await signIn(browser, base, failed);
  await page.click(`#menuMain a.kvr-menu-link[hx-vals*='"p":"frmSecurityUserGroups"']`);
  await form(page, "frmSecurityUserGroups");

  // The list's report button, on a chosen group: the variables demo with
  // its proposed values.
  await selectRow(page, "gridDataQuery", await page.locator("#gridDataQuery tbody tr[data-key]").first()
    .getAttribute("data-key"));
  await page.click("#btnToolBarReport");
  await form(page, "frmReportRequest");
  await page.selectOption("#cboReport", "rep0000003");
  await page.waitForFunction(() => document.getElementById("ediVar1") && !document.getElementById("ediVar1").disabled);
  assert.strictEqual(await page.inputValue("#ediVar1"), "1234.56");
  await page.fill("#ediVar1", "2500.75");
  await shot(page, "report-request");
  await page.click("#btnRequestReport");
  await page.waitForSelector("#kvr-dialog-ok");
  assert.ok((await page.locator("#kvr-dialog").first().textContent()).includes("La solicitud del reporte ya fue enviada"));
  await page.click("#kvr-dialog-ok");

  // The results: refreshed until the stand-in has delivered the run.
  const ready = "#gridProcess tbody tr img[src*='_grid_download']";
  for (let i = 0; i < 60 && !(await page.locator(ready).count()); i++) {
    await page.waitForTimeout(500);
    await page.click("#btnToolBarRefresh");
    await note(page, "Refrescado");
  }
  const row = page.locator("#gridProcess tbody tr", { has: page.locator("img[src*='_grid_download']") }).first();
  assert.ok(await row.count(), "the run reached the download icon");
  assert.ok((await row.textContent()).includes("Importe=2500.75"), "the variables as typed");
  await shot(page, "report-results");
  await selectRow(page, "gridProcess", await row.getAttribute("data-key"));
  const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }),
    page.click("#btnProcessDownload")]);
  const saved = path.join(artifacts, "report-download.zip");
  await download.saveAs(saved);
  const entries = unzip(fs.readFileSync(saved));
  assert.deepStrictEqual(entries.map((e) => e.name), ["Report.xlsx"]);
  assert.strictEqual(entries[0].data.subarray(0, 2).toString(), "PK", "the workbook is a ZIP package");

  // The definitions of this form, opened from the request: a variable's
  // description changed and saved.
  await tab(page, "tabsPager", "Reportes");
  await page.click("#btnEditReports");
  await form(page, "frmReportsQuery");
  await selectRow(page, "gridDataQuery", "rep0000003");
  await page.click("[id='gridDataQuery.btn.edit']");
  await form(page, "frmReportsEdit");
  // The variables' area stands on the definition's page.
  const importe = page.locator("#gridVars tbody tr", { hasText: "Importe" }).first();
  await selectRow(page, "gridVars", await importe.getAttribute("data-key"));
  await tab(page, "tabsVariables", "Edita Variable");
  await page.waitForSelector("#ediVarDescription:not([disabled])");
  await page.fill("#ediVarDescription", "Importe a pagar");
  await shot(page, "report-variable");
  await page.click("#btnToolBarPost");
  await note(page, "Guardado");
  await page.waitForSelector("#gridVars tbody tr:has-text('Importe a pagar')");
  assert.deepStrictEqual(await brokenImages(page), [], "broken images");

  // A job for the process server: created, approved, ended by the stand-in.
  const jobs = await signIn(browser, base, failed);
  await jobs.click(`#menuMain a.kvr-menu-link[hx-vals*='"p":"frmProcessQuery"']`);
  await form(jobs, "frmProcessQuery");
  await jobs.click("[id='gridDataQuery.btn.add']");
  await form(jobs, "frmProcessEdit");
  // The kind is chosen again while the page had not yet bound the new
  // record's controls when the first choice came (a machine loaded by the
  // other tests): a person chooses seconds later.
  for (let attempt = 0; ; ++attempt) {
    await jobs.waitForFunction(() => !document.querySelector("[aria-busy]"));
    await jobs.selectOption("#cboProcess_Type", attempt % 2 ? "" : "GL_Ledger");
    if (attempt % 2) continue;
    try {
      await jobs.waitForFunction(() => document.getElementById("lblParameters_0").textContent === "Año", null,
                                 { timeout: 5000 });
      break;
    } catch (e) {
      if (attempt >= 6) throw e;
    }
  }
  await jobs.fill("#ediParameters_0", "2021");
  await jobs.fill("#ediParameters_1", "03");
  await jobs.click("#btnToolBarPost");
  await note(jobs, "Guardado");
  await jobs.click("#btnToolBarApprove");
  await jobs.waitForSelector("#kvr-dialog-ok");
  await jobs.click("#kvr-dialog-ok");
  await note(jobs, "Aprobado");
  await tab(jobs, "tabsPager", "Resultado");
  const refused = "Error: El servidor de procesos de prueba no ejecuta este tipo de proceso: GL_Ledger";
  const lastStatus = () => jobs.evaluate(() => {
    const e = document.getElementById("txtLast_Status_Info");
    return e ? e.value || e.textContent : "";
  });
  for (let i = 0; i < 60 && !(await lastStatus()).includes(refused); i++) {
    await jobs.waitForTimeout(500);
    await jobs.click("#btnToolBarRefresh");
    await note(jobs, "Refrescado");
  }
  assert.ok((await lastStatus()).includes(refused), "the stand-in's text: " + (await lastStatus()));
  await shot(jobs, "process-job");

  // A workbook for the group form's import: uploaded, looked at, approved.
  const book = path.join(artifacts, "import-miembros.xlsx");
  execFileSync("/usr/bin/python3", ["-c", [
    "import sys, openpyxl",
    "wb = openpyxl.Workbook(); s = wb.active; s.title = 'Hoja1'",
    "s.append(['Group_Name', 'Administrator']); s.append(['Capturistas', 0])",
    "m = wb.create_sheet('Hoja2'); m.append(['User_Account']); m.append(['usuario'])",
    "wb.save(sys.argv[1])"].join("\n"), book]);
  const imports = await signIn(browser, base, failed);
  await imports.click(`#menuMain a.kvr-menu-link[hx-vals*='"p":"frmSecurityUserGroups"']`);
  await form(imports, "frmSecurityUserGroups");
  await selectRow(imports, "gridDataQuery", "grp0000002");
  await imports.click("[id='gridDataQuery.btn.edit']");
  await form(imports, "frmSecurityUserGroupsEdit");
  await imports.click("#btnToolBarExtendedImportData");
  await form(imports, "frmImportDataFilesQuery");
  await imports.waitForSelector("#gridDataQuery tbody tr:has-text('Grupos de ejemplo')");
  await imports.click("[id='gridDataQuery.btn.add']");
  await form(imports, "frmImportDataFilesEdit");
  await imports.setInputFiles("[id='btnUploadFile.$file']", book);
  await imports.waitForFunction(() => document.getElementById("txtFile_Name").value === "import-miembros.xlsx");
  await imports.click("#btnViewXls");
  await imports.waitForSelector("#gridTable1 tbody tr:has-text('Capturistas')");
  await shot(imports, "import-preview");
  await imports.click("#btnToolBarApprove");
  await imports.waitForSelector("#kvr-dialog-ok");
  await imports.click("#kvr-dialog-ok");
  const notRun = "Error: El servidor de procesos de prueba no ejecuta este tipo de proceso: Import";
  const importStatus = () => imports.evaluate(() => document.getElementById("txtLast_Status_Info").value);
  for (let i = 0; i < 60 && !(await importStatus()).includes(notRun); i++) {
    await imports.waitForTimeout(500);
    await imports.click("#btnToolBarRefresh");
    await note(imports, "Refrescado");
  }
  assert.ok((await importStatus()).includes(notRun), "the stand-in's text: " + (await importStatus()));
  await tab(imports, "tabsPager", "Resultado del Proceso");
  assert.ok((await imports.inputValue("#memImport_Log")).includes(notRun), "the log");
  await shot(imports, "import-result");
  console.log(failed.length ? "reports browser test: every step ran, with failures:"
    : "reports browser test passed; screenshots in " + artifacts);
});
