// A new user's journal in chromium, signed in through the back-end stand-in
// as the plain demo user: a journal created in March's batch, three lines
// whose accounts are found by typing, their amounts typed in pesos (the demo
// company works in several currencies), the totals watched, an approval of
// the unbalanced journal refused with its alert, the line corrected and the
// journal approved. Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown, settled } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

// The answer of the action that follows, drawn. Nothing may be in flight
// before it, or the first answer to come would be another's.
async function answered(page) {
  await page.waitForResponse((r) => r.url().includes("$/event"));
  await settled(page);
}
const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
const tab = (tabs, caption) => `[id='${tabs}'] > ul .nav-link:text-is('${caption}')`;
const keyed = (key) => `#menuMain a.kvr-menu-link[hx-vals*='"p":"${key}"']`;

async function click(page, selector) {
  await settled(page);
  await Promise.all([answered(page), page.click(selector)]);
}

// A tab chosen; the one shown already takes no click.
async function show(page, tabs, caption) {
  if (await page.$(tab(tabs, caption) + ".active")) return;
  await click(page, tab(tabs, caption));
  await page.waitForSelector(tab(tabs, caption) + ".active");
}

// An input typed and left, so that its change reaches the server.
async function type(page, selector, text) {
  await settled(page);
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
  await pick(page, `select[name='${name}']`, value);
}

// A choice made and answered; one already made, or one the server does not
// follow, sends nothing to wait for.
async function pick(page, selector, value) {
  await settled(page);
  if ((await page.inputValue(selector)) === value) return;
  if (!(await page.getAttribute(selector, "hx-post"))) return void (await page.selectOption(selector, value));
  await Promise.all([answered(page), page.selectOption(selector, value)]);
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

// A line of the grid, chosen and opened on "Partida".
async function openLine(page, index) {
  await show(page, "tabsItems", "Cuadrícula");
  await click(page, `#gridItems tbody tr[data-key] >> nth=${index}`);
  await show(page, "tabsItems", "Partida");
}

const total = (page, field) => page.inputValue(`#txt${field}`);

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The company's journals, the demo's among them.
  await click(page, keyed("frmGLJournalsEntryQuery"));
  await form(page, "frmGLJournalsEntryQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='gjm0009001']");
  await shot(page, "ledger-journals");

  // A new journal: numbered at once, in March's batch.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmGLJournalsEntryEdit");
  assert.strictEqual(await page.inputValue("#txtNumber"), "6");
  await choose(page, "ddwBatch", "Marzo", "glb0009003");
  await page.fill("#ediDescription", "Venta de contado");

  // Three lines, each account found by what the user types.
  await show(page, "tabsPager", "Detalles");
  const lines = [
    ["Banc", "gla0001001", "ediSourceDebit", "1000"],
    ["Ventas", "gla0001005", "ediSourceCredit", "862.07"],
    ["IVA tras", "gla0001010", "ediSourceCredit", "100"],
  ];
  for (const [text, account, amount, value] of lines) {
    await show(page, "tabsItems", "Cuadrícula");
    await click(page, "[id='gridItems.btn.add']");
    await show(page, "tabsItems", "Partida");
    await choose(page, "ddwTransGLAccount", text, account);
    await pick(page, "select[name='ddwSourceCurrencyId']", "cur0000001");
    await type(page, "#ediSourceCurrencyExchange", "1");
    await type(page, `#${amount}`, value);
    // The local amount follows the one in pesos.
    // Number boxes show their amounts grouped ("1,000.00").
    const shown = await page.inputValue(amount === "ediSourceDebit" ? "#ediDebit" : "#ediCredit");
    assert.strictEqual(Number(shown.replace(/,/g, "")), Number(value));
  }
  await shot(page, "ledger-journal-line");
  await show(page, "tabsItems", "Cuadrícula");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 3);
  await shot(page, "ledger-journal-lines");

  // Saved: the header (its batch) with its lines; the totals show 37.93 short.
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Guardado')");
  await show(page, "tabsPager", "Póliza");
  assert.strictEqual(await page.inputValue("select[name='ddwBatch']"), "glb0009003");
  assert.strictEqual(await total(page, "Total_Debits"), "1,000.00");
  assert.strictEqual(await total(page, "Total_Credits"), "962.07");
  assert.strictEqual(await total(page, "Total_Diff"), "37.93");
  await shot(page, "ledger-journal-totals");

  // Approving it unbalanced: the alert, and the journal stays open.
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await dialog(page, "Error: La póliza no cuadra");
  await shot(page, "ledger-journal-unbalanced");
  await click(page, "#kvr-dialog-ok");

  // The VAT line corrected, and the journal approved.
  await show(page, "tabsPager", "Detalles");
  await openLine(page, 2);
  await type(page, "#ediSourceCredit", "137.93");
  await show(page, "tabsItems", "Cuadrícula");
  await show(page, "tabsPager", "Póliza");
  assert.strictEqual(await total(page, "Total_Diff"), "0.00");
  await click(page, "#btnToolBarApprove");
  await dialog(page, "Desea Aprobar el documento!");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Aprobado')");
  await page.waitForSelector("#btnToolBarApprove[disabled]");
  await page.waitForSelector("#btnToolBarPost[disabled]");
  await shot(page, "ledger-journal-approved");
  await click(page, "#btnToolBarBack");
  await form(page, "frmGLJournalsEntryQuery");
  assert.strictEqual(await page.locator("#gridDataQuery tbody tr[data-key]").count(), 7);
  await context.close();
  if (!failed.length) console.log("ok");
});
