// The buyer addenda capture in chromium, as a new user goes: the demo
// "admin" signs in, opens "CFDIs Emitidos", the demo invoice and its "XML
// Addenda" tab, presses "Generar", fills the "ADO" tab and saves; the
// invoice then shows the label "Ado" and its CFDI with the ADO element; the
// capture opened again shows the values typed. Screenshots of each step go
// to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown } = require(
  path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
// The tabs' colours fade for a moment after a change: the picture waits it out.
const shot = async (page, name) => {
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
};
const tab = (caption) => `#tabsPager .nav-link:text-is('${caption}')`;
const invoice = "ein0013001";

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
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

// What the shown tab holds: its texts and the values of its boxes.
function shownTab(page) {
  return page.$eval("#tabsPager", (tabs) => {
    const pane = [...tabs.querySelectorAll(".tab-pane, .kvr-tab-page")].find((p) => p.offsetParent !== null) || tabs;
    const values = [...pane.querySelectorAll("input, textarea")].map((e) => e.value);
    return pane.innerText + "\n" + values.join("\n");
  });
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);

  await signIn(page, base, "admin", "admin-demo-pass");
  await click(page, "#menuMain a.kvr-menu-link:text-is('CFDIs Emitidos')");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${invoice}']`);
  await shot(page, "addendas-1-issued-cfdi");
  await click(page, `#gridDataQuery tr[data-key='${invoice}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await page.waitForSelector(tab("XML Addenda"));
  await click(page, tab("XML Addenda"));
  await page.waitForSelector(`${tab("XML Addenda")}.active`);
  await page.waitForSelector("#btnAddenda:not([disabled])");
  await shot(page, "addendas-2-invoice-before");

  // "Generar": the capture, on its "CFDI" tab.
  await click(page, "#btnAddenda");
  await form(page, "frmTemplateAddendas");
  await page.waitForSelector(`${tab("CFDI")}.active`);
  assert.ok((await shownTab(page)).includes("1FBA4626-947B-49AC-BCD4-A4AF266B3DBF"), "the CFDI tab shows the invoice");
  await shot(page, "addendas-3-capture-cfdi");

  await click(page, tab("ADO"));
  await page.waitForSelector(`${tab("ADO")}.active`);
  await page.waitForSelector("#ediTipoDeAddenda");
  await page.fill("#ediTipoDeAddenda", "01");
  await page.fill("#ediValorAddenda", "12345");
  await shot(page, "addendas-4-capture-ado");
  await click(page, "#btnToolBarPost");

  // Back on the invoice: the label and the CFDI with its addenda.
  await page.waitForSelector("#btnAddenda");
  if (!(await page.$(`${tab("XML Addenda")}.active`))) await click(page, tab("XML Addenda"));
  await page.waitForFunction(() => {
    const memo = document.querySelector("#memoXMLAddenda");
    return memo && memo.value.includes("<cfdi:Addenda>");
  });
  const xml = await page.inputValue("#memoXMLAddenda");
  assert.ok(xml.includes('<cfdi:Addenda><Addenda><proveedor tipoAddenda="01"/><addenda valor="12345"/></Addenda>'),
    "the CFDI holds the ADO element first in its addenda: " + xml.slice(-400));
  assert.ok(xml.startsWith('<?xml version="1.0" encoding="UTF-8"?><cfdi:Comprobante'), xml.slice(0, 80));
  assert.ok(xml.includes('UUID="1FBA4626-947B-49AC-BCD4-A4AF266B3DBF"'), "the stamp is there");
  const shown = await shownTab(page);
  assert.ok(/(^|\s)Ado(\s|$)/m.test(shown), "the tab shows the label Ado: " + shown.slice(0, 300));
  await shot(page, "addendas-5-invoice-after");

  // Opened again: the values typed are back.
  await click(page, "#btnAddenda");
  await form(page, "frmTemplateAddendas");
  await click(page, tab("ADO"));
  await page.waitForSelector(`${tab("ADO")}.active`);
  await page.waitForSelector("#ediTipoDeAddenda");
  assert.strictEqual(await page.inputValue("#ediTipoDeAddenda"), "01");
  assert.strictEqual(await page.inputValue("#ediValorAddenda"), "12345");
  await shot(page, "addendas-6-capture-remembered");
  await click(page, "#btnToolBarBack");
  await page.waitForSelector("#btnAddenda");

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  await context.close();
  console.log(failed.length ? "addendas browser test: every step ran, with failures:"
    : "addendas browser test passed; screenshots in " + artifacts);
});
