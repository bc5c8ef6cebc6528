// A new user's first hour in chromium, at a desktop's size and at a phone's:
// an account made and a password recovered from the sign-in's links, sign in
// with Enter, the company chosen by keyboard, 30 notices without the page
// growing, a list and a record, English and back (also after a new sign-in),
// an item with a bad number left by back, its shown tab clicked again, a tax
// picked by its magnifier and a new record left untouched, a report whose
// run is pending downloaded, and a session that ends while the user is away.
// No console error and no failed request on any page; screenshots of the
// sign-in, the company choice, the menu, a list, an edit form, a box holding
// a bad number, the item's pickers and the pending report at both sizes.
// Against a system started already (KVR_BASE_URL, the admin's password in
// KVR_ADMIN_PASSWORD, no process server) the same flow, but for the ended
// session (that server's clock is its own); with KVR_STICKY_COOKIE, the
// proxy's cookie of each size stays as it was set, and the two sizes were
// served by two different front ends.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, runBrowserTest, formShown } = require(path.join(__dirname, "support.cjs"));

const SIZES = [
  { name: "desktop", viewport: { width: 1366, height: 768 } },
  { name: "phone", viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true },
];
const ADMIN = { user: "admin", pass: process.env.KVR_ADMIN_PASSWORD || "admin-demo-pass" };
const STICKY = process.env.KVR_STICKY_COOKIE || "";
const COMPANY = "ent0000001:cmp0000001";

let current = null;  // the page of the size under way

runBrowserTest(async ({ browser, base, failed, external }) => {
  const fronts = [];
  for (const size of SIZES) {
    try {
      fronts.push(await firstHour(browser, base, size, failed, external));
    } catch (e) {
      // What the page showed when the flow stopped, kept with the others.
      if (current) await current.screenshot({ path: path.join(artifacts, `${size.name}-stopped.png`), fullPage: true }).catch(() => {});
      throw e;
    }
  }
  if (STICKY) assert.strictEqual(new Set(fronts).size, 2, `both front ends served the sizes: ${fronts}`);
  if (!failed.length) console.log("first hour passed at both sizes; screenshots in " + artifacts +
    (STICKY ? `; served by ${fronts.join(" and ")}` : ""));
});

async function firstHour(browser, base, size, failed, external) {
  const context = await browser.newContext({ viewport: size.viewport, isMobile: !!size.isMobile, hasTouch: !!size.hasTouch });
  const page = await context.newPage();
  current = page;
  const s = size.name;
  // The one answer allowed to fail: the click after the session ended.
  let ending = false;
  page.on("console", (m) => {
    if (m.type() !== "error") return;
    if (ending && /status of 410/.test(m.text())) return;
    failed.push(`${s}: console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => failed.push(`${s}: page error: ${e.message}`));
  page.on("requestfailed", (r) => failed.push(`${s}: request failed: ${r.url()} ${(r.failure() || {}).errorText}`));
  page.on("response", (r) => {
    if (r.status() < 400) return;
    if (ending && r.status() === 410 && r.url().endsWith("$/event")) return;
    failed.push(`${s}: ${r.status()} ${r.request().method()} ${r.url()}`);
  });
  const form = (name) => formShown(page, name);
  const shot = (name) => page.screenshot({ path: path.join(artifacts, `${s}-${name}.png`), fullPage: true });
  const note = (kind, text) => page.waitForSelector(`.kvr-note[data-kind='${kind}']:has-text(${JSON.stringify(text)})`);
  const clickAndAnswer = async (selector) => {
    await Promise.all([page.waitForResponse((r) => r.url().endsWith("$/event")), page.click(selector)]);
  };
  // The phone shows the modules closed: a module opens before its entries.
  const menuEntry = async (module, entry) => {
    // The page opens or closes the cards once it has drawn them: wait for it.
    await page.waitForFunction(() => !document.querySelector("details.kvr-module:not([data-kvr-seen])"));
    const card = page.locator("details.kvr-module", { has: page.locator(`summary:text-is(${JSON.stringify(module)})`) });
    if (!(await card.evaluate((d) => d.open))) await card.locator("summary").click();
    return card.locator(`a.kvr-menu-link:text-is(${JSON.stringify(entry)})`);
  };

  // ---- the sign-in and its two links
  await page.goto(base);
  await form("frmLogin");
  await shot("signin");
  const who = "nuevo" + s + (process.env.KVR_ACCOUNT_SUFFIX || "");
  // The front end the proxy chose: its cookie, set by the first answer.
  const front = async () => ((await context.cookies()).find((c) => c.name === STICKY) || {}).value;
  const servedBy = STICKY ? await front() : "";
  if (STICKY) assert.ok(servedBy, `${s}: the proxy's cookie ${STICKY} was set`);
  await page.click("a:text-is('Crear nueva cuenta')");
  await form("frmLoginCreateAccount");
  await page.fill("#ediNewUser", who);
  await page.fill("#ediNewEmail", `${who}@example.mx`);
  await page.fill("#ediNewPassword", "Nuevo-2026");
  await page.fill("#ediNewPasswordConfirm", "Nuevo-2026");
  await page.fill("#ediFullName", "Usuario Nuevo");
  await page.press("#ediFullName", "Enter");
  // Made: the sign-in comes next with the notice, and a reload keeps it.
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await form("frmLogin");
  await page.reload();
  await form("frmLogin");
  await page.click("a:text-is('Recuperar password')");
  await form("frmLoginPassRecovery");
  await page.fill("#ediEmail", `${who}@example.mx`);
  await page.press("#ediEmail", "Enter");
  await page.waitForSelector(".kvr-note[data-kind='success']");
  await page.click("a:text-is('Ingresar al sistema')");
  await form("frmLogin");

  // ---- sign in with Enter, choose the company with the keyboard
  let signedIn = 0;
  const signIn = async () => {
    await page.fill("#ediLoginName", ADMIN.user);
    await page.fill("#ediPass", ADMIN.pass);
    await page.press("#ediPass", "Enter");
    await form("frmEntitiesQuerySelect");
    // The company choice, its long Id column included, fits a laptop's width.
    if (!size.isMobile) {
      const [table, box] = await page.$eval("#gridDataQuery table", (t) => [t.scrollWidth, t.parentElement.clientWidth]);
      assert.ok(table <= box, `${s}: the company choice fits (${table} > ${box})`);
    }
    if (!signedIn++) await shot("company");
    let reached = false;
    for (let i = 0; i < 40 && !reached; ++i) {
      await page.keyboard.press("Tab");
      reached = await page.evaluate((k) => document.activeElement && document.activeElement.dataset.key === k, COMPANY);
    }
    assert.ok(reached, `${s}: Tab reaches the company's row`);
    await page.keyboard.press("Enter");
    await form("frmMainMenu");
  };
  await signIn();
  assert.ok((await page.textContent(".kvr-appbar")).includes("Empresa Demo SA de CV"), "the company in the top bar");
  await shot("menu");

  // ---- 30 notices: one notification area, each notice once, no growth
  const planner = await menuEntry("Contactos", "Planeador de Actividades");
  const count = () => page.evaluate(() => ({
    areas: document.querySelectorAll("#kvr-notify").length,
    notes: [...document.querySelectorAll("#kvr-notify .kvr-note")].filter((n) => n.textContent === "Módulo no disponible").length,
    nested: document.querySelectorAll("#kvr-notify #kvr-notify, #kvr-dialog #kvr-dialog").length,
    nodes: document.getElementsByTagName("*").length - document.querySelectorAll("#kvr-notify *").length,
  }));
  // An answer is on the page once its control is no longer busy.
  const settled = () => page.waitForFunction(() => !document.querySelector("[aria-busy]"));
  await Promise.all([page.waitForResponse((r) => r.url().endsWith("$/event")), planner.click()]);
  await settled();
  const first = await count();
  assert.strictEqual(first.notes, 1, `${s}: one notice for one click`);
  // Each click after the last answer settled: the page drops a click on a
  // control whose request is still under way.
  for (let i = 1; i < 30; ++i) {
    await Promise.all([page.waitForResponse((r) => r.url().endsWith("$/event")), planner.click()]);
    await settled();
  }
  const last = await count();
  assert.strictEqual(last.areas, 1, `${s}: one notification area`);
  assert.strictEqual(last.nested, 0, `${s}: no area inside itself`);
  assert.ok(last.notes >= 1 && last.notes <= 3, `${s}: the newest notices in sight (${last.notes})`);
  assert.strictEqual(last.nodes, first.nodes, `${s}: the page does not grow with the notices`);
  assert.strictEqual(await page.textContent("#kvr-notify .kvr-note:last-child"), "Módulo no disponible");
  // A click closes a notice (and keeps them out of the screenshots); one
  // that fades away first needs none.
  const notes = page.locator("#kvr-notify .kvr-note");
  while (await notes.count()) await notes.first().click({ timeout: 2000 }).catch(() => {});

  // ---- a list and a record, and back
  await (await menuEntry("Mi Entidad Legal", "Certificados")).click();
  await form("frmCertificatesQuery");
  const row = "#gridDataQuery tr[data-key='cer0000001']";
  await page.waitForSelector(row);
  await shot("list");
  if (size.isMobile) {
    await page.focus(row);
    await page.keyboard.press("Enter");
  } else {
    await page.dblclick(row);
  }
  await form("frmCertificatesEdit");
  const crumbs = await page.$$eval(".kvr-crumbs li", (li) => li.map((x) => x.textContent.trim()));
  assert.deepStrictEqual(crumbs.slice(0, 2), ["Menú principal", "Certificados"], `${s}: breadcrumbs`);
  assert.strictEqual(await page.$$eval("h1", (h) => h.length), 1, `${s}: one title per page`);
  await shot("edit");
  await page.click("#btnToolBarBack");
  await form("frmCertificatesQuery");
  await page.click("#btnToolBarBack");
  await form("frmMainMenu");
  await settled();

  // ---- an item: a bad number never traps, the shown tab is inert, a
  // picker chosen by its magnifier, a new record left untouched leaves no row
  const items = async () => {
    await (await menuEntry("Materiales", "Productos/Servicios")).click();
    await form("frmItemsQuery");
  };
  // The row is opened again when the list had not yet bound its rows as the
  // first try came (a machine loaded by the other tests); a person opens it
  // seconds after it shows.
  const openItem = async (key) => {
    const r = `#gridDataQuery tr[data-key='${key}']`;
    for (let attempt = 0; ; ++attempt) {
      await page.waitForSelector(r);
      await settled();
      if (size.isMobile) {
        await page.focus(r);
        await page.keyboard.press("Enter");
      } else {
        await page.dblclick(r);
      }
      try {
        await page.waitForSelector("#kvr-form[data-form='frmItemsEdit']", { timeout: 8000 });
        return;
      } catch (e) {
        if (attempt >= 3) throw e;
      }
    }
  };
  const rowsShown = async () => (await page.textContent("#gridDataQuery .kvr-pager-text")).trim();
  const events = [];
  page.on("request", (r) => { if (r.url().endsWith("$/event")) events.push(r.url()); });
  await items();
  await openItem("itm0002001");
  const price = await page.inputValue("#numPrice_Level_B");
  await page.fill("#numPrice_Level_B", "abc");
  // The shown tab a second time: no request, no error.
  const active = "#tabsPager > ul > li > a.nav-link.active";
  const sent = events.length;
  await page.click(active);
  await page.waitForTimeout(400);
  assert.strictEqual(events.length, sent, `${s}: the active tab posts nothing`);
  assert.strictEqual(await page.locator(".kvr-note[data-kind='error']").count(), 0, `${s}: no error on the active tab`);
  // Another tab goes through with the bad text, kept and marked.
  const shown = await page.getAttribute(active, "id");
  await clickAndAnswer("#tabsPager > ul > li > a.nav-link:not(.active):not(.disabled) >> nth=0");
  await settled();
  await clickAndAnswer(`[id='${shown}']`);
  await settled();
  await page.waitForSelector("#numPrice_Level_B.is-invalid");
  assert.strictEqual(await page.inputValue("#numPrice_Level_B"), "abc", `${s}: the typed text is kept`);
  await shot("bad-number");
  // Back leaves all the same, saying what was not saved.
  await page.click("#btnToolBarBack");
  await form("frmItemsQuery");
  await openItem("itm0002001");
  assert.strictEqual(await page.inputValue("#numPrice_Level_B"), price, `${s}: the stored price unchanged`);
  // The magnifier beside its box, the chosen tax in the box.
  const besides = await page.$eval("#btnSalesTax2", (b) => b.parentElement.contains(document.getElementById("txtTaxSales2")));
  assert.ok(besides, `${s}: the magnifier sits beside its box`);
  await shot("item");
  await page.click("#btnSalesTax2");
  await form("frmTaxesQuery");
  assert.ok(await page.isDisabled("[id='gridDataQuery.btn.select']"), `${s}: Select waits for a row`);
  await page.click("#gridDataQuery tr[data-key='tax0000002'] td >> nth=0");
  await page.waitForSelector("[id='gridDataQuery.btn.select']:not([disabled])");
  await page.click("[id='gridDataQuery.btn.select']");
  await form("frmItemsEdit");
  assert.strictEqual(await page.inputValue("#txtTaxSales2"), "IVA 0%", `${s}: the picked tax`);
  await page.click("#btnToolBarBack");
  await form("frmItemsQuery");
  // "Agregar Registro" then "Regresar": the list as it was.
  const before = await rowsShown();
  await page.click("[id='gridDataQuery.btn.add']");
  await form("frmItemsEdit");
  await page.click("#btnToolBarBack");
  await form("frmItemsQuery");
  assert.strictEqual(await rowsShown(), before, `${s}: no empty record`);
  await page.click("#btnToolBarBack");
  await form("frmMainMenu");

  // ---- a report asked for: pending (no process server here), its
  // download says so and nothing downloads
  await (await menuEntry("Seguridad", "Grupos")).click();
  await form("frmSecurityUserGroups");
  const group = page.locator("#gridDataQuery tbody tr[data-key]").first();
  await group.click();
  await page.waitForSelector("#gridDataQuery tbody tr.table-active");
  await page.click("#btnToolBarReport");
  await form("frmReportRequest");
  // The choice posts once the page has wired the form it just drew: chosen
  // again when its answer does not come.
  const varsShown = () => page.waitForFunction(() => document.getElementById("ediVar1") &&
    !document.getElementById("ediVar1").disabled, null, { timeout: 4000 }).then(() => true, () => false);
  let chosen = false;
  for (let i = 0; i < 5 && !chosen; ++i) {
    if (i) await page.selectOption("#cboReport", "");
    await page.selectOption("#cboReport", "rep0000003");
    chosen = await varsShown();
  }
  assert.ok(chosen, `${s}: the report's variables show`);
  await page.click("#btnRequestReport");
  await page.waitForSelector("#kvr-dialog-ok");
  await page.click("#kvr-dialog-ok");
  const pending = page.locator("#gridProcess tbody tr[data-key]", { hasText: "En espera del servidor de procesos" }).first();
  await pending.waitFor();
  await pending.click();
  await page.waitForSelector("#gridProcess tbody tr.table-active");
  let downloaded = false;
  page.once("download", () => { downloaded = true; });
  await clickAndAnswer("#btnProcessDownload");
  await note("information", "El reporte aún no termina");
  assert.ok(!downloaded, `${s}: a pending run downloads nothing`);
  await shot("report-pending");
  await page.click("#btnToolBarBack");
  await form("frmSecurityUserGroups");
  await page.click("#btnToolBarBack");
  await form("frmMainMenu");

  // ---- a form opened from far down the menu starts at its top
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  // A click the page takes once it has set up the menu it just drew.
  await page.waitForFunction(() => !document.querySelector("details.kvr-module:not([data-kvr-seen])"));
  await page.$eval("#menuMain a.kvr-menu-link:text-is('Herramientas')", (a) => a.click());
  await form("frmTools");
  await settled();
  // At its top; on the phone it is taller than the screen (a laptop's
  // width lays its groups side by side).
  const [top, taller] = await page.evaluate(() => [window.scrollY, document.body.scrollHeight > window.innerHeight]);
  assert.strictEqual(top, 0, `${s}: the tools form at its top`);
  if (size.isMobile) assert.ok(taller, `${s}: the tools form taller than the screen`);
  await page.click("#btnToolBarBack");
  await form("frmMainMenu");

  // ---- English and back, on the next page and after a new sign-in
  const language = async (code) => {
    await page.click(".kvr-usermenu > summary");
    await page.click("[id='$shell.frmUserSettings']");
    await form("frmUserSettings");
    await page.selectOption("#cboLanguage", code);
    await clickAndAnswer("#btnToolBarPost");
    await page.click("#btnToolBarBack");
    await form("frmMainMenu");
  };
  const sectionTitle = () => page.textContent(".kvr-menu-section-title");
  await language("en");
  assert.strictEqual((await sectionTitle()).trim(), "Modules", `${s}: English on the next page`);
  await page.click(".kvr-usermenu > summary");
  await page.click("[id='$shell.CloseSession']");
  await form("frmLogin");
  await signIn();
  assert.strictEqual((await sectionTitle()).trim(), "Modules", `${s}: English after a new sign-in`);
  await language("sp");
  assert.strictEqual((await sectionTitle()).trim(), "Módulos", `${s}: Spanish again`);

  if (STICKY) assert.strictEqual(await front(), servedBy, `${s}: the session stayed on its front end`);
  if (external) {
    await context.close();
    return servedBy;
  }
  // ---- away too long: the next click lands on the page that says so
  await page.request.get(base + "test/later");
  ending = true;
  await Promise.all([page.waitForURL(/\$\/Ended$/), (await menuEntry("Contactos", "Planeador de Actividades")).click()]);
  assert.ok((await page.textContent("body")).includes("La sesión terminó"), `${s}: the session-ended page`);
  ending = false;
  await page.click("a:text-is('Iniciar')");
  await form("frmLogin");
  await context.close();
}
