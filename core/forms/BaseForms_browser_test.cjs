// The base list and edit forms over the test catalogue in chromium: the list
// searched, sorted on two columns and exported to xlsx; a record edited and
// saved, finished by its editor and approved by another user, read-only
// once approved; a file attached and downloaded back; the change list; no
// failed asset request, a hint on every toolbar icon button, the tabs in the
// form's order and the status icon shown. Screenshots go to KVR_ARTIFACTS.
//
// KVR_E2E_SKIP names steps to leave out, comma-separated: "dialog" (the
// search dialog), "sort2" (the sort on two columns) and "export" (the xlsx
// export).
"use strict";
const fs = require("fs");
const path = require("path");
const assert = require("assert");

const { artifacts, watchAssets, brokenImages, runBrowserTest, formShown, unzip } = require(
  path.join(__dirname, "..", "..", "tests", "e2e", "support.cjs"));

const skipped = new Set((process.env.KVR_E2E_SKIP || "").split(",").map((s) => s.trim()).filter(Boolean));
async function step(name, fn) {
  if (skipped.has(name)) {
    console.log("skipped: " + name);
    return;
  }
  await fn();
}

const form = (page, name) => formShown(page, name);
const note = (page, text) => page.locator(".kvr-note", { hasText: text }).first().waitFor();
const shot = (page, name) => page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });

function rowKeys(page, grid) {
  return page.$$eval(`#${grid} tbody tr`, (rows) => rows.map((r) => r.dataset.key));
}

// Waits until the grid shows exactly these rows in this order.
async function waitRows(page, grid, keys, what) {
  try {
    await page.waitForFunction(
      ([g, want]) => {
        const got = [...document.querySelectorAll(`#${g} tbody tr`)].map((r) => r.dataset.key);
        return got.join(",") === want.join(",");
      },
      [grid, keys],
      { timeout: 10000 });
  } catch (e) {
    assert.deepStrictEqual(await rowKeys(page, grid), keys, what);
  }
}

async function selectRow(page, grid, key) {
  await page.click(`#${grid} tr[data-key='${key}']`);
  await page.waitForSelector(`#${grid} tr[data-key='${key}'].table-active`);
}

// Answers the open confirmation with its OK button.
async function confirm(page, text) {
  await page.waitForSelector("#kvr-dialog-ok");
  assert.strictEqual((await page.textContent("#kvr-dialog .card-body")).trim(), text);
  await page.click("#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
}

async function showTab(page, caption) {
  await page.click(`#tabsPager .nav-link:text-is('${caption}')`);
  await page.waitForSelector(`#tabsPager .nav-link.active:text-is('${caption}')`);
}

async function waitStatusIcon(page, file) {
  await page.waitForFunction((f) => {
    const i = document.querySelector("#imaStatus");
    return i && i.getAttribute("src").endsWith(f) && i.complete && i.naturalWidth > 0 && i.offsetParent !== null;
  }, file);
}

// ---- Search dialog. "Buscar Registros" opens it with one rule; a second
// rule joined by OR widens the search; the company's filter still holds (the
// other company's "MESA OTRA" stays out); "Limpiar" shows every row again.
// The dialog closes after either.
async function stepSearchDialog(page) {
  const dlg = "[id='gridDataQuery.dlg']";
  const rules = page.locator(`${dlg} .kvr-rules .kvr-rule`);
  // The dialog opens in the browser; an answer still on its way draws it
  // closed again, and on a loaded machine the page's script may not have
  // armed yet. So wait for a quiet page and click until the dialog shows.
  const open = async () => {
    for (let attempt = 1; ; ++attempt) {
      await page.waitForFunction(() => document.readyState === "complete" && window.htmx &&
        !document.querySelector(".htmx-request, .htmx-swapping, .htmx-settling"));
      await page.click("button[title='Buscar Registros']");
      try {
        await page.waitForSelector(dlg, { state: "visible", timeout: 2000 * attempt });
        return;
      } catch (e) {
        if (attempt === 5) throw e;
      }
    }
  };
  await open();
  assert.strictEqual(await rules.count(), 1);
  assert.strictEqual(await rules.nth(0).locator(".kvr-rule-op").inputValue(), "eq", "the dialog's default operator");
  await rules.nth(0).locator(".kvr-rule-field").selectOption("Code");
  await rules.nth(0).locator(".kvr-rule-op").selectOption("cn");
  await rules.nth(0).locator(".kvr-rule-value").fill("mesa");
  await page.click("[id='gridDataQuery.dlg.add']");
  await page.click("[id='gridDataQuery.dlg.add']");
  assert.strictEqual(await rules.count(), 3);
  await rules.nth(2).locator(".kvr-rule-remove").click();
  assert.strictEqual(await rules.count(), 2);
  await rules.nth(1).locator(".kvr-rule-op").selectOption("bw");
  await rules.nth(1).locator(".kvr-rule-value").fill("ban");
  await page.selectOption("[id='gridDataQuery.dlg.group']", "OR");
  await shot(page, "baseforms-search");
  await page.click("[id='gridDataQuery.dlg.find']");
  await page.waitForSelector(dlg, { state: "hidden" });
  await waitRows(page, "gridDataQuery", ["e1", "e3"], "codes holding 'mesa' or beginning with 'ban'");
  await open();
  assert.strictEqual(await rules.count(), 2, "the dialog keeps its rules");
  await page.click("[id='gridDataQuery.dlg.reset']");
  await page.waitForSelector(dlg, { state: "hidden" });
  await waitRows(page, "gridDataQuery", ["e1", "e2", "e3", "e4", "e5"], "the search reset");
}

// ---- Sort on two columns. A plain click on a header sorts by that column
// alone, a second one turns its direction; Shift+click adds the column after
// the sort items already there, and again turns its direction.
async function stepSortTwoColumns(page) {
  const header = (caption) => page.locator("#gridDataQuery thead").getByText(caption);
  await header("Código").click();
  await waitRows(page, "gridDataQuery", ["e4", "e3", "e5", "e1", "e2"], "by code");
  await header("Código").click();
  await waitRows(page, "gridDataQuery", ["e2", "e1", "e5", "e3", "e4"], "by code descending");
  await header("Estatus").click();
  await page.waitForFunction(() => {
    const cells = document.querySelectorAll("#gridDataQuery tbody tr td:nth-child(2)");
    const s = [...cells].map((td) => Number(td.textContent));
    return s.length === 5 && s.every((v, i) => i === 0 || s[i - 1] <= v);
  });
  await header("Código").click({ modifiers: ["Shift"] });
  await waitRows(page, "gridDataQuery", ["e3", "e5", "e1", "e4", "e2"], "by status, then code");
  await header("Código").click({ modifiers: ["Shift"] });
  await waitRows(page, "gridDataQuery", ["e1", "e5", "e3", "e2", "e4"], "by status, then code descending");
}

// ---- Export to xlsx. The grid's "Descargar xlsx" button downloads the list
// under the caption of its tab, which is the page's title.
async function stepExport(page) {
  const caption = (await page.textContent("h1#regionTitle")).trim();
  const [download] = await Promise.all([
    page.waitForEvent("download"),
    page.click("button[title='Descargar xlsx']"),
  ]);
  assert.strictEqual(download.suggestedFilename(), caption + ".xlsx");
  const saved = path.join(artifacts, "baseforms-list.xlsx");
  await download.saveAs(saved);
  assert.strictEqual(fs.readFileSync(saved).subarray(0, 2).toString("latin1"), "PK", "an xlsx is a ZIP archive");
}

// The list: its company's rows only, a search by code and back.
async function checkList(page) {
  await form(page, "frmTestCatalogueQuery");
  await waitRows(page, "gridDataQuery", ["e1", "e2", "e3", "e4", "e5"], "the company's rows");
  const search = "input[name='gridDataQuery.$s.Code']";
  await page.fill(search, "es");
  await page.press(search, "Enter");
  await waitRows(page, "gridDataQuery", ["e1", "e5"], "codes holding 'es'");
  await page.fill(search, "");
  await page.press(search, "Enter");
  await waitRows(page, "gridDataQuery", ["e1", "e2", "e3", "e4", "e5"], "the search cleared");
}

async function openRecord(page, key) {
  await selectRow(page, "gridDataQuery", key);
  await page.click("[id='gridDataQuery.btn.edit']");
  await form(page, "frmTestCatalogueEdit");
}

// Every icon-only button of the form's tool bars carries its hint.
async function checkToolbarHints(page, atLeast) {
  const buttons = await page.$$eval("#kvr-form button.kvr-button", (bs) =>
    bs.filter((b) => b.querySelector("i.bi") && b.textContent.trim() === "")
      .map((b) => ({ id: b.id, title: (b.getAttribute("title") || "").trim() })));
  assert.ok(buttons.length >= atLeast, "toolbar icon buttons: " + buttons.length);
  assert.deepStrictEqual(buttons.filter((b) => !b.title).map((b) => b.id), [], "icon buttons without a hint");
}

// The form's own tab first and active, then comments, then attachments.
async function checkTabs(page, failed) {
  const tabs = await page.$$eval("#tabsPager > ul .nav-link", (as) => as.map((a) => a.textContent.trim()));
  const active = await page.textContent("#tabsPager > ul .nav-link.active");
  const want = ["General", "Comentarios", "Documentos Anexos"];
  if (tabs.join("|") !== want.join("|") || active.trim() !== "General")
    failed.push(`tabs of the edit form: ${JSON.stringify(tabs)}, active "${active.trim()}"; ` +
      `expected ${JSON.stringify(want)} with "General" active`);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const newPage = async () => {
    const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    watchAssets(page, failed);
    return page;
  };

  // The editor: list, search, sorts, export, then the record.
  const editor = await newPage();
  await editor.goto(base);
  await checkList(editor);
  await checkToolbarHints(editor, 4);
  await step("dialog", () => stepSearchDialog(editor));
  await step("sort2", () => stepSortTwoColumns(editor));
  await step("export", () => stepExport(editor));
  await shot(editor, "baseforms-list");
  await openRecord(editor, "e5");
  await checkToolbarHints(editor, 13);
  await checkTabs(editor, failed);
  await waitStatusIcon(editor, "files/_grid_status_edit16.png");
  await showTab(editor, "General");
  assert.strictEqual(await editor.inputValue("#edtCode"), "ESCRITORIO");
  await editor.fill("#edtCode", "ESCRITORIO GRANDE");
  await editor.click("#btnToolBarPost");
  await note(editor, "Guardado");
  await editor.click("#btnToolBarFinish");
  await confirm(editor, "Desea Terminar la edición y solicitar la aprobación!");
  await note(editor, "Terminado");
  await editor.waitForSelector("#btnToolBarFinish[disabled]");

  // The approver: the finished record, approved, then read-only.
  const approver = await newPage();
  await approver.goto(base + "approver");
  await form(approver, "frmTestCatalogueQuery");
  await openRecord(approver, "e5");
  await waitStatusIcon(approver, "files/_grid_status_edit_finish16.png");
  await checkToolbarHints(approver, 13);
  await approver.click("#btnToolBarApprove");
  await confirm(approver, "Desea Aprobar el documento!");
  await note(approver, "Aprobado");
  await waitStatusIcon(approver, "files/_grid_status_edit_ok16.png");
  await showTab(approver, "General");
  assert.strictEqual(await approver.inputValue("#edtCode"), "ESCRITORIO GRANDE");
  assert.strictEqual(await approver.isEditable("#edtCode"), false, "an approved record takes no typing");
  assert.ok(await approver.isDisabled("#btnToolBarPost"), "an approved record offers no save");
  // A value forced into the field in the browser is not taken.
  await approver.$eval("#edtCode", (el) => {
    el.removeAttribute("readonly");
    el.value = "FORZADO";
  });
  await showTab(approver, "Comentarios");
  await showTab(approver, "General");
  assert.strictEqual(await approver.inputValue("#edtCode"), "ESCRITORIO GRANDE");
  await shot(approver, "baseforms-edit");

  // A file attached to the approved record and downloaded back.
  await showTab(approver, "Documentos Anexos");
  const bytes = Buffer.from([0x00, 0xff, 0x50, 0x4b, 0x0d, 0x0a, ...Buffer.from("plano de la mesa ñ")]);
  await approver.setInputFiles("[id='btnAttachmentsUpload.$file']",
    { name: "plano.bin", mimeType: "application/octet-stream", buffer: bytes });
  const row = approver.locator("#gridAttachments tbody tr", { hasText: "plano.bin" });
  await row.waitFor();
  await selectRow(approver, "gridAttachments", await row.getAttribute("data-key"));
  const [download] = await Promise.all([
    approver.waitForEvent("download"),
    approver.click("[id='gridAttachments.btn.download']"),
  ]);
  assert.strictEqual(download.suggestedFilename(), "plano.bin.zip");
  const saved = path.join(artifacts, "baseforms-attachment.zip");
  await download.saveAs(saved);
  const entries = unzip(fs.readFileSync(saved));
  assert.deepStrictEqual(entries.map((e) => e.name), ["plano.bin"]);
  assert.ok(entries[0].data.equals(bytes), "the downloaded file has the uploaded bytes");

  // The change list: the editor's new code and the approver's status.
  await approver.click("#btnToolBarExtendedLogChanges");
  await form(approver, "frmLogChanges");
  const changes = await approver.$$eval("#gridDataQuery tbody tr", (rows) =>
    rows.map((r) => [...r.querySelectorAll("td")].map((td) => td.textContent)));
  const has = (user, field, from, to) =>
    changes.some((c) => c[1] === "Edit" && c[2] === user && c[4] === field && c[5] === from && c[6] === to);
  assert.ok(has("ana", "Code", "ESCRITORIO", "ESCRITORIO GRANDE"), "the code change: " + JSON.stringify(changes));
  assert.ok(has("luis", "Status", "7", "10"), "the approval: " + JSON.stringify(changes));
  await approver.click("#btnToolBarBack");
  await form(approver, "frmTestCatalogueEdit");

  for (const page of [editor, approver]) assert.deepStrictEqual(await brokenImages(page), [], "broken images");
  console.log(failed.length ? "base forms browser test: every step ran, with failures:"
    : "base forms browser test passed; screenshots in " + artifacts);
});
