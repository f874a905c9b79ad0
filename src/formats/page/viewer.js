// Behaviour of a puthtml page: pan and zoom of the laid-out graph, finding names, the
// neighbours of a clicked node per relation, and the dependency structure matrix.
(function () {
  "use strict";

  // Errors are kept for the self-check that a test opens the page with (#selftest=NAME).
  const errors = [];
  window.addEventListener("error", (e) => errors.push(String(e.message)));
  window.addEventListener("securitypolicyviolation", (e) => errors.push("blocked: " + e.blockedURI));
  const consoleError = console.error.bind(console);
  console.error = (...args) => {
    errors.push(args.map(String).join(" "));
    consoleError(...args);
  };

  const data = JSON.parse(document.getElementById("vexa-data").textContent);
  const names = data.names;
  const parent = data.parent;
  const drawn = data.drawn;
  const relations = data.relations;
  const count = names.length;
  const lowerNames = names.map((s) => s.toLowerCase());
  const depth = parent.map(() => 0);
  for (let i = 0; i < count; i++) if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;  // parents come first
  const children = names.map(() => []);
  for (let i = 0; i < count; i++) if (parent[i] >= 0) children[parent[i]].push(i);

  // Neighbours per relation: outgoing[r][i] and incoming[r][i] hold [other end, edge number].
  const outgoing = [], incoming = [];
  relations.forEach((rel, r) => {
    const o = names.map(() => []), n = names.map(() => []);
    const e = data.edges[r];
    for (let k = 0; 2 * k < e.length; k++) {
      o[e[2 * k]].push([e[2 * k + 1], k]);
      n[e[2 * k + 1]].push([e[2 * k], k]);
    }
    outgoing.push(o);
    incoming.push(n);
  });
  const shownRelations = relations.map(() => true);

  const $ = (id) => document.getElementById(id);
  const element = (tag, attrs, text) => {
    const el = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs || {})) el.setAttribute(k, v);
    if (text !== undefined) el.textContent = text;
    return el;
  };
  const pathOf = (i) => {
    const up = [];
    for (let p = parent[i]; p >= 0; p = parent[p]) up.unshift(names[p]);
    return up.join(" \u203a ");
  };

  // ---- The graph: the SVG that Graphviz laid out, its elements by entity and edge ----
  const graph = $("graph");
  const svg = graph.querySelector("svg");
  const nodeEl = [], clusterEl = [], edgeEl = relations.map(() => []);
  if (svg) {
    for (let i = 0; i < count; i++) {
      nodeEl[i] = drawn[i] ? document.getElementById("n" + i) : null;
      clusterEl[i] = children[i].length ? document.getElementById("c" + i) : null;
    }
    relations.forEach((rel, r) => {
      for (let k = 0; 2 * k < data.edges[r].length; k++) edgeEl[r][k] = document.getElementById("e" + r + "_" + k);
    });
    svg.removeAttribute("width");
    svg.removeAttribute("height");
  } else {
    graph.appendChild(element("p", { class: "note" }, data.note || "No layout."));
  }
  const elementOf = (i) => nodeEl[i] || clusterEl[i] || null;

  // Pan and zoom work on the viewBox. A graph smaller than the window is shown at its own
  // size (Graphviz's points are 4/3 pixels), not blown up to fill it.
  let home = svg ? svg.getAttribute("viewBox").split(/[\s,]+/).map(Number) : [0, 0, 1, 1];
  if (svg) {
    const w = graph.clientWidth * 0.75, h = graph.clientHeight * 0.75;
    if (home[2] < w && home[3] < h) home = [home[0] - (w - home[2]) / 2, home[1] - (h - home[3]) / 2, w, h];
    svg.setAttribute("viewBox", home.join(" "));
  }
  let view = home.slice();
  const setView = (v) => {
    view = v;
    svg.setAttribute("viewBox", v.join(" "));
  };
  const toSvg = (x, y) => {
    const pt = svg.createSVGPoint();
    pt.x = x;
    pt.y = y;
    return pt.matrixTransform(svg.getScreenCTM().inverse());
  };
  const zoomAt = (factor, x, y) => {
    const w = Math.min(Math.max(view[2] * factor, home[2] / 200), home[2] * 4);
    const f = w / view[2];
    setView([x - (x - view[0]) * f, y - (y - view[1]) * f, view[2] * f, view[3] * f]);
  };
  const zoomCentre = (factor) => zoomAt(factor, view[0] + view[2] / 2, view[1] + view[3] / 2);
  // Centres the view on an entity's element, close enough to read it.
  const focusOn = (i) => {
    const el = elementOf(i);
    if (!svg || !el) return;
    const box = el.getBBox();
    const m = svg.getScreenCTM().inverse().multiply(el.getScreenCTM());
    const p = svg.createSVGPoint();
    p.x = box.x + box.width / 2;
    p.y = box.y + box.height / 2;
    const c = p.matrixTransform(m);
    // Centred at the present scale, zoomed in only as far as makes a small node readable.
    const shown = box.width * m.a * svg.getScreenCTM().a;
    const w = shown < 80 ? view[2] * shown / 160 : view[2];
    const h = w * (view[3] / view[2]);
    setView([c.x - w / 2, c.y - h / 2, w, h]);
  };

  let drag = null, dragged = false;
  if (svg) {
    graph.addEventListener("wheel", (e) => {
      e.preventDefault();
      const p = toSvg(e.clientX, e.clientY);
      zoomAt(Math.exp(e.deltaY * 0.0015), p.x, p.y);
    }, { passive: false });
    graph.addEventListener("pointerdown", (e) => {
      if (e.button !== 0) return;
      drag = { x: e.clientX, y: e.clientY, view: view.slice(), scale: svg.getScreenCTM().a };
      dragged = false;
    });
    graph.addEventListener("pointermove", (e) => {
      if (!drag) return;
      const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (!dragged && Math.abs(dx) + Math.abs(dy) < 4) return;
      if (!dragged) {
        dragged = true;
        graph.setPointerCapture(e.pointerId);
        graph.classList.add("panning");
      }
      setView([drag.view[0] - dx / drag.scale, drag.view[1] - dy / drag.scale, drag.view[2], drag.view[3]]);
    });
    const endDrag = () => {
      drag = null;
      graph.classList.remove("panning");
    };
    graph.addEventListener("pointerup", endDrag);
    graph.addEventListener("pointercancel", endDrag);
    svg.addEventListener("click", (e) => {
      if (dragged) {
        dragged = false;
        return;
      }
      const hit = e.target.closest("g.node, g.cluster");
      const m = hit && /^[nc](\d+)$/.exec(hit.id);
      select(m ? Number(m[1]) : -1);
    });
    $("zoom-in").addEventListener("click", () => zoomCentre(1 / 1.4));
    $("zoom-out").addEventListener("click", () => zoomCentre(1.4));
    $("zoom-fit").addEventListener("click", () => setView(home.slice()));
  } else {
    $("zoom").hidden = true;
  }

  // ---- Selection: a node's neighbours per relation, in the graph and in the side panel ----
  let selected = -1;
  let matches = [];
  const marked = [];  // elements that carry selected, nb or hl
  const updateDim = () => {
    if (svg) svg.classList.toggle("dim", selected >= 0 || matches.length > 0);
  };
  const mark = (el, cls) => {
    if (!el) return;
    el.classList.add(cls);
    marked.push([el, cls]);
  };
  const link = (i) => {
    const a = element("a", { title: pathOf(i) }, names[i]);
    a.addEventListener("click", () => {
      select(i);
      focusOn(i);
    });
    return a;
  };
  const listOf = (title, ends) => {
    const box = document.createDocumentFragment();
    box.appendChild(element("h3", {}, title + " (" + ends.length + ")"));
    const ul = element("ul");
    for (const i of ends.slice(0, 500)) {
      const li = element("li");
      li.appendChild(link(i));
      ul.appendChild(li);
    }
    if (ends.length > 500) ul.appendChild(element("li", { class: "hint" }, "and " + (ends.length - 500) + " more"));
    box.appendChild(ul);
    return box;
  };

  function select(i) {
    for (const [el, cls] of marked.splice(0)) el.classList.remove(cls);
    selected = i;
    const details = $("details");
    details.replaceChildren();
    if (i < 0) {
      details.appendChild(element("p", { class: "hint" }, "Click a node to see its neighbours; drag to pan, wheel to zoom, / to find."));
      updateDim();
      return;
    }
    mark(elementOf(i), "selected");
    details.appendChild(element("h2", {}, names[i]));
    if (parent[i] >= 0) details.appendChild(element("div", { class: "path" }, "in " + pathOf(i)));
    relations.forEach((rel, r) => {
      if (!shownRelations[r]) return;
      const out = outgoing[r][i], inn = incoming[r][i];
      for (const [t, k] of out) {
        mark(nodeEl[t], "nb");
        mark(edgeEl[r][k], "hl");
      }
      for (const [s, k] of inn) {
        mark(nodeEl[s], "nb");
        mark(edgeEl[r][k], "hl");
      }
      if (out.length) details.appendChild(listOf(rel.name + ", to", out.map((x) => x[0])));
      if (inn.length) details.appendChild(listOf(rel.name + ", from", inn.map((x) => x[0])));
    });
    if (children[i].length) details.appendChild(listOf("contains", children[i]));
    updateDim();
  }

  // ---- Finding names ----
  const searchBox = $("search");
  let matchAt = 0;
  function search(text) {
    for (const i of matches) {
      const el = elementOf(i);
      if (el) el.classList.remove("match");
    }
    const q = text.trim().toLowerCase();
    matches = [];
    if (q) {
      for (let i = 0; i < count; i++) if (lowerNames[i].includes(q)) matches.push(i);
      // A name that is the text itself comes first.
      matches.sort((a, b) => (lowerNames[b] === q) - (lowerNames[a] === q) || a - b);
    }
    for (const i of matches) {
      const el = elementOf(i);
      if (el) el.classList.add("match");
    }
    matchAt = 0;
    $("search-count").textContent = q ? matches.length + " found" : "";
    markMatrixRows();
    updateDim();
    return matches;
  }
  searchBox.addEventListener("input", () => search(searchBox.value));
  searchBox.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && matches.length) {
      const i = matches[matchAt++ % matches.length];
      select(i);
      focusOn(i);
    } else if (e.key === "Escape") {
      searchBox.value = "";
      search("");
    }
  });
  document.addEventListener("keydown", (e) => {
    if (e.key === "/" && document.activeElement !== searchBox) {
      e.preventDefault();
      searchBox.focus();
    }
  });

  // ---- Legend: one entry per relation, with its line, to show or hide its edges ----
  relations.forEach((rel, r) => {
    const label = element("label", { title: "show or hide the edges of " + rel.name });
    const box = element("input", { type: "checkbox" });
    box.checked = true;
    box.addEventListener("change", () => {
      shownRelations[r] = box.checked;
      for (const el of edgeEl[r]) if (el) el.classList.toggle("off", !box.checked);
      select(selected);
      buildMatrix();
    });
    const swatch = element("span", { class: "swatch" });
    swatch.style.borderTopColor = rel.color;
    swatch.style.borderTopStyle = rel.style === "bold" ? "solid" : rel.style;
    if (rel.style === "bold") swatch.style.borderTopWidth = "4px";
    label.append(box, swatch, element("span", {}, rel.name));
    $("legend").appendChild(label);
  });

  // ---- The dependency structure matrix of the containers ----
  // Each drawn node counts for its container (for itself when it has none); rows and columns
  // are the containers in containment order, a cell counts the edges from its row's container
  // to its column's. Cells of containers that reach each other (a cycle) are marked.
  const maxRows = 400;
  const groupOf = (i) => (parent[i] >= 0 ? parent[i] : i);
  let matrixRows = [];
  function buildMatrix() {
    const holder = $("matrix");
    holder.replaceChildren();
    const rowSet = new Set();
    for (let i = 0; i < count; i++) if (drawn[i]) rowSet.add(groupOf(i));
    matrixRows = [...rowSet].sort((a, b) => a - b);
    const n = matrixRows.length;
    if (n > maxRows) {
      holder.appendChild(element("p", { class: "note" }, n + " rows are too many for a matrix (over " + maxRows +
        "); lift the facts to larger containers first."));
      matrixRows = [];
      return;
    }
    const rowOf = new Map(matrixRows.map((g, k) => [g, k]));
    const cells = new Map();  // row * n + column -> counts per relation
    relations.forEach((rel, r) => {
      if (!shownRelations[r]) return;
      const e = data.edges[r];
      for (let k = 0; 2 * k < e.length; k++) {
        const key = rowOf.get(groupOf(e[2 * k])) * n + rowOf.get(groupOf(e[2 * k + 1]));
        let c = cells.get(key);
        if (!c) cells.set(key, (c = relations.map(() => 0)));
        c[r]++;
      }
    });
    const component = components(n, cells);
    const table = element("table", { class: "dsm" });
    const head = element("tr");
    head.appendChild(element("th"));
    for (let c = 0; c < n; c++) head.appendChild(element("th", { title: names[matrixRows[c]] }, String(c + 1)));
    table.appendChild(head);
    for (let r = 0; r < n; r++) {
      const g = matrixRows[r];
      const tr = element("tr", { "data-entity": String(g) });
      const th = element("th", { class: "row", title: pathOf(g) }, (r + 1) + ". " + names[g]);
      th.style.paddingLeft = 4 + 12 * depth[g] + "px";
      th.addEventListener("click", () => {
        showView("graph");
        select(g);
        focusOn(g);
      });
      tr.appendChild(th);
      for (let c = 0; c < n; c++) {
        const counts = cells.get(r * n + c);
        const total = counts ? counts.reduce((a, b) => a + b, 0) : 0;
        const td = element("td", {}, total ? String(total) : "");
        if (r === c) td.className = "diag";
        else if (total && component[r] === component[c]) td.className = "cycle";
        else if (total) td.className = r < c ? "above" : "below";
        if (total) {
          const parts = relations.map((rel, k) => (counts[k] ? rel.name + " " + counts[k] : "")).filter(Boolean);
          td.title = names[g] + " \u2192 " + names[matrixRows[c]] + ": " + parts.join(", ");
        }
        tr.appendChild(td);
      }
      table.appendChild(tr);
    }
    holder.appendChild(table);
    markMatrixRows();
  }
  // Strongly connected components of the rows (Tarjan's algorithm, iterative).
  function components(n, cells) {
    const next = Array.from({ length: n }, () => []);
    for (const key of cells.keys()) {
      const a = Math.floor(key / n), b = key % n;
      if (a !== b) next[a].push(b);
    }
    const index = new Array(n).fill(-1), low = new Array(n).fill(0), comp = new Array(n).fill(-1);
    const onStack = new Array(n).fill(false), stack = [];
    let counter = 0, comps = 0;
    for (let s = 0; s < n; s++) {
      if (index[s] >= 0) continue;
      const work = [[s, 0]];
      index[s] = low[s] = counter++;
      stack.push(s);
      onStack[s] = true;
      while (work.length) {
        const top = work[work.length - 1];
        const v = top[0];
        if (top[1] < next[v].length) {
          const w = next[v][top[1]++];
          if (index[w] < 0) {
            index[w] = low[w] = counter++;
            stack.push(w);
            onStack[w] = true;
            work.push([w, 0]);
          } else if (onStack[w]) {
            low[v] = Math.min(low[v], index[w]);
          }
        } else {
          work.pop();
          if (work.length) low[work[work.length - 1][0]] = Math.min(low[work[work.length - 1][0]], low[v]);
          if (low[v] === index[v]) {
            let w;
            do {
              w = stack.pop();
              onStack[w] = false;
              comp[w] = comps;
            } while (w !== v);
            comps++;
          }
        }
      }
    }
    return comp;
  }
  function markMatrixRows() {
    const hit = new Set(matches);
    for (const tr of document.querySelectorAll("table.dsm tr[data-entity]"))
      tr.classList.toggle("match", hit.has(Number(tr.getAttribute("data-entity"))));
  }
  const controls = $("matrix-controls");
  controls.appendChild(element("span", {}, data.contain
    ? "Rows and columns: the containers in " + data.contain + " that hold the nodes, in containment order. "
    : "Rows and columns: the nodes. "));
  controls.appendChild(element("span", { class: "hint" },
    "A cell counts the edges from its row to its column; red cells lie on a cycle."));

  // ---- Views ----
  function showView(which) {
    $("graph-view").hidden = which !== "graph";
    $("matrix-view").hidden = which !== "matrix";
    $("tab-graph").classList.toggle("active", which === "graph");
    $("tab-matrix").classList.toggle("active", which === "matrix");
  }
  $("tab-graph").addEventListener("click", () => showView("graph"));
  $("tab-matrix").addEventListener("click", () => showView("matrix"));

  buildMatrix();
  select(-1);

  // ---- Self-check: #selftest=NAME finds NAME and writes what the page shows into the DOM;
  // #view=matrix opens the matrix ----
  const hash = new URLSearchParams(location.hash.slice(1));
  if (hash.get("view") === "matrix") showView("matrix");
  if (hash.has("selftest")) {
    const wanted = hash.get("selftest");
    searchBox.value = wanted;
    search(wanted);
    if (matches.length) {
      select(matches[0]);
      focusOn(matches[0]);
    }
    const highlighted = [...document.querySelectorAll("#graph svg .match")].map((el) => names[Number(el.id.slice(1))]);
    const result = {
      nodes: svg ? svg.querySelectorAll("g.node").length : 0,
      drawn: drawn.filter(Boolean).length,
      clusters: svg ? svg.querySelectorAll("g.cluster").length : 0,
      edges: svg ? svg.querySelectorAll("g.edge").length : 0,
      found: matches.map((i) => names[i]),
      highlighted: highlighted,
      neighbours: [...document.querySelectorAll("#graph svg .nb")].map((el) => names[Number(el.id.slice(1))]),
      matrixRows: matrixRows.length,
      errors: errors,
    };
    document.body.appendChild(element("pre", { id: "vexa-selftest" }, JSON.stringify(result)));
  }
})();
