// The trial balances in chromium, as the demo's administrator works them
// once the process server posted the demo's journals (the plain demo user
// reads the workbench, but marking, sending and approving need E and V): this year's March applied
// on the workbench, the supplier's account drilled to its contacts, lines
// and documents (one marked as reviewed), sent as a version from
// "Herramientas", the version
// approved in "Aprobar Balanza", and the demo's clearing of the supplier's
// invoice and payment worked line by line and approved. Screenshots of each
// step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest, settled } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, search, signIn, keyed } = require(path.join(__dirname, "..", "masterdata",
                                                                      "MasterDataBrowserSteps.cjs"));

const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;

async function show(page, tabs, caption) {
  if (await page.$(tab(tabs, caption) + ".active")) return;
  await click(page, tab(tabs, caption));
  await page.waitForSelector(tab(tabs, caption) + ".active");
}

async function dialog(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog-text")).trim(), text);
}

async function menu(page, key) {
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed(key));
  await form(page, key);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "admin", "admin-demo-pass");
  const year = String(new Date().getFullYear());

  // March on the workbench: the balances the stand-in posted, carried over.
  await click(page, keyed("frmBalances"));
  await form(page, "frmBalances");
  await settled(page);
  await page.selectOption("select[name='cboMonth']", "03");
  for (let attempt = 0; ; ++attempt) {
    await click(page, "#btnTrialBalanceView");
    if (await page.$("#gridDataQuery tbody tr[data-key]")) break;
    if (attempt >= 40) throw new Error("the demo's journals were never posted");
    await page.waitForTimeout(500);
  }
  await page.waitForSelector("#gridDataQuery tbody tr:has-text('115.01')");
  await shot(page, "balances-march");

  // The supplier's account by contact, its lines of the year and its
  // documents: the opening balance's document marked as reviewed.
  await click(page, "#gridDataQuery tbody tr:has-text('201.01')");
  await show(page, "tabPager", "Auxiliar");
  await page.waitForSelector("#gridAuxiliary tbody tr[data-key]");
  await shot(page, "balances-auxiliary");
  await show(page, "tabPager", "Transacciones");
  await page.selectOption("select[name='grpMonthYear']", "1");
  await click(page, "#btnTransView");
  await page.waitForSelector("#gridTrans tbody tr[data-key='gjd0009003']");
  assert.strictEqual(await page.locator("#gridTrans tbody tr[data-key]").count(), 3);
  await shot(page, "balances-transactions");
  await show(page, "tabPager", "Documents");
  await page.waitForSelector("#gridDocs tbody tr[data-key='APERTURA']");
  await click(page, "#gridDocs tbody tr[data-key='APERTURA']");
  await click(page, "#btnDocOK");
  await click(page, "#btnDocsView");
  await page.waitForSelector("#gridDocs tbody tr[data-key='APERTURA']:has-text('1')");
  await shot(page, "balances-documents");

  // Sent as the version the tab proposes.
  await show(page, "tabPager", "Herramientas");
  assert.strictEqual(await page.inputValue("#ediPermanentVer"), year + "03-A");
  await shot(page, "balances-tools");
  await click(page, "#btnSendTrial");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Se envió exitosamente')");

  // Approved for the XML.
  await show(page, "tabPager", "Balanza Comprobación");
  await menu(page, "frmApproveBalanceQuery");
  await page.fill("#ediYear", year);
  await page.fill("#ediMonth", "03");
  await page.fill("#ediVersion", year + "03-A");
  await click(page, "#btnQuery");
  await page.waitForSelector("#gridDataQuery tbody tr:has-text('201.01')");
  assert.strictEqual(await page.inputValue("#EdiDebits"), await page.inputValue("#ediCredits"));
  await shot(page, "balances-approval");
  await page.check("#chkConfirma");
  await click(page, "#btnApproveBalance");
  await dialog(page, "Balanza Aprobada");
  await shot(page, "balances-approved");
  await click(page, "#kvr-dialog-ok");

  // The supplier's invoice and its payment in the demo's clearing: one
  // released and taken again, then the clearing approved.
  await menu(page, "frmClearingQuery");
  await click(page, "#gridDataQuery tr[data-key='glc0009001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmGLClearingEdit");
  await show(page, "tabsPager", "Clearing Detail");
  await page.waitForSelector("#gridDetail tbody tr[data-key='gjd0009101']");
  await page.waitForSelector("#gridDetail tbody tr[data-key='gjd0009006']");
  await click(page, "#gridDetail tbody tr[data-key='gjd0009101']");
  await click(page, "[id='gridDetail.btn.pin']");
  await click(page, "#gridDetail tbody tr[data-key='gjd0009101']");
  await click(page, "[id='gridDetail.btn.pin']");
  await shot(page, "clearing-lines");
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#btnToolBarApprove[disabled]");
  assert.strictEqual(await page.locator("#gridDetail tbody tr[data-key]").count(), 2);
  await shot(page, "clearing-approved");
  await context.close();
  if (!failed.length) console.log("ok");
});
