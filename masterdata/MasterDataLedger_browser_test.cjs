// The ledger catalogues in chromium, signed in through the back-end
// stand-in as the demo administrator (the set-up is his): a new account takes its SAT grouping code
// typed as "102.01"; a second account of a number already there meets the
// duplicate alert; a tax is created on the new account; a USD rate for a day
// that has one meets the duplicate alert, and saves for the next day.
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { watchAssets, runBrowserTest } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, entry } = require(path.join(__dirname, "MasterDataBrowserSteps.cjs"));

const tab = (caption) => `#tabsPager a.nav-link:text-is('${caption}')`;

// The open message shows `text`; its OK closes it.
async function alertSays(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await page.click("#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
}

// A drop-down searched for `term`, then its first row chosen (or `value`).
// A search the browser let go of (typed while the page was busy) is sent
// again with Enter.
async function choose(page, name, term, value) {
  const box = `[id='${name}.$term']`;
  await page.fill(box, term);
  for (let attempt = 0; ; ++attempt) {
    try {
      await page.waitForFunction((n) => document.querySelector(`select[name='${n}']`).options.length > 1, name,
                                 { timeout: 5000 });
      break;
    } catch (e) {
      if (attempt === 2) throw e;
      await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.press(box, "Enter")]);
    }
  }
  const select = page.locator(`select[name='${name}']`);
  if (value) await select.selectOption(value);
  else await select.selectOption({ index: 1 });
}

const day = (offset) => new Date(Date.now() + offset * 86400000).toISOString().slice(0, 10);

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "admin", "admin-demo-pass");

  // A new account with its grouping code typed.
  await click(page, entry("Catálogos de Contabilidad", "Cuentas Contables"));
  await form(page, "frmGLAccountsQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='gla0001001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmGLAccountsEdit");
  await page.fill("#ediAccount", "102.02");
  await page.fill("#ediDescription", "Bancos Banorte");
  await click(page, tab("Agrupadores"));
  await page.fill("#ediGrouperNo", "102.01");
  await click(page, "#btnGrouperNo");
  // The answer redraws the form with the code chosen.
  await page.waitForFunction(() => document.querySelector("select[name='ddwGrouper_Id']")?.value === "102.01");
  await shot(page, "ledger-account-grouping-code");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLAccountsQuery");
  await page.waitForSelector("#gridDataQuery td:text-is('102.02')");
  await shot(page, "ledger-accounts");

  // A number the company has already.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmGLAccountsEdit");
  await page.fill("#ediAccount", "102.01");
  await page.fill("#ediDescription", "Bancos otra vez");
  await click(page, "#btnToolBarPost");
  await shot(page, "ledger-account-duplicate");
  await alertSays(page, "Error: La cuenta ya existe en el catálogo");
  await page.fill("#ediAccount", "102.03");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLAccountsQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // A tax collected on the new account.
  await click(page, entry("Catálogos de Contabilidad", "Impuestos"));
  await form(page, "frmTaxesQuery");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmTaxesEdit");
  await page.fill("#ediDescription", "IVA 8% frontera");
  await page.fill("#numPercentage", "8");
  await page.selectOption("select[name='cboTax_Type']", "IVA");
  await choose(page, "ddwTax_Receivable_True_Id", "102.02");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  assert.match(await page.locator("select[name='ddwTax_Receivable_True_Id'] option:checked").textContent(), /^102\.02/);
  await shot(page, "ledger-tax");
  await click(page, "#btnToolBarBack");
  await form(page, "frmTaxesQuery");
  await page.waitForSelector("#gridDataQuery td:text-is('IVA 8% frontera')");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // A USD rate: today's is there already, tomorrow's saves.
  await click(page, entry("Catálogos de Tesorería", "Tipos de Cambio"));
  await form(page, "frmCurrenciesExchangesQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='cex0001001']");
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmCurrenciesExchangesEdit");
  await choose(page, "ddwCurrency", "USD", "cur0000002");
  await page.fill("#datDate", day(0));
  await page.fill("#numExchange", "17.90");
  await click(page, "#btnToolBarPost");
  await shot(page, "ledger-rate-duplicate");
  await alertSays(page, "Error: El tipo de cambio ya re registró previamente");
  await page.fill("#datDate", day(1));
  await click(page, "#btnToolBarPost");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await shot(page, "ledger-rate");
  await click(page, "#btnToolBarBack");
  await form(page, "frmCurrenciesExchangesQuery");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 2, "the demo rate and the new one");
  await shot(page, "ledger-rates");
  await context.close();
  if (!failed.length) console.log("ok");
});
