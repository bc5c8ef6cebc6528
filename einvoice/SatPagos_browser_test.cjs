// A new user's payment complement in chromium, signed in as the plain demo
// user: a payment of the demo customer Carlos Cortes Soto created (numbered
// at once), a line on his stamped invoice picked from the register, its
// balance shown, saved and approved; processed by the process server's
// stand-in, its PDF shown in the viewer, its XML archive downloaded and its
// CFDI e-mailed (the .eml lands in the back-end stand-in's outbox).
// Screenshots of each step go to KVR_ARTIFACTS.
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, runBrowserTest, formShown } = require(path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const uploads = process.env.KVR_EINVOICE_UPLOADS;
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

async function type(page, selector, text) {
  await page.fill(selector, text);
  await Promise.all([answered(page), page.press(selector, "Tab")]);
}

// Types `text` into the drop-down's search box until `value` is offered,
// then chooses it; the choice travels with the next event.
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
  await page.selectOption(`select[name='${name}']`, value);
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
  const context = await browser.newContext({ viewport: { width: 1366, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // The company's payment complements, the demo's two among them.
  await click(page, keyed("frmSatPagosQuery"));
  await form(page, "frmSatPagosQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='spm0046002']");
  await shot(page, "satpagos-list");

  // A new one: numbered at once, for the demo customer.
  await click(page, "[id='gridDataQuery.btn.add']");
  await form(page, "frmSatPagosEdit");
  assert.strictEqual(await page.inputValue("#txtNumero"), "3");
  await choose(page, "ddwContacts", "Cortes", "cle0046001");
  // The payment form from the SAT's list.
  await click(page, "#SelectFormaPago");
  await page.waitForSelector("#kvr-form[data-form='frmSATformapagoQuery']");
  await page.waitForSelector("#gridDataQuery tr[data-key='03']");
  await click(page, "#gridDataQuery tr[data-key='03']");
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmSatPagosEdit");
  assert.strictEqual(await page.inputValue("#ediFormaDePagoP"), "03");
  await page.fill("#ediMonto", "500");
  await page.fill("#ediNumOperacion", "OP-500");
  await shot(page, "satpagos-new");

  // A line on his stamped invoice, picked from the register.
  await click(page, "#btnInsertItems");
  await page.waitForSelector(tab("tabsItems", "Docto. Relacionado") + ".active");
  await click(page, "#selectUUID");
  await form(page, "frmEInvoiceQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='ein0000001']");
  await shot(page, "satpagos-pick-cfdi");
  await click(page, "#gridDataQuery tr[data-key='ein0000001']");
  await click(page, "[id='gridDataQuery.btn.select']");
  await form(page, "frmSatPagosEdit");
  await page.waitForSelector("#txtUUID");
  assert.strictEqual(await page.inputValue("#txtUUID"), "9FB6ED1A-5F37-4FEF-980A-7F8C83B51894");
  await type(page, "#ediSaldoAnt", "1367870");
  await type(page, "#ediImpPagado", "500");
  // The balance is drawn by the swap that follows the answer: waited for.
  const balance = () => page.inputValue("#txtImpSaldoInsoluto").then((v) => Number(v.replace(/,/g, "")));
  await page.waitForFunction(() => {
    const box = document.getElementById("txtImpSaldoInsoluto");
    return box && Number(box.value.replace(/,/g, "")) === 1367370;
  }, null, { timeout: 5000 }).catch(() => {});
  assert.strictEqual(await balance(), 1367370);
  await shot(page, "satpagos-line");

  // Saved and approved.
  await click(page, "#btnToolBarPost");
  await page.waitForSelector("#kvr-notify [data-kind]:has-text('Guardado')");
  await show(page, "tabsItems", "Cuadrícula");
  assert.strictEqual(await page.locator("#gridItems tbody tr[data-key]").count(), 1);
  await click(page, "#btnToolBarApprove");
  await page.waitForSelector("#kvr-dialog-ok");
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#btnInsertItems[disabled]", { state: "attached" });
  await shot(page, "satpagos-approved");
  const id = await page.inputValue("#txtNumero");
  assert.strictEqual(id, "3");
  await click(page, "#btnToolBarBack");
  await form(page, "frmSatPagosQuery");

  // The process server stamps it: the list shows it processed.
  let row = null;
  for (let attempt = 0; ; ++attempt) {
    row = page.locator("#gridDataQuery tbody tr[data-key]:has(td:text-is('3'))");
    await row.first().waitFor();
    if (await row.first().locator("img[src*='process_ok']").count()) break;
    if (attempt >= 40) throw new Error("the payment complement was never processed");
    await new Promise((r) => setTimeout(r, 500));
    await click(page, "#btnToolBarBack");
    await form(page, "frmMainMenu");
    await click(page, keyed("frmSatPagosQuery"));
    await form(page, "frmSatPagosQuery");
  }
  await shot(page, "satpagos-processed");

  // Its PDF in the viewer.
  await Promise.all([answered(page), row.first().dblclick()]);
  await form(page, "frmSatPagosEdit");
  await show(page, "tabsPager", "SAT");
  await click(page, "#btnDownloadPDF");
  await form(page, "frmTemplatePDFViewer");
  await page.waitForSelector("#viewerPDF[data-kvr-drawn] canvas.kvr-pdf-page", { timeout: 20000 });
  assert.notStrictEqual(await page.getAttribute("#viewerPDF", "data-kvr-drawn"), "error");
  await shot(page, "satpagos-pdf");
  await click(page, "#btnToolBarBack");
  await form(page, "frmSatPagosEdit");

  // Its XML archive.
  await show(page, "tabsPager", "SAT");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#btnDownloadXML")]);
  assert.match(download.suggestedFilename(), /^XML[0-9A-Za-z]{10}\.zip$/);
  assert.strictEqual(fs.readFileSync(await download.path()).subarray(0, 2).toString(), "PK");

  // Mailed with the user's own subject and body.
  const outbox = fs.readFileSync(path.join(uploads, "outbox.txt"), "utf8").trim();
  const before = fs.existsSync(outbox) ? fs.readdirSync(outbox).filter((f) => f.endsWith(".eml")).length : 0;
  await page.fill("#ediSendToEmail", "carlos.cortes@example.mx");
  await page.fill("#ediEmailSubject", "Complemento de pago PA-3");
  await page.fill("#ediEmailBody", "Le enviamos el \"complemento\" de su pago.");
  await click(page, "#btnSendEMail");
  const mails = fs.readdirSync(outbox).filter((f) => f.endsWith(".eml"));
  assert.strictEqual(mails.length, before + 1, "one mail in the stand-in's outbox");
  const eml = fs.readFileSync(path.join(outbox, mails.sort().pop()), "utf8");
  assert.match(eml, /carlos\.cortes@example\.mx/);
  assert.match(eml, /Complemento de pago PA-3/);
  await shot(page, "satpagos-mailed");
  await context.close();
  if (!failed.length) console.log("ok");
});
