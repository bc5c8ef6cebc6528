// A payroll run from calculated to printed, in chromium as a new user would
// try it on one machine: the plain demo user opens this fortnight's
// calculated run in "Recibos de Nómina" and approves it; one cycle of the
// process server's stand-in (--once, no timer) sends its payslips as CFDI
// requests and stamps them, and the run shows processed; in "Servidor de
// Procesos" the demo administrator downloads the demo IMSS hires file from
// its job's attachments.
// Screenshots and the download go to KVR_ARTIFACTS.
"use strict";
const path = require("path");
const fs = require("fs");
const assert = require("assert");
const { execFileSync } = require("child_process");

const { artifacts, watchAssets, brokenImages, runBrowserTest, unzip } = require(
  path.join(__dirname, "..", "tests", "e2e", "support.cjs"));
const { form, shot, click, signIn, keyed } = require(path.join(__dirname, "..", "masterdata", "MasterDataBrowserSteps.cjs"));

// One cycle of the process server's stand-in on the server's databases.
function cycle() {
  const dbIni = fs.readFileSync(process.env.KVR_DB_INI_FILE, "utf8").trim();
  execFileSync(process.env.KVR_PROCESS_STANDIN, ["--db-ini", dbIni, "--server-id", "e2e", "--once"],
               { stdio: "inherit", timeout: 120000 });
}

// The open dialog confirmed with its OK button.
async function ok(page) {
  await page.waitForSelector("#kvr-dialog-ok", { timeout: 10000 });
  await click(page, "#kvr-dialog-ok");
  await page.waitForSelector("#kvr-dialog-ok", { state: "detached" });
}

async function back(page, to) {
  await click(page, "#btnToolBarBack");
  await form(page, to);
}

runBrowserTest(async ({ browser, base, failed }) => {
  const context = await browser.newContext({ viewport: { width: 1366, height: 1000 }, acceptDownloads: true });
  const page = await context.newPage();
  watchAssets(page, failed);
  await signIn(page, base, "usuario", "usuario-demo-pass");

  // This fortnight's run, calculated, approved.
  await click(page, keyed("frmPayrollChecksQuery"));
  await form(page, "frmPayrollChecksQuery");
  const run = await page.getAttribute("#gridDataQuery tbody tr[data-key]", "data-key");
  await click(page, `#gridDataQuery tr[data-key='${run}']`);
  await click(page, "[id='gridDataQuery.btn.edit']");
  await form(page, "frmPayrollChecksEdit");
  assert.ok(await page.locator("#btnToolBarApprove").isEnabled(), "a calculated run may be approved");
  await shot(page, "payroll-batch-calculated");
  await click(page, "#btnToolBarApprove");
  await ok(page);
  await page.waitForSelector("#btnToolBarPost[disabled], #btnToolBarPost.disabled");
  assert.strictEqual(await page.locator("#kvr-dialog-ok").count(), 0, "approved without an alert");
  const icon = () => page.getAttribute("#imaStatus", "src");
  const approved = await icon();
  assert.ok(approved.includes("_grid_status_edit_ok"), "the run is approved: " + approved);
  await shot(page, "payroll-batch-approved");

  // One cycle sends and stamps its payslips: the run is processed.
  cycle();
  await back(page, "frmPayrollChecksQuery");
  await page.waitForSelector(`#gridDataQuery tr[data-key='${run}'] img[src*='_grid_status_process_ok']`);
  await shot(page, "payroll-batch-processed");
  await back(page, "frmMainMenu");

  // In "Servidor de Procesos" (the demo administrator's menu holds it),
  // the demo IMSS hires file downloaded from its job's attachments.
  const admin = await browser.newContext({ viewport: { width: 1366, height: 1000 }, acceptDownloads: true });
  const jobs = await admin.newPage();
  watchAssets(jobs, failed);
  await signIn(jobs, base, "admin", "admin-demo-pass");
  await click(jobs, keyed("frmProcessQuery"));
  await form(jobs, "frmProcessQuery");
  const hires = await jobs.getAttribute("#gridDataQuery tbody tr[data-key]:has(td:text-is('PayIMSSAlt'))", "data-key");
  await click(jobs, `#gridDataQuery tr[data-key='${hires}']`);
  await click(jobs, "[id='gridDataQuery.btn.edit']");
  await form(jobs, "frmProcessEdit");
  await click(jobs, "#tabsPager .nav-link:text-is('Documentos Anexos')");
  await jobs.waitForSelector("#gridAttachments tbody tr[data-key]");
  await shot(jobs, "payroll-batch-hires-job");
  const file = await jobs.getAttribute("#gridAttachments tbody tr[data-key]", "data-key");
  await click(jobs, `#gridAttachments tr[data-key='${file}']`);
  const [download] = await Promise.all([jobs.waitForEvent("download", { timeout: 60000 }),
    jobs.click("[id='gridAttachments.btn.download']")]);
  const saved = path.join(artifacts, "payroll-batch-hires.zip");
  await download.saveAs(saved);
  const entries = unzip(fs.readFileSync(saved));
  assert.ok(entries.length >= 1, "the archive holds the file");
  const lines = entries[entries.length - 1].data.toString("latin1").split("\r\n");
  assert.strictEqual(lines.pop(), "", "every line ends with CR LF");
  assert.ok(lines.length >= 1, "one line a hire");
  for (const line of lines) assert.ok(line.length === 168 || line.length === 49, "a line of 168 or 49 bytes: " + line.length);
  assert.deepStrictEqual(await brokenImages(jobs), [], "broken images");
  await context.close();
  await admin.close();
  if (!failed.length) console.log("ok");
});
