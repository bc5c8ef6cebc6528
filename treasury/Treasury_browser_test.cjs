// A new user's collection in chromium, signed in through the back-end
// stand-in as the plain demo user: a collection created for the demo
// customer, a line on his open invoice (the open balance proposed, after the
// demo's earlier collection), saved, an approval in last year's closed
// December refused with its alert, approved in this month, processed by the
// process server's stand-in and then cancelled through it; the demo's draft
// payment cancelled. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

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

// An input typed and left, so that its change reaches the server.
async function type(page, selector, text) {
  await page.fill(selector, text);
  await Promise.all([answered(page), page.press(selector, "Tab")]);
}

// Types `text` into the drop-down's search box until `value` is offered,
// then chooses it.
async function choose(page, name, text, value) {
  const option = `select[name='${name}'] option[value='${value}']`;
  for (let attempt = 0; ; ++attempt) {
    await page.fill(`[id='${name}.$term']`, "");
    await page.fill(`[id='${name}.$term']`, text);
    try {
      await page.waitForSelector(option, { state: "attached", timeout: 5000 });
      break;
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
  await Promise.all([answered(page), page.selectOption(`select[name='${name}']`, value)]);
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

const day = (d) => d.toISOString().slice(0, 10);

// The list of `key` opened again from the main menu until the row `id`
// shows the status icon named `icon`.
async function listShows(page, key, id, icon) {
  const img = `#gridDataQuery tr[data-key='${id}'] img[src*='${icon}']`;
  for (let attempt = 0; ; ++attempt) {
    if (await page.$(img)) return;
    if (attempt >= 30) throw new Error(`row ${id} never showed ${icon}`);
    await new Promise((r) => setTimeout(r, 500));
    await click(page, "#btnToolBarBack");
    await form(page, "frmMainMenu");
    await click(page, keyed(key));
    await form(page, "frmTreasuryQuery");
  }
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The company's collections, the demo's processed one among them.
  await click(page, keyed("frmPaymentsQueryTrCo"));
  await form(page, "frmTreasuryQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='trm0010001']");
  await shot(page, "treasury-collections");

  // A new collection: numbered at once, with the company's account.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmTreasuryEdit");
  assert.strictEqual(await page.inputValue("#txtNumber"), "2");
  await choose(page, "ddwContacts", "Comer", "cle0002001");
  await page.fill("#ediDescription", "Cobro de la factura A-2001");
  await shot(page, "treasury-collection-new");

  // A line on the open invoice: 11,600.00 less the 5,000.00 collected before.
  await show(page, "tabsPager", "Detalles");
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, "[id='gridItems.btn.add']");
  await page.waitForSelector("#gridItems tbody tr[data-key]");
  await click(page, "#gridItems tbody tr[data-key] >> nth=0");
  await show(page, "tabsItems", "Documento");
  await choose(page, "ddwDocument", "A-2", "psm0010001");
  // The proposal arrives with the choice's answer: waited for, not read at once.
  await page
    .waitForFunction(() => Number(document.querySelector("#ediAmount").value.replace(/,/g, "")) === 6600, null, {
      timeout: 10000,
    })
    .catch(() => {});
  assert.strictEqual(Number((await page.inputValue("#ediAmount")).replace(/,/g, "")), 6600);
  await shot(page, "treasury-collection-line");
  await show(page, "tabsItems", "Cuadrícula");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 1);

  // Saved: the bank total is the line's.
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Guardado')");
  await show(page, "tabsPager", "Pago");
  assert.strictEqual(Number((await page.inputValue("#txtTotal_Bank")).replace(/,/g, "")), 6600);
  await shot(page, "treasury-collection-saved");

  // Dated in last year's December, which is closed: the alert.
  const now = new Date();
  await type(page, "#ediDateTime", `${now.getFullYear() - 1}-12-15`);
  await click(page, "#btnToolBarPost");
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await dialog(page, "Error: El periodo no esta abierto");
  await shot(page, "treasury-collection-closed-month");
  await click(page, "#kvr-dialog-ok");

  // Back in this month it is approved.
  await type(page, "#ediDateTime", day(now));
  await click(page, "#btnToolBarPost");
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Aprobado')");
  await page.waitForSelector("#btnToolBarPost[disabled]");
  await shot(page, "treasury-collection-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmTreasuryQuery");
  const id = await page.getAttribute("#gridDataQuery tbody tr[data-key] >> nth=0", "data-key");

  // The process server processes it; cancelling it then asks the process
  // server, which cancels it.
  await listShows(page, "frmPaymentsQueryTrCo", id, "process_ok16");
  await shot(page, "treasury-collection-processed");
  await click(page, `#gridDataQuery tr[data-key='${id}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmTreasuryEdit");
  await click(page, "#btnToolBarCancel");
  await dialog(page, "¿Desea cancelar el documento actual?");
  await click(page, "#kvr-dialog-ok");
  await click(page, "#btnToolBarBack");
  await listShows(page, "frmPaymentsQueryTrCo", id, "cancelled16");
  await shot(page, "treasury-collection-cancelled");

  // The demo's draft payment, cancelled.
  await click(page, "#btnToolBarBack");
  await click(page, keyed("frmPaymentsQueryTrPa"));
  await form(page, "frmTreasuryQuery");
  await click(page, "#gridDataQuery tr[data-key='trm0010002']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmTreasuryEdit");
  await click(page, "#btnToolBarCancel");
  await dialog(page, "¿Desea cancelar el documento actual?");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#btnToolBarPost[disabled]");
  await shot(page, "treasury-payment-cancelled");
  await context.close();
  if (!failed.length) console.log("ok");
});
