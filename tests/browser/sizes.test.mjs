// The page at every size the editor accepts (widths 400..1600, heights 300..1200, independently):
// every control in view, reachable and unclipped, dialogs that grow with their contents, and decay
// graph labels that scale with the page like every other text.
import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { openDialog, waitClosed } from "./actions.mjs";
import { editorSessions } from "./harness.mjs";
import { dialogFaults, mainViewFaults, resize } from "./layout.mjs";

const kSizes = [[400, 300], [800, 600], [1600, 1200], [1600, 600], [800, 300], [400, 1200], [1600, 300],
                [1000, 700], [640, 1000], [1200, 500]];

// The widest numbers each box shows: five digits in the three 1000..20000 Hz and 500..10000 ms boxes.
async function showWidestValues(s) {
  for (const index of [3, 6, 12]) s.setParameterFromHost(index, 1);
  await s.nextTick();
}

describe("editor page sizes", () => {
  const sessions = editorSessions();

  for (const [width, height] of kSizes) {
    it(`shows every control whole and reachable at ${width} x ${height}`, async () => {
      const s = await sessions.open(undefined, { width, height });
      await showWidestValues(s);
      assert.equal(await s.page.inputValue("#in-lp-val"), "20000");
      assert.deepEqual(await mainViewFaults(s.page), []);
    });
  }

  it("keeps the dialogs' controls in view, unclipped and on one line at every size", async () => {
    const s = await sessions.open();
    const widths = [400, 500, 575, 576, 700, 800, 1000, 1200, 1400, 1600];
    const sizes = [...widths.map((w) => [w, Math.round(w * 3 / 4)]), [1600, 600], [800, 300], [400, 1200], [1600, 300]];
    for (const [dialog, trigger] of [["aboutModal", ".plug-logo"], ["savePresetModal", "#savePreset"],
                                     ["loadPresetModal", "#loadPreset"]]) {
      await openDialog(s.page, trigger, dialog);
      // Save is disabled (and lets clicks through) until a name is typed.
      if (dialog === "savePresetModal") await s.page.fill("#presetName", "My hall");
      for (const [width, height] of sizes) {
        await resize(s.page, width, height);
        assert.deepEqual(await dialogFaults(s.page, dialog), [], `${dialog} at ${width} x ${height}`);
      }
      await s.page.keyboard.press("Escape");
      await waitClosed(s.page, dialog);
    }
  });

  it("scales the decay graph's labels once with the page, clear of the decay", async () => {
    const s = await sessions.open();
    s.setParameterFromHost(3, 1);  // the longest decay, whose tail ends under the "10s" label
    s.setParameterFromHost(7, 0);
    await s.nextTick();
    for (const [width, height] of [[400, 300], [800, 600], [1600, 1200], [1600, 600], [800, 300]]) {
      await resize(s.page, width, height);
      const m = await s.page.evaluate(() => {
        const textHeight = (el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          return range.getBoundingClientRect().height;
        };
        const panel = document.querySelector(".time-display").parentElement.getBoundingClientRect();
        const decay = document.querySelector(".triangle-decay").getBoundingClientRect();
        return {
          label: textHeight(document.querySelector("label[for=length-val]")),
          ticks: [...document.querySelectorAll(".time-display text")].map((t) => {
            const r = t.getBoundingClientRect();
            return { text: t.textContent, height: r.height, top: r.top, inside: r.left >= panel.left &&
                     r.right <= panel.right && r.top >= panel.top && r.bottom <= panel.bottom };
          }),
          decayBottom: decay.bottom,
        };
      });
      const at = `at ${width} x ${height}`;
      for (const tick of m.ticks) {
        const ratio = tick.height / m.label;
        assert.ok(ratio >= 0.6 && ratio <= 1.5, `"${tick.text}" is ${tick.height} px tall, a label ${m.label}, ${at}`);
        assert.ok(tick.inside, `"${tick.text}" lies in its panel ${at}`);
        assert.ok(tick.top >= m.decayBottom - 0.5, `"${tick.text}" (top ${tick.top}) covers the decay (bottom ${m.decayBottom}) ${at}`);
      }
    }
  });
});
