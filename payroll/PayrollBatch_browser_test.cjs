// A payroll run from calculated to printed, in chromium as a new user would
// try it on one machine: the plain demo user opens this fortnight's
// calculated run in "Recibos de Nómina" and approves it; one cycle of the
// process server's stand-in (--once, no timer) sends its payslips as CFDI
// requests and stamps them, and the run shows processed; in "Servidor de
// Procesos" the demo administrator downloads the demo IMSS hires file from
// its job's attachments, then asks there for the run's payslip PDFs ("Recibos
// de Nómina (PDF)" with the run's number); the next cycle prints them onto
// the job, and one is downloaded and read (pdftotext, where installed).
// Screenshots and the downloads go to KVR_ARTIFACTS.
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

// What a control shows, an input's value or a label's text.
const shown = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  if (!e) return "";
  return ("value" in e ? e.value : e.textContent).trim();
}, id);

// An event whose answer matters, sent by `action`.
const answered = (page, action) =>
  Promise.all([page.waitForResponse((r) => r.url().includes("$/event")), action()]);

// The text of a PDF, or null where pdftotext is not installed.
function pdfText(file) {
  try {
    return execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" });
  } catch (e) {
    if (e.code === "ENOENT") return null;
    throw e;
  }
}

// The open job's first attachment, downloaded as `name`, its entries.
async function firstAttachment(jobs, name, screenshot) {
  await click(jobs, "#tabsPager .nav-link:text-is('Documentos Anexos')");
  await jobs.waitForSelector("#gridAttachments tbody tr[data-key]");
  await shot(jobs, screenshot);
  const file = await jobs.getAttribute("#gridAttachments tbody tr[data-key]", "data-key");
  await click(jobs, `#gridAttachments tr[data-key='${file}']`);
  const [download] = await Promise.all([jobs.waitForEvent("download", { timeout: 60000 }),
    jobs.click("[id='gridAttachments.btn.download']")]);
  const saved = path.join(artifacts, name);
  await download.saveAs(saved);
  return unzip(fs.readFileSync(saved));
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
  const number = await shown(page, "txtNumber");
  assert.match(number, /^[0-9]+$/, "the run's number");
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
  const entries = await firstAttachment(jobs, "payroll-batch-hires.zip", "payroll-batch-hires-job");
  assert.ok(entries.length >= 1, "the archive holds the file");
  const lines = entries[entries.length - 1].data.toString("latin1").split("\r\n");
  assert.strictEqual(lines.pop(), "", "every line ends with CR LF");
  assert.ok(lines.length >= 1, "one line a hire");
  for (const line of lines) assert.ok(line.length === 168 || line.length === 49, "a line of 168 or 49 bytes: " + line.length);

  // The processed run's payslip PDFs asked for as a new job and approved;
  // the next cycle prints them onto the job.
  await back(jobs, "frmProcessQuery");
  await click(jobs, "[id='gridDataQuery.btn.add']");
  await form(jobs, "frmProcessEdit");
  await answered(jobs, () => jobs.selectOption("#cboProcess_Type", "PayVoucher"));
  assert.strictEqual(await shown(jobs, "lblParameters_0"), "No. Nómina", "the kind's parameter");
  // The typed number goes with the post.
  await jobs.fill("#ediParameters_0", number);
  await click(jobs, "#btnToolBarPost");
  await click(jobs, "#btnToolBarApprove");
  await ok(jobs);
  await shot(jobs, "payroll-batch-voucher-requested");
  cycle();
  await click(jobs, "#btnToolBarRefresh");
  assert.strictEqual(await shown(jobs, "cboProcess_Type"), "PayVoucher", "the job kept its kind");
  await click(jobs, "#tabsPager .nav-link:text-is('Resultado')");
  await shot(jobs, "payroll-batch-voucher-answered");
  assert.strictEqual(await shown(jobs, "txtLast_Status_Info"), "OK", "the printout's answer");
  // The attachments list is read when the job opens: opened again.
  await back(jobs, "frmProcessQuery");
  const voucher = `#gridDataQuery tbody tr[data-key]:has(td:text-is('PayVoucher')):has(td:text-is('${number}'))`;
  assert.strictEqual(await jobs.locator(voucher).count(), 1, "the job is listed once");
  await click(jobs, voucher);
  await click(jobs, "[id='gridDataQuery.btn.edit']");
  await form(jobs, "frmProcessEdit");
  const pdfs = await firstAttachment(jobs, "payroll-batch-payslip.zip", "payroll-batch-voucher-printed");
  assert.strictEqual(pdfs.length, 1, "one payslip an archive");
  assert.ok(pdfs[0].name.endsWith(".pdf") && pdfs[0].data.subarray(0, 5).toString() === "%PDF-",
            "a PDF: " + pdfs[0].name);
  const pdf = path.join(artifacts, "payroll-batch-payslip.pdf");
  fs.writeFileSync(pdf, pdfs[0].data);
  const text = pdfText(pdf);
  if (text === null) {
    console.log("pdftotext is not installed: the payslip's text is not read");
  } else {
    assert.match(text, /RFC emisor: EKU9003173C9\b/, "the employer's RFC:\n" + text);
    assert.match(text, /RFC receptor: [A-ZÑ&]{4}[0-9]{6}[A-Z0-9]{3}\b/, "the employee's RFC:\n" + text);
    assert.match(text, /\b[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\b/i, "the stamp's UUID:\n" + text);
  }
  assert.deepStrictEqual(await brokenImages(jobs), [], "broken images");
  await context.close();
  await admin.close();
  if (!failed.length) console.log("ok");
});
