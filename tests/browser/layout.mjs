// Geometry of the editor page, measured in the page: where controls lie, whether their text fits.

// Waits until the page has laid itself out at the viewport's new size.
export async function resize(page, width, height) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [width, height]);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Faults of the controls under one element: outside the window, covered at their centre, overlapping
// one another, without size; selects and number boxes that clip their text; labels that wrap.
// An empty list is a good layout.
function faultsUnder({ root, controls, labels }) {
  const faults = [];
  const W = innerWidth, H = innerHeight;
  const scope = document.querySelector(root);
  const elements = controls.flatMap((selector) => [...scope.querySelectorAll(selector)]);
  const name = (el) => (el.id ? "#" + el.id : "") + (el.id ? "" : el.tagName.toLowerCase() + "." + el.classList[0]) +
                       (el.matches(".input-group") ? " of #" + el.querySelector("input").id : "");
  const rects = elements.map((el) => el.getBoundingClientRect());
  elements.forEach((el, i) => {
    const r = rects[i];
    if (r.width < 1 || r.height < 1) faults.push(`${name(el)} has no size`);
    if (r.left < -0.5 || r.top < -0.5 || r.right > W + 0.5 || r.bottom > H + 0.5)
      faults.push(`${name(el)} lies outside the window: ${[r.left, r.top, r.right, r.bottom].map(Math.round)}`);
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    if (!hit || !(el === hit || el.contains(hit))) faults.push(`${name(el)} is covered at its centre`);
    for (let j = 0; j < i; ++j) {
      const o = rects[j];
      const dx = Math.min(r.right, o.right) - Math.max(r.left, o.left);
      const dy = Math.min(r.bottom, o.bottom) - Math.max(r.top, o.top);
      if (dx > 0.5 && dy > 0.5) faults.push(`${name(el)} overlaps ${name(elements[j])}`);
    }
  });
  scope.querySelectorAll("input[type=number]").forEach((box) => {
    if (box.scrollWidth > box.clientWidth) faults.push(`#${box.id} clips "${box.value}"`);
  });
  const canvas = document.createElement("canvas").getContext("2d");
  scope.querySelectorAll("select").forEach((select) => {
    const style = getComputedStyle(select);
    canvas.font = style.font;
    const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    for (const option of select.options)
      if (!option.disabled && canvas.measureText(option.text).width > room)
        faults.push(`#${select.id} clips "${option.text}"`);
  });
  scope.querySelectorAll(labels).forEach((label) => {
    const range = document.createRange();
    range.selectNodeContents(label);
    const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.bottom)));
    if (lines.size !== 1) faults.push(`"${label.textContent}" takes ${lines.size} lines`);
  });
  return faults;
}

// The main view: besides the controls' faults, faders shorter than a third of the window, knobs
// outside their fader, and scroll bars.
export function mainViewFaults(page) {
  return page.evaluate(([probe]) => {
    const faults = eval("(" + probe + ")")({
      root: "#t-st",
      controls: ["select", ".input-group", "#bypass", ".fader", "#loadPreset", "#savePreset", "footer .plug-logo",
                 ".time-display"],
      labels: "label",
    });
    document.querySelectorAll(".fader").forEach((fader) => {
      const f = fader.getBoundingClientRect(), k = fader.querySelector(".cursor").getBoundingClientRect();
      if (f.height < innerHeight / 3) faults.push(`#${fader.id} is ${Math.round(f.height)} px tall`);
      if (k.top < f.top - 0.5 || k.bottom > f.bottom + 0.5) faults.push(`#${fader.id}'s knob leaves the fader`);
    });
    const root = document.documentElement;
    if (root.scrollWidth > innerWidth || root.scrollHeight > innerHeight) faults.push("the page scrolls");
    return faults;
  }, [faultsUnder.toString()]);
}

// An open dialog: its controls, labels and selects.
export function dialogFaults(page, dialogId) {
  return page.evaluate(([probe, id]) => eval("(" + probe + ")")({
    root: "#" + id + " .modal-content",
    controls: ["select", "input", ".btn", ".btn-close"],
    labels: "label, .modal-title",
  }), [faultsUnder.toString(), dialogId]);
}
