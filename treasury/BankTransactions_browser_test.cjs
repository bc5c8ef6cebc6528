// A new user's transfer between the demo company's own accounts in
// chromium, signed in through the back-end stand-in as the plain demo user:
// a bank transaction captured with its kind and both accounts picked from
// their lists, approved, processed by the process server's stand-in, seen
// in the statements of both accounts and opened again from one of them;
// then the demo payment request's XML downloaded as a zip; then an open
// statement line linked to its invoice, adjusted and approved, and the
// account's statement lines. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const answered = (page) => page.waitForResponse((r) => r.url().includes("$/event"));
const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const keyed = (key) => `#menuMain a.kvr-menu-link[hx-vals*='"p":"${key}"']`;

async function click(page, selector) {
  await Promise.all([answered(page), page.click(selector)]);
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

async function dialog(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog-text")).trim(), text);
}

// A picker's list: the row `id` chosen, back in the editor.
async function pick(page, picker, list, id, editor) {
  await click(page, `#${picker}`);
  await form(page, list);
  await click(page, `#gridDataQuery tr[data-key='${id}']`);
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, editor);
}

// The list of `key` opened again from the main menu until the row `id`
// shows the status icon named `icon`.
async function listShows(page, key, listForm, id, icon) {
  const img = `#gridDataQuery tr[data-key='${id}'] img[src*='${icon}']`;
  for (let attempt = 0; ; ++attempt) {
    if (await page.$(img)) return;
    if (attempt >= 30) throw new Error(`row ${id} never showed ${icon}`);
    await new Promise((r) => setTimeout(r, 500));
    await click(page, "#btnToolBarBack");
    await form(page, "frmMainMenu");
    await click(page, keyed(key));
    await form(page, listForm);
  }
}

// The statement of `account`: its newest line's cells.
async function statement(page, account) {
  await click(page, `#gridDataQuery tr[data-key='${account}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmBankBalanceAccountQuery");
  await page.waitForSelector("#gridDataQuery tbody tr[data-key]");
  return page.locator("#gridDataQuery tbody tr[data-key] >> nth=0");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The company's bank transactions, the demo's processed transfer among them.
  await click(page, keyed("frmBanksTransactionQuery"));
  await form(page, "frmBanksTransactionQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='btm0010003']");
  await shot(page, "bank-transactions");

  // A new one is numbered at once; a transfer shows its origin account.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmBankTransactionsEdit");
  assert.strictEqual(await page.inputValue("#ediNumber"), "6");
  assert.strictEqual(await page.isVisible("#SelectOriginAccount"), false);
  await pick(page, "selectTransactionType", "frmTreasuryTransactionTypesQuery", "ttt0010008", "frmBankTransactionsEdit");
  assert.strictEqual(await page.inputValue("#txtTransaction_type_type"), "Transferencia");
  await pick(page, "SelectOriginAccount", "frmTreasuryOurAccountsQuery", "toa0001001", "frmBankTransactionsEdit");
  await pick(page, "SelectDestinationAccount", "frmTreasuryOurAccountsQuery", "toa0010002", "frmBankTransactionsEdit");
  assert.strictEqual(await page.inputValue("#txtOrigin_Account"), "BBVA Cheques");
  assert.strictEqual(await page.inputValue("#txtDestination_Account"), "BBVA Inversión");
  // Plain boxes: their text goes with the next event.
  await page.fill("#ediTotalAmount", "1234.5");
  await page.fill("#ediReference", "TRASPASO-FEB");
  await shot(page, "bank-transfer-new");

  // Approved: the lines are written with it.
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Aprobado')");
  await page.waitForSelector("#btnToolBarPost[disabled]");
  await shot(page, "bank-transfer-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmBanksTransactionQuery");
  const id = await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key");

  // The process server numbers and balances its lines.
  await listShows(page, "frmBanksTransactionQuery", "frmBanksTransactionQuery", id, "process_ok16");
  await shot(page, "bank-transfer-processed");

  // The destination's statement: the deposit on its third line, 19,200.00
  // before it; the origin's: the withdrawal on its fourth.
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed("frmBankBalanceQuery"));
  await form(page, "frmBankBalanceQuery");
  let row = await statement(page, "toa0010002");
  const destination = (await row.innerText()).replace(/,/g, "");
  assert.ok(/\b3\b/.test(destination) && destination.includes("1234.5") && destination.includes("20434.5"), destination);
  await shot(page, "bank-statement-destination");
  await click(page, "#btnToolBarBack");
  await form(page, "frmBankBalanceQuery");
  row = await statement(page, "toa0001001");
  const origin = (await row.innerText()).replace(/,/g, "");
  assert.ok(/\b4\b/.test(origin) && origin.includes("1234.5") && origin.includes("25265.5"), origin);
  await shot(page, "bank-statement-origin");

  // Its line opens the transaction.
  await click(page, "#gridDataQuery tbody tr[data-key] >> nth=0");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmBankTransactionsEdit");
  assert.strictEqual(await page.inputValue("#ediNumber"), "6");
  await shot(page, "bank-transfer-from-statement");

  // The payment request's CFDI, its XML in a zip.
  while (!(await page.$("#kvr-form[data-form='frmMainMenu']"))) await click(page, "#btnToolBarBack");
  await click(page, keyed("frmTreasuryPaymentRequestQuery"));
  await form(page, "frmTreasuryPaymentRequestQuery");
  await click(page, "#gridDataQuery tr[data-key='tpr0000001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmTreasuryPaymentRequestEdit");
  assert.strictEqual(await page.inputValue("#ediPO"), "OC-2026-118");
  await shot(page, "payment-request");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnDownloadXML")]);
  assert.match(download.suggestedFilename(), /\.zip$/);
  assert.strictEqual(fs.readFileSync(await download.path()).subarray(0, 2).toString(), "PK");

  // The open statement line of BBVA Cheques cleared against the customer's
  // invoice: linked, 50.00 short by the bank's fee, adjusted, approved.
  while (!(await page.$("#kvr-form[data-form='frmMainMenu']"))) await click(page, "#btnToolBarBack");
  await click(page, keyed("frmTreasuryBankStatementClearingQuery"));
  await form(page, "frmTreasuryBankStatementClearingQuery");
  await click(page, "#gridDataQuery tr[data-key='toa0001001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmTreasuryBankStatementClearingEdit");
  await click(page, "#gridStatement tr[data-key='tbs0010003']");
  await click(page, "[id='gridStatement.btn.edit']");
  await page.waitForSelector("#gridDocuments tr[data-key='psm0010002']");
  await click(page, "#gridDocuments tr[data-key='psm0010002']");
  await click(page, "#btnLink");
  await page.waitForSelector("#lblLinksTotal:has-text('Total: 5,800.00')");
  await click(page, "#btnApprove");
  await dialog(page, "La suma de montos aplicados no coincide, diferencia por: -50.00");
  await shot(page, "statement-clearing-difference");
  await click(page, "#kvr-dialog-ok");
  await click(page, "#btnAdjust");
  await dialog(page, "Desea Ajustar el registro");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#lblLinksTotal:has-text('Total: 5,750.00')");
  await shot(page, "statement-clearing-adjusted");
  await click(page, "#btnApprove");
  await dialog(page, "Desea Aprobar el Registro");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#gridStatement tr[data-key='tbs0010003'] img[src*='edit_ok16']");
  await shot(page, "statement-clearing-approved");

  // The account's statement lines, newest first.
  await click(page, "#btnToolBarBack");
  await form(page, "frmTreasuryBankStatementClearingQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed("frmTreasuryAccountBankStatementQuery"));
  await form(page, "frmTreasuryAccountBankStatementQuery");
  await click(page, "#gridDataQuery tr[data-key='toa0001001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmTreasuryBankStatementQuery");
  assert.strictEqual(await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key"), "tbs0010003");
  await shot(page, "bank-statement-lines");
  await context.close();
  if (!failed.length) console.log("ok");
});
