// A day's closing in chromium, as a new user would go, signed in through the
// back-end stand-in as the plain demo user: the branch "Sucursal Centro"
// opens its closing wizard for today, today's demo report archive is
// uploaded, amounts are typed on "MTC", "Symio" and "Movtos. Dinero", the
// cash is counted note by note to the day's deposit and the branch's fund,
// the check box ticked and the closing approved: the day closes (its status
// 10, approval no longer offered) and its deposit is an approved bank
// transaction of the branch's account; "Abrir Cajón" with the demo's
// password reopens it and the posting is taken back. Screenshots of each
// step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");
const fs = require("fs");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const tab = (caption) => `[id='tabsPager'] > ul .nav-link:text-is('${caption}')`;
// The count's edits and their notes and coins, in cents.
const denominations = [
  ["1000", 100000], ["500", 50000], ["200", 20000], ["100", 10000], ["50", 5000], ["20", 2000], ["10", 1000],
  ["5", 500], ["2", 200], ["1", 100], ["050", 50], ["020", 20], ["010", 10],
];

async function answer(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await click(page, "#kvr-dialog-ok");
}

function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}`;
}

// Types an amount and leaves the edit: the server stores it and answers.
async function type(page, edit, text) {
  await page.fill(`#${edit}`, text);
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.press(`#${edit}`, "Tab")]);
  await page.waitForLoadState("networkidle");
}

// The closing wizard of the demo branch, from the main menu.
async function openWizard(page) {
  await click(page, keyed("addon_pelu_formMenu"));
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "#gridDataQuery tr[data-key='bun0015001']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmAddon_pelu_formWendropDiariosWizardCierre");
}

// From the wizard to the company's bank transactions: the row of the day's
// posting of type `type` on the branch's account.
async function bankTransaction(page, type) {
  await click(page, "#btnToolBarBack");
  await form(page, "frmAddon_pelu_formWendropDiariosQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
  await click(page, keyed("frmBanksTransactionQuery"));
  await form(page, "frmBanksTransactionQuery");
  const row = page.locator(`#gridDataQuery tbody tr[data-key]:has-text('${type}')`);
  await row.first().waitFor();
  assert.strictEqual(await row.count(), 1, type);
  assert.ok((await row.textContent()).includes("Sucursal Centro"), type);
  await shot(page, `confirm-bank-${type.split(" ")[0].toLowerCase()}`);
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const demo = process.env.KVR_DAILY_CLOSING_DEMO;
  const reports = path.join(demo, `reportes_${today()}.zip`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  await openWizard(page);
  await page.setInputFiles("[id='btnUploadOpPrendaria.$file']", {
    name: path.basename(reports), mimeType: "application/zip", buffer: fs.readFileSync(reports),
  });
  await answer(page, "Carga de Archivos Terminado...");

  // The day's other income and its means of payment, step by step.
  await click(page, tab("MTC"));
  await page.waitForSelector("#ediIngresoRecargas", { state: "visible" });
  await type(page, "ediIngresoRecargas", "1500");
  await shot(page, "confirm-mtc");
  await click(page, tab("Symio"));
  await page.waitForSelector("#ediIngresoTelemedic", { state: "visible" });
  await type(page, "ediIngresoTelemedic", "200");
  await click(page, tab("Movtos. Dinero"));
  await page.waitForSelector("#ediIngresoTD", { state: "visible" });
  await type(page, "ediIngresoTD", "700");
  await shot(page, "confirm-money");

  // The cash counted: the day's deposit and the branch's fund of 20,000.00.
  await click(page, tab("Desglose Efectivo"));
  await page.waitForSelector("#ediCant1000", { state: "visible" });
  const deposit = Math.round(parseFloat((await page.inputValue("#ediDepositoRetiro")).replace(/,/g, "")) * 100);
  let left = deposit + 2000000;
  assert.ok(left >= 0, `deposit ${deposit}`);
  for (const [name, cents] of denominations) {
    const pieces = Math.floor(left / cents);
    left -= pieces * cents;
    if (pieces > 0) await type(page, `ediCant${name}`, String(pieces));
  }
  assert.strictEqual(Math.round(parseFloat((await page.inputValue("#ediTotalEfectivo")).replace(/,/g, "")) * 100),
                     deposit + 2000000);
  await page.check("#chkConfirma");
  await shot(page, "confirm-count");

  // Approved: the day closes.
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), "¿Desea efectuar el cierre de la sucursal?");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#btnToolBarApprove[disabled]", { state: "attached" });
  await shot(page, "confirm-closed");
  await click(page, tab("Carga de Archivos OP"));
  await page.waitForSelector("#ediStatusGlobal", { state: "visible" });
  assert.strictEqual(await page.inputValue("#ediStatusGlobal"), "10");
  await shot(page, "confirm-closed-status");
  // Its deposit, an approved bank transaction on the branch's account.
  await bankTransaction(page, "Depósito cuenta virtual OP");

  await openWizard(page);

  // The cash drawer reopens it.
  await click(page, tab("Utilerias"));
  await page.waitForSelector("#ediPassCajon", { state: "visible" });
  await page.fill("#ediPassCajon", "cajon-demo");
  await click(page, "#btnCajonDinero");
  await answer(page, "Cajón de dinero activado");
  await page.waitForSelector("#btnToolBarApprove:not([disabled])", { state: "attached" });
  await shot(page, "confirm-reopened");
  // The posting taken back.
  await bankTransaction(page, "Retiro cuenta virtual OP");
});
