// The customer journal editor in chromium, as the plain demo user of a
// tenant the server lists for it: the demo journal opened, a line's
// account typed by its number, the other line's CFDI added to its
// documents, a two-sheet workbook imported through "Import File", and the
// imported lines seen in the journal. Screenshots of each step go to
// KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const answered = (page) => page.waitForResponse((r) => r.url().includes("$/event"));
const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;
const keyed = (key) => `#menuMain a.kvr-menu-link[hx-vals*='"p":"${key}"']`;

async function click(page, selector) {
  await Promise.all([answered(page), page.click(selector)]);
}

async function show(page, tabs, caption) {
  if (await page.$(tab(tabs, caption) + ".active")) return;
  await click(page, tab(tabs, caption));
}

async function signIn(page, base, account, password) {
  await page.goto(base);
  await form(page, "frmLogin");
  await page.fill("#ediLoginName", account);
  await page.fill("#ediPass", password);
  await page.click("#btnLogin");
  await page.waitForSelector("#kvr-form[data-form='frmMainMenu'], #kvr-form[data-form='frmEntitiesQuerySelect']");
  if (await page.$("#kvr-form[data-form='frmEntitiesQuerySelect']")) {
    await click(page, "#gridDataQuery tr[data-key='ent0000001:cmp0000001']");
    await page.click("[id='gridDataQuery.btn.select']");
  }
  await form(page, "frmMainMenu");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await click(page, keyed("frmGLJournalsEntryQuery"));
  await form(page, "frmGLJournalsEntryQuery");
  await click(page, "#gridDataQuery tr[data-key='gjm0009050']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmGLJournalsEntryEditZRK");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  await shot(page, "variant-journal");

  // The first line's account by its number.
  await click(page, "#gridItems tr[data-key='gjd0009050']");
  await click(page, "#btnEdit");
  await page.waitForSelector(tab("tabsItems", "Partida") + ".active");
  await page.fill("#ediAccountNo", "156.01");
  await click(page, "#btnAccountNo");
  await page.waitForFunction(() => document.getElementById("txtAccount").value.startsWith("156.01"));
  await shot(page, "variant-account-by-number");

  // The second line's CFDI joins its documents.
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "#gridItems tr[data-key='gjd0009051']");
  await show(page, "tabsItems", "SAT");
  assert.strictEqual(await page.inputValue("#txtSAT_Cfdi_UUID"), "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894");
  await click(page, "#BtnInsertUUID");
  await page.waitForSelector("#gridCFDIDetail tbody tr:has-text('9FB6ED1A-5F37-4FEF-980A-7F8C83B51894')");
  await shot(page, "variant-cfdi-documents");

  // A workbook of two sheets: no headers, two lines for this journal.
  const book = path.join(artifacts, "variant-import.xlsx");
  execFileSync("/usr/bin/python3", ["-c", [
    "import sys, openpyxl",
    "wb = openpyxl.Workbook(); s = wb.active; s.title = 'Sheet1'; s.append(['Id', 'Description'])",
    "l = wb.create_sheet('Sheet2'); l.append(['Line', 'Description', 'Debit', 'Credit'])",
    "l.append([3, 'Importada cargo', 250, 0]); l.append([4, 'Importada abono', 0, 250])",
    "wb.save(sys.argv[1])"].join("\n"), book]);
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "#btnImportFile");
  await form(page, "frmImportDataGLJournalEntryEdit");
  await page.setInputFiles("[id='btnUploadFileImport.$file']", book);
  await page.waitForFunction(() => document.getElementById("txtFile_Name").value === "variant-import.xlsx");
  await form(page, "frmImportDataGLJournalEntryEdit");
  await click(page, "#btnViewFile");
  await click(page, "#btnImportFile");
  await page.waitForSelector("#kvr-notify [data-kind]:text-is('OK')");
  await shot(page, "variant-import");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLJournalsEntryEditZRK");
  await page.waitForSelector("#gridItems tbody tr:has-text('Importada abono')");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 4);
  await shot(page, "variant-imported-lines");
  await context.close();
  if (!failed.length) console.log("ok");
});
