// A new user's retention certificate in chromium, signed in as the plain
// demo user: a certificate of dividends to the demo customer Carlos Cortes
// Soto created (numbered at once) with two withheld taxes, saved and
// approved; issued by the process server's stand-in, its PDF downloaded
// from "CFDIs Reten. Emitidos" and read with pdftotext; two concepts ticked
// in the white-list wizard; the fuel-stimulus report's year read.
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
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
  await page.waitForSelector(tab(tabs, caption) + ".active");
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

// A withheld tax on a new line, typed on the line's own tab.
async function line(page, tax, base, amount, kind) {
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "#btnInsertItems");
  await show(page, "tabsItems", "Documento");
  await page.selectOption("#cboImpuesto", tax);
  await page.fill("#ediBaseRet", base);
  await page.fill("#edimontoRet", amount);
  await page.selectOption("#cboTipoPagoRet", kind);
  await show(page, "tabsItems", "Cuadrícula");
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The company's certificates, the demo's two among them.
  await click(page, keyed("frmSatCfdiRetencionesPagosQuery"));
  await form(page, "frmSatCfdiRetencionesPagosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='srp0047002']");
  await shot(page, "retenciones-list");

  // A new one: numbered at once.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmSatCfdiRetencionesPagosEdit");
  assert.strictEqual(await page.inputValue("#txtNumber"), "3");
  await page.fill("#ediDescription", "Dividendos 2024");
  await page.selectOption("#cboCveRetenc", "14");
  await page.selectOption("#cboEjerc", "2024");
  await page.selectOption("#cboMesIni", "1");
  await page.selectOption("#cboMesFin", "12");
  await page.fill("#edimontoTotOperacion", "14000");
  await page.fill("#edimontoTotGrav", "13000");
  await page.fill("#edimontoTotExent", "1000");
  await page.fill("#edimontoTotRet", "1660");
  // The receiver from the partners' list.
  await click(page, "#btnCustomerSupplier");
  await form(page, "frmContactsLegalEntityQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='cle0046001']");
  await click(page, "#gridDataQuery tr[data-key='cle0046001']");
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmSatCfdiRetencionesPagosEdit");
  assert.strictEqual(await page.inputValue("#txtRFC"), "COSC8001137NA");
  await line(page, "01", "13000", "1300", "Pago definitivo");
  await line(page, "02", "2250", "360", "Pago provisional");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 2);
  await shot(page, "retenciones-lines");

  // The dividends complement.
  await show(page, "tabsPager", "Complementos");
  await show(page, "IWCGJQTabs1", "Dividendos");
  await page.check("#chkdividendosActivo");
  await page.selectOption("#cbodividendosDividOUtil_CveTipDivOUtil", "01");
  await page.fill("#edidividendosDividOUtil_MontISRAcredRetMexico", "1300");
  await page.selectOption("#cbodividendosDividOUtil_TipoSocDistrDiv", "Sociedad Nacional");
  await shot(page, "retenciones-dividendos");

  // Saved and approved.
  await show(page, "tabsPager", "Retenciones y Pago");
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Guardado')");
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#btnInsertItems[disabled]", { state: "attached" });
  await shot(page, "retenciones-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmSatCfdiRetencionesPagosQuery");

  // The process server issues it: the list shows it processed.
  for (let attempt = 0; ; ++attempt) {
    const row = page.locator("#gridDataQuery tbody tr[data-key]:has(td:text-is('3'))");
    await row.first().waitFor();
    if (await row.first().locator("img[src*='process_ok']").count()) break;
    if (attempt >= 40) throw new Error("the certificate was never issued");
    await new Promise((r) => setTimeout(r, 500));
    await click(page, "#btnToolBarBack");
    await form(page, "frmMainMenu");
    await click(page, keyed("frmSatCfdiRetencionesPagosQuery"));
    await form(page, "frmSatCfdiRetencionesPagosQuery");
  }
  await shot(page, "retenciones-issued");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // Its PDF from the register of issued certificates.
  await click(page, keyed("frmEInvoiceRetIssued"));
  await form(page, "frmEInvoiceQuery");
  const row = page.locator("#gridDataQuery tbody tr[data-key]:has(td:text-is('COSC8001137NA'))");
  await row.first().waitFor();
  await shot(page, "retenciones-register");
  await Promise.all([answered(page), row.first().dblclick()]);
  await form(page, "frmEInvoiceEdit");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnDownloadPDF")]);
  const pdf = path.join(artifacts, "retencion.pdf");
  fs.copyFileSync(await download.path(), pdf);
  assert.strictEqual(fs.readFileSync(pdf).subarray(0, 4).toString(), "%PDF");
  const text = execFileSync("pdftotext", [pdf, "-"]).toString();
  assert.match(text, /EKU9003173C9/);
  assert.match(text, /COSC8001137NA/);
  assert.match(text, /14,?000/);
  await click(page, "#btnToolBarBack");
  await form(page, "frmEInvoiceQuery");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // Two concepts of the received fuel CFDI ticked in the wizard.
  await click(page, keyed("frmSATWizardWhiteListEdit"));
  await form(page, "frmSATWizardWhiteListEdit");
  const available = "#WhiteListSelect .kvr-multiselect-available";
  await page.waitForSelector(`${available} label:text-is('LAVADO')`);
  await shot(page, "wizard-before");
  for (const caption of ["LAVADO", "PEMEX MAGNA"]) {
    const id = await page.getAttribute(`${available} label:text-is('${caption}')`, "for");
    await page.check(`[id='${id}']`);
  }
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#WhiteListSelect .kvr-multiselect-selected label:text-is('PEMEX MAGNA')");
  assert.strictEqual(
    await page.locator("#WhiteListSelect .kvr-multiselect-selected .fw-semibold").innerText(), "3 seleccionados");
  await shot(page, "wizard-saved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmMainMenu");

  // The report's year.
  await click(page, keyed("frmSatEstimulosFiscales"));
  await form(page, "frmSatEstimulosFiscales");
  await page.selectOption("#cboYear", "2026");
  await click(page, "#btnEstimulosFiscalesView");
  await page.waitForSelector("#gridDataQuery tbody tr[data-key='eca0047001']");
  await shot(page, "estimulos-year");
  await context.close();
  if (!failed.length) console.log("ok");
});
