// The Lowes addenda in chromium, as a new user goes: the demo "admin" opens
// the demo invoice, presses "Generar", takes the tab "Lowes", fills its grid
// with "Llenar Datos", types the UPC and unit of the first line and the
// supplier and order ids, and saves; the invoice's "XML Addenda" tab then
// shows the Lowes element with those values and the sum of the CFDI's line
// amounts as its subtotal. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest } = require(
  path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));
const { form, click, signIn } = require(path.join(__dirname, "..", "..", "masterdata", "MasterDataBrowserSteps.cjs"));

const shot = async (page, name) => {
  await page.waitForTimeout(300);  // the tabs' colours fade for a moment
  await page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
};
const tab = (caption) => `#tabsPager .nav-link:text-is('${caption}')`;
const invoice = "ein0013001";
const upcCell = "input[name='gridLowes.$c.UPC.1']";
const uomCell = "input[name='gridLowes.$c.UOM.1']";

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);

  await signIn(page, base, "admin", "admin-demo-pass");
  await click(page, "#menuMain a.kvr-menu-link:text-is('CFDIs Emitidos')");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${invoice}']`);
  await click(page, `#gridDataQuery tr[data-key='${invoice}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await page.waitForSelector(tab("XML Addenda"));
  await click(page, tab("XML Addenda"));
  await page.waitForSelector("#btnAddenda:not([disabled])");

  // "Generar", then the tab "Lowes": its grid starts empty.
  await click(page, "#btnAddenda");
  await form(page, "frmTemplateAddendas");
  await click(page, tab("Lowes"));
  await page.waitForSelector(`${tab("Lowes")}.active`);
  await page.waitForSelector("#btnLowesFill");
  await form(page, "frmTemplateAddendas");
  assert.strictEqual(await page.$(upcCell), null, "the grid starts empty");
  await shot(page, "addendas-lowes-1-tab");

  // "Llenar Datos": one row per concept of the invoice.
  await click(page, "#btnLowesFill");
  await page.waitForSelector(upcCell);
  await form(page, "frmTemplateAddendas");  // the answer's controls wired before the save
  const rows = await page.$$eval("#gridLowes tbody tr", (trs) => trs.length);
  assert.strictEqual(rows, 3, "one row per concept");
  await page.fill("#ediLowesIdProveedor", "00123");
  await page.fill("#ediLowesdIdOrden", "4500");
  await page.fill(upcCell, "7501234567890");
  await page.fill(uomCell, "PZA");
  await shot(page, "addendas-lowes-2-filled");
  await click(page, "#btnToolBarPost");

  // Back on the invoice: its CFDI holds the Lowes element.
  await page.waitForSelector("#btnAddenda");
  if (!(await page.$(`${tab("XML Addenda")}.active`))) await click(page, tab("XML Addenda"));
  await page.waitForFunction(() => {
    const memo = document.querySelector("#memoXMLAddenda");
    return memo && memo.value.includes("<Lowes");
  });
  const xml = await page.inputValue("#memoXMLAddenda");
  assert.ok(xml.includes('<Proveedor id="123"/><Orden id="4500"'), "the ids: " + xml.slice(-900));
  const first = /<Articulo ([^>]*)\/>/.exec(xml);
  assert.ok(first, "an Articulo in: " + xml.slice(-900));
  assert.ok(first[1].includes('upc="7501234567890"') && first[1].includes('uom="PZA"'),
    "the first line's UPC and unit: " + first[1]);
  // The subtotal is the sum of the CFDI's line amounts.
  const amounts = [...xml.matchAll(/<cfdi:Concepto [^>]*Importe="([^"]*)"/g)].map((m) => Number(m[1]));
  assert.strictEqual(amounts.length, 3, "three concepts");
  const subtotal = /<Comprobante [^>]*subtotal="([^"]*)"/.exec(xml);
  assert.ok(subtotal, "a subtotal");
  assert.ok(Math.abs(Number(subtotal[1]) - amounts.reduce((a, b) => a + b, 0)) < 0.00005,
    `subtotal ${subtotal[1]} against ${amounts}`);
  assert.ok(xml.includes('UUID="1FBA4626-947B-49AC-BCD4-A4AF266B3DBF"'), "the stamp is there");
  await shot(page, "addendas-lowes-3-invoice-after");

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  await context.close();
  console.log(failed.length ? "Lowes addenda browser test: every step ran, with failures:"
    : "Lowes addenda browser test passed; screenshots in " + artifacts);
});
