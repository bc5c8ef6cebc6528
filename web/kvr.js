// The browser side of the event protocol: side effects the server sends as
// HX-Trigger events, error answers as notifications, notifications that fade.
(function () {
  "use strict";
  function note(kind, text) {
    var area = document.getElementById("kvr-notify");
    if (!area) return;
    var d = document.createElement("div");
    d.className = "alert kvr-note " + (kind === "error" ? "alert-danger" : kind === "success" ? "alert-success" : "alert-info");
    d.setAttribute("role", "alert");
    d.setAttribute("data-kind", kind);
    d.textContent = text;
    area.appendChild(d);
    arm(d);
  }
  function arm(el) {
    if (el.dataset.armed) return;
    el.dataset.armed = "1";
    setTimeout(function () { el.remove(); }, el.dataset.kind === "error" ? 10000 : 5000);
    el.addEventListener("click", function () { el.remove(); });
  }
  // One rule row at least, and no more than the server takes.
  function syncRules(dlg) {
    var list = dlg.querySelector(".kvr-rules"), rows = list.querySelectorAll(".kvr-rule");
    dlg.querySelector(".kvr-rule-add").disabled = rows.length >= Number(list.dataset.max);
    rows.forEach(function (r) { r.querySelector(".kvr-rule-remove").disabled = rows.length < 2; });
  }
  // The group, then field,op,value of every rule, each part URI-encoded.
  function searchRules(dlg) {
    var parts = [dlg.querySelector(".kvr-rule-group").value];
    dlg.querySelectorAll(".kvr-rules .kvr-rule").forEach(function (r) {
      parts.push([".kvr-rule-field", ".kvr-rule-op", ".kvr-rule-value"].map(function (s) {
        return encodeURIComponent(r.querySelector(s).value);
      }).join(","));
    });
    return parts.join(";");
  }
  function armAll() { document.querySelectorAll("#kvr-notify .kvr-note").forEach(arm); }
  // The text of an input to the user's own clipboard. Outside a secure
  // context (or when the browser refuses) the text is selected instead, for
  // the user's own Ctrl+C.
  function copyText(id) {
    var el = document.getElementById(id);
    if (!el) return;
    var text = (el.value || "").trim();
    if (!text) return;
    function select() {
      el.focus();
      if (el.select) el.select();
      note("info", "Presione Ctrl+C para copiar el texto seleccionado");
    }
    if (window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { note("success", "Copiado"); }, select);
    } else {
      select();
    }
  }
  // A prompt's box takes the focus; Enter there answers OK.
  function focusPrompt() {
    var box = document.getElementById("kvr-dialog-str");
    if (box && document.activeElement !== box) { box.focus(); box.select(); }
  }
  document.addEventListener("DOMContentLoaded", function () {
    armAll();
    var body = document.body;
    body.addEventListener("htmx:afterSettle", armAll);
    body.addEventListener("htmx:oobAfterSwap", armAll);
    body.addEventListener("htmx:oobAfterSwap", focusPrompt);
    focusPrompt();
    body.addEventListener("kvr-copy", function (e) { copyText(e.detail.value); });
    body.addEventListener("kvr-download", function (e) {
      var a = document.createElement("a");
      a.href = e.detail.value;
      a.download = "";
      document.body.appendChild(a);
      a.click();
      a.remove();
    });
    body.addEventListener("kvr-navigate", function (e) { window.location.assign(e.detail.value); });
    body.addEventListener("htmx:responseError", function (e) {
      var x = e.detail.xhr;
      note("error", (x && x.responseText) || "Error de comunicación");
    });
    body.addEventListener("htmx:sendError", function () { note("error", "Error: el servidor no responde"); });
    // A finished upload empties its chooser: the page keeps file inputs
    // across its renders, and the browser sends no change for the file an
    // input already holds, so the same file (a key after a wrong password)
    // could not be sent again.
    body.addEventListener("htmx:afterRequest", function (e) {
      var elt = e.detail.elt;
      if (elt && elt.type === "file") elt.value = "";
    });
    // Shift+click on a grid header adds the column to the sort instead of
    // sorting by it alone. The search dialog's "Buscar" sends its rules.
    body.addEventListener("htmx:configRequest", function (e) {
      var t = e.detail.triggeringEvent, elt = e.detail.elt;
      if (t && t.shiftKey && elt && elt.classList && elt.classList.contains("kvr-sort"))
        e.detail.parameters.e = "sortadd";
      // A double click on a grid row opens it, where the grid offers that.
      if (t && t.type === "dblclick" && e.detail.parameters.e === "select")
        e.detail.parameters.e = "dblclick";
      if (elt && elt.hasAttribute && elt.hasAttribute("data-kvr-rules"))
        e.detail.parameters.p = searchRules(elt.closest(".kvr-search"));
    });
    // The grids' search dialogs open, close and take rule rows in the
    // browser; the answer to their search or reset draws them closed.
    body.addEventListener("click", function (e) {
      var t = e.target.closest &&
        e.target.closest("[data-kvr-open], [data-kvr-close], .kvr-rule-add, .kvr-rule-remove");
      if (!t || t.disabled) return;
      if (t.hasAttribute("data-kvr-open")) {
        var dlg = document.getElementById(t.getAttribute("data-kvr-open"));
        if (!dlg) return;
        dlg.classList.remove("d-none");
        syncRules(dlg);
        var v = dlg.querySelector(".kvr-rules .kvr-rule-value");
        if (v) v.focus();
        return;
      }
      var d = t.closest(".kvr-search");
      if (t.hasAttribute("data-kvr-close")) {
        d.classList.add("d-none");
      } else if (t.classList.contains("kvr-rule-add")) {
        var list = d.querySelector(".kvr-rules");
        list.appendChild(d.querySelector("template.kvr-rule-template").content.cloneNode(true));
        list.lastElementChild.querySelector(".kvr-rule-value").focus();
      } else {
        t.closest(".kvr-rule").remove();
      }
      syncRules(d);
    });
    body.addEventListener("keydown", function (e) {
      if (e.key === "Enter" && e.target.id === "kvr-dialog-str") {
        e.preventDefault();
        var ok = document.getElementById("kvr-dialog-ok");
        if (ok) ok.click();
        return;
      }
      var d = e.target.closest && e.target.closest(".kvr-search");
      if (!d) return;
      if (e.key === "Escape") {
        d.classList.add("d-none");
      } else if (e.key === "Enter" && e.target.classList.contains("kvr-rule-value")) {
        e.preventDefault();
        d.querySelector("[data-kvr-rules]").click();
      }
    });
    // Enter in an edit must not submit the page.
    body.addEventListener("submit", function (e) { e.preventDefault(); });
    // Image buttons show their hover picture.
    body.addEventListener("mouseover", function (e) {
      var img = e.target.closest && e.target.closest("img[data-hover]");
      if (img && !img.dataset.normal) { img.dataset.normal = img.src; img.src = img.dataset.hover; }
    });
    body.addEventListener("mouseout", function (e) {
      var img = e.target.closest && e.target.closest("img[data-hover]");
      if (img && img.dataset.normal) { img.src = img.dataset.normal; delete img.dataset.normal; }
    });
  });
})();
