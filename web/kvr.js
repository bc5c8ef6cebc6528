// The browser side of the event protocol: side effects the server sends as
// HX-Trigger events, error answers as notifications, notifications that fade,
// the keyboard (Enter, Escape, grid rows, dialogs), the busy state of a
// request, and the module cards of the menu. Works under a strict content
// policy: no inline code, no eval.
(function () {
  "use strict";
  var BUSY_DELAY_MS = 300;

  function note(kind, text) {
    var area = document.getElementById("kvr-notify");
    if (!area) return;
    var d = document.createElement("div");
    d.className = "alert kvr-note " + (kind === "error" ? "alert-danger" : kind === "success" ? "alert-success" : "alert-info");
    d.setAttribute("role", kind === "error" ? "alert" : "status");
    d.setAttribute("data-kind", kind);
    d.textContent = text;
    area.appendChild(d);
    armAll();
  }
  function arm(el) {
    if (el.dataset.armed) return;
    el.dataset.armed = "1";
    setTimeout(function () { el.remove(); }, el.dataset.kind === "error" ? 10000 : 5000);
    el.addEventListener("click", function () { el.remove(); });
  }
  // The notices of an answer take the place of those their control showed
  // before (the unarmed ones are the answer's); the newest notices stay in
  // sight, older ones make room rather than cover the page.
  var MAX_NOTES = 3;
  function armAll() {
    var fresh = new Set();
    document.querySelectorAll("#kvr-notify .kvr-note[data-source]").forEach(function (n) {
      if (!n.dataset.armed) fresh.add(n.dataset.source);
    });
    document.querySelectorAll("#kvr-notify .kvr-note[data-source]").forEach(function (n) {
      if (n.dataset.armed && fresh.has(n.dataset.source)) n.remove();
    });
    var notes = document.querySelectorAll("#kvr-notify .kvr-note");
    for (var i = 0; i < notes.length - MAX_NOTES; ++i) notes[i].remove();
    document.querySelectorAll("#kvr-notify .kvr-note").forEach(arm);
  }

  // ---- search dialog of the grids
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

  // ---- busy state: the clicked control at once, the page after a moment
  var pending = 0, busyTimer = null, queuedOpen = null, queuedClick = null, inFlight = [];
  function busyStart(elt, xhr) {
    pending++;
    inFlight.push(elt);
    if (elt && elt.classList) { elt.classList.add("kvr-busy-elt"); elt.setAttribute("aria-busy", "true"); }
    if (!busyTimer) busyTimer = setTimeout(function () { document.body.classList.add("kvr-busy-page"); }, BUSY_DELAY_MS);
    var done = false;
    xhr.addEventListener("loadend", function () {
      if (done) return;
      done = true;
      pending = Math.max(0, pending - 1);
      inFlight.splice(inFlight.indexOf(elt), 1);
      if (elt && elt.classList) { elt.classList.remove("kvr-busy-elt"); elt.removeAttribute("aria-busy"); }
      if (pending === 0) {
        clearTimeout(busyTimer);
        busyTimer = null;
        document.body.classList.remove("kvr-busy-page");
        // What was clicked while the page was busy goes now, after the
        // answer settled, if it is still there to click.
        var id = queuedOpen, next = queuedClick;
        queuedOpen = queuedClick = null;
        setTimeout(function () {
          if (id) { var tr = document.getElementById(id); if (tr) openRow(tr); }
          else if (next && next.isConnected && !next.disabled) next.click();
        }, 30);
      }
    });
  }
  function openRow(tr) {
    if (!tr.hasAttribute("data-kvr-opens")) return;
    if (pending > 0) { queuedOpen = tr.id; return; }
    htmx.trigger(tr, "kvr-open");
  }

  // ---- dialogs: focus on arrival, kept inside, back where it was after
  var focusBefore = null;
  function dialogButtons() {
    return Array.prototype.slice.call(document.querySelectorAll("#kvr-dialog button, #kvr-dialog input"));
  }
  function focusDialog() {
    var b = document.querySelector("#kvr-dialog [data-kvr-focus]");
    if (!b) {
      if (focusBefore && focusBefore.isConnected) focusBefore.focus();
      focusBefore = null;
      return;
    }
    if (document.activeElement !== b) {
      if (!focusBefore && !document.getElementById("kvr-dialog").contains(document.activeElement))
        focusBefore = document.activeElement;
      b.focus();
      if (b.select) b.select();  // a prompt's text, to type over
    }
  }

  // ---- module cards of the menu: open on a wide screen, closed on a phone;
  // the morph keeps what the user opened or closed (a form's folding
  // sections and a long value's whole text too).
  function initModules() {
    var wide = window.matchMedia("(min-width: 768px)").matches;
    document.querySelectorAll("details.kvr-module:not([data-kvr-seen])").forEach(function (d) {
      d.setAttribute("data-kvr-seen", "");
      d.open = wide;
    });
  }
  function keepsOpenState(node) {
    return node.tagName === "DETAILS" && (node.classList.contains("kvr-module") || node.classList.contains("kvr-long") ||
      node.classList.contains("kvr-folding"));
  }
  if (window.Idiomorph && Idiomorph.defaults) {
    Idiomorph.defaults.callbacks.beforeAttributeUpdated = function (name, node) {
      return !((name === "open" || name === "data-kvr-seen") && keepsOpenState(node));
    };
  }

  // PDF viewers: pdf.js, loaded on the first page that holds one, draws
  // every page of the viewer's file into canvases; its worker comes from
  // the same folder. A morph keeps a viewer whose file did not change.
  var pdfjs = null;
  function loadPdfjs() {
    if (!pdfjs) {
      pdfjs = import(new URL("assets/pdfjs/pdf.min.mjs", document.baseURI).href).then(function (lib) {
        lib.GlobalWorkerOptions.workerSrc = new URL("assets/pdfjs/pdf.worker.min.mjs", document.baseURI).href;
        return lib;
      });
    }
    return pdfjs;
  }
  function drawPdf(box) {
    var src = box.getAttribute("data-kvr-pdf");
    var pages = box.querySelector(".kvr-pdf-pages");
    var count = box.querySelector(".kvr-pdf-count");
    var scale = parseFloat(box.getAttribute("data-kvr-scale") || "1.25");
    loadPdfjs().then(function (lib) {
      return lib.getDocument({ url: new URL(src, document.baseURI).href, isEvalSupported: false,
                               enableXfa: false, withCredentials: true }).promise;
    }).then(function (doc) {
      if (box.getAttribute("data-kvr-pdf") !== src) return;
      pages.replaceChildren();
      if (count) count.textContent = doc.numPages + (doc.numPages === 1 ? " página" : " páginas");
      var chain = Promise.resolve();
      for (var n = 1; n <= doc.numPages; n++) {
        (function (n) {
          chain = chain.then(function () { return doc.getPage(n); }).then(function (page) {
            var ratio = window.devicePixelRatio || 1;
            var view = page.getViewport({ scale: scale });
            var canvas = document.createElement("canvas");
            canvas.className = "kvr-pdf-page shadow-sm";
            canvas.width = Math.floor(view.width * ratio);
            canvas.height = Math.floor(view.height * ratio);
            canvas.style.width = Math.floor(view.width) + "px";
            canvas.style.height = Math.floor(view.height) + "px";
            canvas.setAttribute("aria-label", "Página " + n);
            pages.appendChild(canvas);
            return page.render({ canvasContext: canvas.getContext("2d"), viewport: view,
                                 transform: ratio !== 1 ? [ratio, 0, 0, ratio, 0, 0] : null }).promise;
          });
        })(n);
      }
      return chain.then(function () { box.setAttribute("data-kvr-drawn", src); });
    }).catch(function () {
      if (count) count.textContent = "No se pudo mostrar el PDF";
      box.setAttribute("data-kvr-drawn", "error");
    });
  }
  function initPdfViewers() {
    document.querySelectorAll(".kvr-pdf[data-kvr-pdf]").forEach(function (box) {
      if (box.getAttribute("data-kvr-started") === box.getAttribute("data-kvr-pdf")) return;
      box.setAttribute("data-kvr-started", box.getAttribute("data-kvr-pdf"));
      box.removeAttribute("data-kvr-drawn");
      drawPdf(box);
    });
  }
  if (window.Idiomorph && Idiomorph.defaults) {
    var beforeMorph = Idiomorph.defaults.callbacks.beforeNodeMorphed;
    Idiomorph.defaults.callbacks.beforeNodeMorphed = function (oldNode, newNode) {
      if (oldNode.classList && oldNode.classList.contains("kvr-pdf") && newNode.getAttribute &&
          oldNode.getAttribute("data-kvr-pdf") === newNode.getAttribute("data-kvr-pdf") &&
          oldNode.getAttribute("data-kvr-pdf")) return false;
      return beforeMorph ? beforeMorph(oldNode, newNode) : true;
    };
  }
  document.addEventListener("click", function (e) {
    var zoom = e.target.closest && e.target.closest("[data-kvr-pdf-zoom]");
    if (!zoom) return;
    var box = zoom.closest(".kvr-pdf");
    var scale = parseFloat(box.getAttribute("data-kvr-scale") || "1.25");
    scale = Math.min(4, Math.max(0.5, scale + 0.25 * parseFloat(zoom.getAttribute("data-kvr-pdf-zoom"))));
    box.setAttribute("data-kvr-scale", String(scale));
    drawPdf(box);
  });

  function closeUserMenus(except) {
    document.querySelectorAll("details.kvr-usermenu[open]").forEach(function (d) { if (d !== except) d.open = false; });
  }

  function isTextInput(t) {
    if (t.tagName === "TEXTAREA" || t.tagName === "SELECT") return false;
    if (t.tagName !== "INPUT") return false;
    return ["button", "submit", "checkbox", "radio", "file", "hidden", "reset", "image"].indexOf(t.type) < 0;
  }

  function formShown() {
    var f = document.getElementById("kvr-form");
    return f ? f.getAttribute("data-form") : "";
  }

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

  document.addEventListener("DOMContentLoaded", function () {
    armAll();
    initModules();
    initPdfViewers();
    focusDialog();
    var body = document.body;
    // Another form starts at its top, not where the user scrolled the last one.
    var shown = formShown();
    body.addEventListener("htmx:afterSwap", function () {
      var now = formShown();
      if (now !== shown) {
        shown = now;
        window.scrollTo({ top: 0, left: 0, behavior: "instant" });  // not the style's smooth scrolling
      }
    });
    body.addEventListener("htmx:afterSettle", function () { armAll(); initModules(); initPdfViewers(); focusDialog(); });
    body.addEventListener("htmx:oobAfterSwap", function () { armAll(); focusDialog(); });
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
    body.addEventListener("kvr-address", function (e) { window.history.replaceState(null, "", e.detail.value); });
    body.addEventListener("htmx:responseError", function (e) {
      var x = e.detail.xhr;
      // A session that ended goes to its own page (the answer's redirect).
      if (x && x.status === 410) return;
      note("error", (x && x.responseText) || "Error de comunicación");
    });
    body.addEventListener("htmx:sendError", function () { note("error", "Error: el servidor no responde"); });

    // The page answers one click at a time: a second click on a control
    // whose request is under way is dropped (it would act twice), a click on
    // another control waits for the answer and goes after it.
    body.addEventListener("htmx:beforeRequest", function (e) {
      // A control the server now draws without an event (the tab shown
      // already) keeps the handler htmx gave it before the morph: it posts
      // nothing.
      var from = e.detail.elt;
      if (from && from.hasAttribute && !from.hasAttribute("hx-post")) { e.preventDefault(); return; }
      // A page's keep-alive goes unseen: no busy state, no queue.
      if (from && from.hasAttribute && from.hasAttribute("data-kvr-quiet")) return;
      var t = e.detail.requestConfig && e.detail.requestConfig.triggeringEvent;
      var clicked = t && (t.type === "click" || t.type === "kvr-enter");
      if (pending > 0 && clicked) {
        e.preventDefault();
        if (inFlight.indexOf(e.detail.elt) < 0 && t.type === "click") queuedClick = e.detail.elt;
        return;
      }
      busyStart(e.detail.elt, e.detail.xhr);
    });
    // A finished upload empties its chooser: the page keeps file inputs
    // across its renders, and the browser sends no change for the file an
    // input already holds, so the same file (a key after a wrong password)
    // could not be sent again.
    body.addEventListener("htmx:afterRequest", function (e) {
      var elt = e.detail.elt;
      if (elt && elt.type === "file") elt.value = "";
    });
    // Shift+click on a grid header adds the column to the sort instead of
    // sorting by it alone; opening a row (double click, Enter) is its own
    // event; the search dialog's "Buscar" sends its rules.
    body.addEventListener("htmx:configRequest", function (e) {
      var t = e.detail.triggeringEvent, elt = e.detail.elt;
      if (t && t.shiftKey && elt && elt.classList && elt.classList.contains("kvr-sort"))
        e.detail.parameters.e = "sortadd";
      if (t && t.type === "kvr-open") e.detail.parameters.e = "dblclick";
      if (elt && elt.hasAttribute && elt.hasAttribute("data-kvr-rules"))
        e.detail.parameters.p = searchRules(elt.closest(".kvr-search"));
    });
    body.addEventListener("dblclick", function (e) {
      var tr = e.target.closest && e.target.closest("tr[data-kvr-row]");
      if (tr) openRow(tr);
    });

    body.addEventListener("click", function (e) {
      // The user menu closes when the user clicks elsewhere.
      closeUserMenus(e.target.closest && e.target.closest("details.kvr-usermenu"));
      // A link that only carries an event must not move the page.
      var a = e.target.closest && e.target.closest("a[href='#']");
      if (a) e.preventDefault();
      // The grids' search dialogs open, close and take rule rows in the
      // browser; the answer to their search or reset draws them closed.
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
      // Enter in a prompt's box answers OK.
      if (e.key === "Enter" && e.target.id === "kvr-dialog-str") {
        e.preventDefault();
        var ok = document.getElementById("kvr-dialog-ok");
        if (ok) ok.click();
        return;
      }
      var t = e.target;
      // An open alert or confirmation holds the keyboard: Tab stays in it,
      // Escape answers it as its refusing button does.
      var buttons = dialogButtons();
      if (buttons.length) {
        if (e.key === "Escape") {
          e.preventDefault();
          var esc = document.querySelector("#kvr-dialog [data-kvr-escape]");
          if (esc) esc.click();
        } else if (e.key === "Tab") {
          var i = buttons.indexOf(document.activeElement);
          var next = buttons[(i + (e.shiftKey ? buttons.length - 1 : 1) + buttons.length) % buttons.length];
          if (i < 0) next = buttons[0];
          e.preventDefault();
          next.focus();
        }
        return;
      }
      var d = t.closest && t.closest(".kvr-search");
      if (d) {
        if (e.key === "Escape") {
          d.classList.add("d-none");
        } else if (e.key === "Enter" && t.classList.contains("kvr-rule-value")) {
          e.preventDefault();
          d.querySelector("[data-kvr-rules]").click();
        }
        return;
      }
      if (e.key === "Escape") {
        closeUserMenus(null);
        return;
      }
      if (t.hasAttribute && t.hasAttribute("data-kvr-row")) {
        if (e.key === "Enter") { e.preventDefault(); openRow(t); }
        else if (e.key === " ") { e.preventDefault(); t.click(); }
        return;
      }
      if (e.key !== "Enter" || e.isComposing) return;
      // Enter in a grid's filter box filters (an event of its own, since a
      // key filter in the trigger would need eval).
      if (t.hasAttribute && t.hasAttribute("data-kvr-enter")) {
        e.preventDefault();
        htmx.trigger(t, "kvr-enter");
        return;
      }
      // Enter in an input clicks the form's default button.
      if (isTextInput(t) && t.closest("#kvr-form")) {
        var b = document.querySelector("#kvr-form [data-kvr-default]:not([disabled])");
        if (b) { e.preventDefault(); b.click(); }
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
