// The administration tools in chromium, as an administrator who is also a
// super user goes through them from the main menu: the inbound files, whose
// tab caption he changes through the list's language button and then sees;
// the tools form's mail test, which answers "Enviado." and whose message
// the SMTP stand-in kept as an .eml file; the developer console with its
// process server. Screenshots of each go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown } = require(
  path.join(__dirname, "..", "tests", "e2e", "support.cjs"));

const form = (page, name) => formShown(page, name);
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

// A click whose event the server has answered.
async function click(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), page.click(selector)]);
}

async function menu(page, caption) {
  await form(page, "frmMainMenu");
  await click(page, `#menuMain a.kvr-menu-link:text-is('${caption}')`);
}

async function textOf(page, selector, contains) {
  await page.waitForFunction(([s, c]) => {
    const el = document.querySelector(s);
    return el && (el.value !== undefined ? el.value : el.textContent).includes(c);
  }, [selector, contains], { timeout: 15000 }).catch(async () => {
    const el = await page.$(selector);
    const got = el ? await el.evaluate((e) => (e.value !== undefined ? e.value : e.textContent)) : "<none>";
    throw new Error(`${selector} does not show "${contains}": ${got}`);
  });
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  watchAssets(page, failed);
  await page.goto(base);
  await form(page, "frmMainMenu");
  await shot(page, "admin-menu");

  // The inbound files, and their tab caption changed through the language list.
  await menu(page, "Bandeja Entrada");
  await form(page, "frmFilesInBoxQuery");
  await page.waitForSelector("#gridDataQuery tr[data-key='fib0000002']");
  await page.waitForSelector("#tabPager .nav-link.active:text-is('Archivos de Entrada')");
  await page.click("#btnToolBarExtendedLanguage");
  await form(page, "frmLanguageQuery");
  await click(page, "#gridDataQuery tr[data-key='tabDataGrid.Caption']");
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmLanguageEdit");
  assert.strictEqual(await page.inputValue("#memCurrentValue"), "Archivos de Entrada");
  await page.fill("#memNewValue", "Archivos recibidos");
  await click(page, "#btnToolBarPost");
  await click(page, "#btnToolBarBack");
  await form(page, "frmLanguageQuery");
  await textOf(page, "#gridDataQuery tr[data-key='tabDataGrid.Caption']", "Archivos recibidos");
  await page.click("#btnToolBarBack");
  await form(page, "frmFilesInBoxQuery");
  await page.waitForSelector("#tabPager .nav-link.active:text-is('Archivos recibidos')");
  await shot(page, "admin-language");
  await page.click("#btnToolBarBack");

  // The mail test with the prefilled address.
  await menu(page, "Herramientas");
  await form(page, "frmTools");
  const to = await page.inputValue("#ediSendToEmail");
  assert.ok(to.includes("@"), "an example address: " + to);
  await click(page, "#IWCGJQButton1");
  await textOf(page, "#memoTestEMail", "Enviado.");
  const memo = await page.inputValue("#memoTestEMail");
  assert.ok(memo.startsWith("Super User:"), memo);
  assert.ok(memo.includes("Password:********"), memo);
  await shot(page, "admin-mail");
  const outbox = await (await page.request.get(base + "smtp-outbox")).json();
  assert.strictEqual(outbox.length, 1, JSON.stringify(outbox));
  assert.ok(outbox[0].exists, "the .eml file exists: " + outbox[0].file);
  assert.deepStrictEqual(outbox[0].rcpt, [to]);
  assert.strictEqual(outbox[0].subject, "Prueba del EMail");
  assert.strictEqual(outbox[0].body, "Esta es una prueba del servicio de envío de email");
  await page.click("#btnToolBarBack");

  // The developer console and its process server.
  await menu(page, "Consola de Información");
  await form(page, "frmDeveloperConsole");
  await textOf(page, "#memInfo", "----- Computer Info -----");
  await textOf(page, "#memInfo", "App Build: 0002016");
  await shot(page, "admin-console");
  await page.click("#tabsConsole .nav-link:text-is('Servidor de Procesos')");
  await textOf(page, "#memProcesses", "Server Id:1, Último proceso:");
  await textOf(page, "#memProcesses", "Minutos antes:3");
  await shot(page, "admin-console-process-server");
  await page.click("#btnBack");
  await form(page, "frmMainMenu");

  assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  console.log(failed.length ? "admin tools browser test: every step ran, with failures:"
    : "admin tools browser test passed; screenshots in " + artifacts);
});
