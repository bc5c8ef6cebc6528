// Every list of the main menu in chromium at 1366×768, as the demo
// administrator clicks them: the list opens, "Agregar Registro" then
// "Regresar" leaves it as long as it was, and its first row opens, is saved
// with "Guardar" and left with "Regresar". Fails on a console error or a
// failed request, a red note on opening a list or a record (or on leaving
// a new record untouched), a modal that
// Back brings (or that comes back after "Aceptar"), a form Back does not
// leave, and a list one row longer. KVR_WALK_SHARD "k/n" walks the k-th of
// n shares of the menu's entries (each share on a server of its own), so
// that the walk over every list runs in parallel; screenshots of where it
// stopped in artifacts/.
"use strict";
const path = require("path");

const { artifacts, runBrowserTest, formWired, settled } = require(path.join(__dirname, "support.cjs"));

const ADMIN = { user: "admin", pass: process.env.KVR_ADMIN_PASSWORD || "admin-demo-pass" };
const COMPANY = "ent0000001:cmp0000001";
const [SHARD, SHARDS] = (process.env.KVR_WALK_SHARD || "0/1").split("/").map(Number);
const MENU = "frmMainMenu";

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  page.setDefaultTimeout(20000);
  let where = "sign-in";
  page.on("console", (m) => { if (m.type() === "error") failed.push(`${where}: console error: ${m.text()}`); });
  page.on("pageerror", (e) => failed.push(`${where}: page error: ${e.message}`));
  page.on("requestfailed", (r) => failed.push(`${where}: request failed: ${r.url()} ${(r.failure() || {}).errorText}`));
  page.on("response", (r) => { if (r.status() >= 400) failed.push(`${where}: ${r.status()} ${r.request().method()} ${r.url()}`); });

  const formName = () => page.getAttribute("#kvr-form", "data-form");
  // One event of the page answered and drawn, the form wired again.
  const answered = async (act) => {
    await Promise.all([page.waitForResponse((r) => r.url().endsWith("$/event")), act()]);
    await settled(page);
    await formWired(page);
  };
  const click = (selector) => answered(() => page.$eval(selector, (e) => e.click()));
  const errors = () => page.$$eval(".kvr-note[data-kind='error']", (n) => n.map((x) => x.textContent.trim()));
  const clearNotes = () => page.evaluate(() => document.querySelectorAll("#kvr-notify .kvr-note").forEach((n) => n.remove()));
  const dialog = async () => (await page.$("#kvr-dialog-ok")) ? (await page.textContent("#kvr-dialog-text")).trim() : "";
  const rowsShown = async () => ((await page.textContent("#gridDataQuery .kvr-pager-text").catch(() => "")) || "").trim();
  const enabled = (selector) => page.$eval(selector, (e) => !e.disabled && !e.classList.contains("disabled")).catch(() => false);
  const fail = (text) => failed.push(`${where}: ${text}`);
  const redNotes = async (what) => {
    for (const e of await errors()) fail(`a red note on ${what}: ${e}`);
    await clearNotes();
  };
  // "Regresar" leaves `form` for `to` at once: no modal, no form kept.
  const back = async (form, to, keepNotes = false) => {
    await click("#btnToolBarBack");
    const modal = await dialog();
    if (modal) {
      fail(`"Regresar" shows a modal: ${modal}`);
      await click("#kvr-dialog-ok");
      if (await formName() === form) {
        await click("#btnToolBarBack");
        const again = await dialog();
        if (again) fail(`the modal comes back: ${again}`);
        if (again) await click("#kvr-dialog-ok");
      }
    }
    const now = await formName();
    if (now !== to) {
      fail(`"Regresar" left ${form} for ${now}, not ${to}`);
      return false;
    }
    if (!keepNotes) await clearNotes();
    return true;
  };
  // Back to the main menu from wherever the walk stands: "Regresar" down
  // the forms it opened, else the breadcrumb.
  const home = async () => {
    for (let i = 0; i < 6 && await formName() !== MENU; ++i) {
      if (await dialog()) await click("#kvr-dialog-ok").catch(() => {});
      if (!(await page.$("#btnToolBarBack"))) break;
      await click("#btnToolBarBack");
    }
    if (await formName() === MENU) return clearNotes();
    if (await dialog()) await click("#kvr-dialog-ok").catch(() => {});
    if (await page.$(".kvr-crumbs a")) await click(".kvr-crumbs a >> nth=0");
    if (await formName() !== MENU) {
      await page.goto(base);
      await page.waitForSelector(`#kvr-form[data-form='${MENU}']`);
      await formWired(page);
    }
    await clearNotes();
  };

  // ---- sign in and choose the company
  await page.goto(base);
  await page.waitForSelector("#kvr-form[data-form='frmLogin']");
  await formWired(page);
  await page.fill("#ediLoginName", ADMIN.user);
  await page.fill("#ediPass", ADMIN.pass);
  await page.press("#ediPass", "Enter");
  await page.waitForSelector("#kvr-form[data-form='frmEntitiesQuerySelect']");
  await formWired(page);
  await page.focus(`#gridDataQuery tr[data-key='${COMPANY}']`);
  await page.keyboard.press("Enter");
  await page.waitForSelector(`#kvr-form[data-form='${MENU}']`);
  await formWired(page);

  // ---- the menu's entries, this shard's share of them
  const entries = await page.$$eval("#menuMain a.kvr-menu-link", (links) => links.map((a) => {
    const card = a.closest("details.kvr-module");
    const module = card ? card.querySelector("summary").textContent.trim() : "";
    return { module, caption: a.textContent.trim(), vals: a.getAttribute("hx-vals") };
  }));
  if (entries.length < 100) failed.push(`the menu holds ${entries.length} entries`);
  // The entries of the modules' cards; the others (another company, the
  // session's end) leave the menu for good.
  const mine = entries.filter((e) => e.module).filter((_, i) => i % SHARDS === SHARD);
  let lists = 0, added = 0, opened = 0;
  const trace = [];
  for (const entry of mine) {
    where = `${entry.module} > ${entry.caption}`;
    trace.push(where);
    try {
      await clearNotes();
      await answered(() => page.$$eval("#menuMain a.kvr-menu-link", (links, vals) =>
        links.find((a) => a.getAttribute("hx-vals") === vals).click(), entry.vals));
      const list = await formName();
      await redNotes("opening");
      if (list === MENU) continue;  // a notice ("Módulo no disponible", "Acceso Denegado") or an action
      if (!(await page.$("#gridDataQuery")) || !(await page.$("#btnToolBarBack"))) {
        await home();
        continue;
      }
      ++lists;
      trace.push(`  list ${list}`);
      // "Agregar Registro", then "Regresar" with nothing typed.
      if (await enabled("[id='gridDataQuery.btn.add']")) {
        const before = await rowsShown();
        await click("[id='gridDataQuery.btn.add']");
        const edit = await formName();
        await redNotes("a new record");
        trace.push(`  new record: ${edit}`);
        if (edit !== list && await dialog() === "" && await page.$("#btnToolBarBack")) {
          ++added;
          if (await back(edit, list, true)) {
            // Nothing typed, nothing refused.
            await redNotes("leaving a new record untouched");
            const after = await rowsShown();
            if (after !== before) fail(`the list was "${before}", it is "${after}" after a new record left untouched`);
          }
        }
        if (await dialog()) await click("#kvr-dialog-ok");
        if (await formName() !== list) {
          await home();
          continue;
        }
      }
      // The first row: open it, "Guardar", "Regresar".
      const row = "#gridDataQuery tbody tr[data-key][data-kvr-opens]";
      if (await page.$(row)) {
        // Enter on the row opens it, as a double click does, in one request.
        await page.focus(`${row} >> nth=0`);
        await answered(() => page.keyboard.press("Enter"));
        const edit = await formName();
        await redNotes("opening its first row");
        trace.push(`  first row: ${edit}`);
        if (edit !== list && await dialog() === "" && await page.$("#btnToolBarBack")) {
          ++opened;
          if (await enabled("#btnToolBarPost")) {
            await click("#btnToolBarPost");
            const modal = await dialog();
            if (modal) await click("#kvr-dialog-ok");
            await clearNotes();
          }
          await back(edit, list);
        }
        if (await dialog()) await click("#kvr-dialog-ok");
      }
      // "Regresar" leaves the list (for the menu, or for the list it was
      // opened from), and the walk goes home.
      if (await formName() === list) await click("#btnToolBarBack");
      await home();
    } catch (e) {
      await page.screenshot({ path: path.join(artifacts, `walk-${SHARD}-stopped.png`), fullPage: true }).catch(() => {});
      fail(e.stack || String(e));
      await home();
    }
  }
  where = "the walk";
  require("fs").writeFileSync(path.join(artifacts, `walk-${SHARD}-of-${SHARDS}.txt`), trace.join("\n") + "\n");
  if (!failed.length)
    console.log(`share ${SHARD + 1} of ${SHARDS}: ${mine.length} entries, ${lists} lists, ${added} new records left, ` +
      `${opened} first rows saved and left`);
  await context.close();
});
