// The page's own rules, checked in Chromium with the plug-in behind it: conversions, what each
// widget sends, fine mode, clamping, the decay graph, dialogs, hostile names, layout at three
// widths, and no network. Screenshots of both colour modes are left for a person to look at.
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { join } from "node:path";
import { describe, it } from "node:test";

import { choosePreset, dragUp, openDialog, savePreset, typeInto, waitClosed } from "./actions.mjs";
import { editorSessions, near, screenshotDir } from "./harness.mjs";


describe("editor page rules", () => {
  const sessions = editorSessions();
  const openEditor = (viewport) => sessions.open(undefined, viewport);

  it("converts logarithmic values both ways", async () => {
    const s = await openEditor();
    s.setParameterFromHost(11, 0.5);
    await s.nextTick();
    assert.equal(await s.page.inputValue("#in-hp-val"), "89");  // 20 * sqrt(20)
    await typeInto(s.page, "#in-hp-val", "150");
    await s.settle();
    assert.equal(s.sentValues(11).length, 1);
    near(s.sentValues(11)[0], Math.log(7.5) / Math.log(20), 1e-9, "150 Hz");
    near((await s.param(11)).value, 150, 1e-6, "In High Pass");

    // A negative number has no logarithm: nothing is stored or sent, the box shows the value again.
    await typeInto(s.page, "#in-hp-val", "-5");
    await s.settle();
    assert.equal(s.sentValues(11).length, 1);
    assert.equal(await s.page.inputValue("#in-hp-val"), "150");

    // A number below the range gives the minimum; an empty box is no number and changes nothing.
    await typeInto(s.page, "#in-hp-val", "0");
    await s.settle();
    assert.deepEqual(s.sentValues(11).slice(1), [0]);
    assert.equal(await s.page.inputValue("#in-hp-val"), "20");
    await typeInto(s.page, "#in-hp-val", "");
    await s.settle();
    assert.equal(s.sentValues(11).length, 2);
    assert.equal(await s.page.inputValue("#in-hp-val"), "20");
  });

  it("sends each select option's value and the switch's state", async () => {
    const s = await openEditor();
    const cases = [["#adc-resample-frequency", "1", 9, 0.25], ["#adc-bit-depth", "12", 8, 0.5],
                   ["#oversampling", "2", 1, 2 / 3]];
    for (const [select, option, param, expected] of cases) {
      await s.page.selectOption(select, option);
      await s.settle();
      assert.deepEqual(s.sentValues(param), [expected], select);
    }
    await s.page.click("#bypass");
    await s.page.click("label[for=bypass]");  // the label acts as the switch
    await s.settle();
    assert.deepEqual(s.sentValues(0), [1, 0]);
    assert.equal(await s.page.isChecked("#bypass"), false);
  });

  it("keeps a bit depth that no option shows, so that any later choice is sent", async () => {
    const s = await openEditor();
    await choosePreset(s.page, "Plate - Small lo-fi");  // a depth of 6
    await s.settle();
    assert.equal((await s.param(8)).value, 6);
    assert.equal(await s.page.$eval("#adc-bit-depth", (e) => e.selectedIndex), -1);
    near((await s.widgetValues())[8], 2 / 16, 1e-9, "the widget's value");
    await s.page.selectOption("#adc-bit-depth", "4");
    await s.settle();
    assert.deepEqual(s.sentValues(8), [0]);
    assert.equal((await s.param(8)).value, 4);
  });

  it("returns to the default on a double click, and clamps typed values", async () => {
    const s = await openEditor();
    s.setParameterFromHost(4, 0.2);
    await s.nextTick();
    await s.page.dblclick("#density");
    await s.settle();
    assert.deepEqual(s.sentValues(4), [0.5]);
    await s.page.dblclick("#density");  // already there: nothing more
    await s.settle();
    assert.deepEqual(s.sentValues(4), [0.5]);

    await typeInto(s.page, "#length-val", "99999");
    await typeInto(s.page, "#predelay-val", "0");
    await s.settle();
    assert.deepEqual(s.sentValues(3), [1]);
    assert.deepEqual(s.sentValues(7), [0]);
    assert.equal(await s.page.inputValue("#length-val"), "10000");
    assert.equal(await s.page.inputValue("#predelay-val"), "1");
  });

  it("drags a quarter as far while Shift is held", async () => {
    const s = await openEditor();
    s.setParameterFromHost(7, 0);
    await s.nextTick();
    await s.page.focus("#predelay-val");
    await s.page.keyboard.down("Shift");
    await s.page.keyboard.down("Shift");  // a held key repeats
    await s.page.keyboard.down("Shift");
    await dragUp(s.page, "#predelay", 1);
    await s.settle();
    near((await s.param(7)).normalized, 0.25, 0.02, "fine drag over the full height");
    await s.page.keyboard.up("Shift");

    s.setParameterFromHost(7, 0);
    await s.nextTick();
    await dragUp(s.page, "#predelay", 0.5);
    await s.settle();
    near((await s.param(7)).normalized, 0.5, 0.02, "normal drag over half the height");
    near((await s.widgetValues())[7], (await s.param(7)).normalized, 1e-6, "widget and plug-in agree");
  });

  it("ends a drag released outside the view", async () => {
    const s = await openEditor();
    const box = await s.page.locator("#density").boundingBox();
    await s.page.mouse.move(box.x + 5, box.y + box.height / 2);
    await s.page.mouse.down();
    await s.page.mouse.move(box.x + 5, box.y + box.height / 4);
    await s.page.mouse.move(-20, -20);  // outside: moves nothing
    await s.page.mouse.up();
    await s.settle();
    assert.equal(await s.page.evaluate(() => GetControlByParamId(4)[0].isCaptured()), false);
    const sent = s.sentValues(4).length;
    await s.page.mouse.move(box.x + 5, box.y);
    await s.settle();
    assert.equal(s.sentValues(4).length, sent, "a move after the release changes nothing");
  });

  it("draws the decay graph for the default preset", async () => {
    const s = await openEditor();
    const transform = await s.page.getAttribute(".triangle-decay", "transform");
    const [, L, P] = transform.match(/^scale\(([\d.e-]+),1\) translate\(([\d.e-]+),1\)$/).map(Number);
    near(L, 500 / 9500, 1e-6, "scale");  // 1000 ms of 500..10000, as sent with six decimals
    near(P, 117.86, 0.01, "translate");  // 100 ms of 1..400
    near(L * (20 + P), 7.3, 0.05, "the peak");
    near(L * (400 + P), 27.3, 0.05, "the tail's end");
    s.setParameterFromHost(3, 1);
    await s.nextTick();
    assert.match(await s.page.getAttribute(".triangle-decay", "transform"), /^scale\(1,1\) /);
  });

  it("closes the Save dialog on Escape without sending", async () => {
    const s = await openEditor();
    await openDialog(s.page, "#savePreset", "savePresetModal");
    await s.page.fill("#presetName", "never");
    await s.page.keyboard.press("Escape");
    await waitClosed(s.page, "savePresetModal");
    await s.settle();
    assert.deepEqual(s.sentArbitrary(102), []);
  });

  it("shows a hostile preset name as text, and sends exactly one request per choice", async () => {
    const s = await openEditor();
    const name = "<img src=x onerror=window.__pwned=1>$&";
    await savePreset(s.page, name);
    await savePreset(s.page, "plain");
    await s.settle();
    const options = await s.page.$$eval("#presets option.user-preset", (os) => os.map((o) => o.textContent));
    assert.deepEqual(options.sort(), [name, "plain"].sort());
    assert.equal(await s.page.$$eval("#presets img", (imgs) => imgs.length), 0);
    assert.equal(await s.page.evaluate(() => window.__pwned), undefined);
    assert.equal(await s.page.$eval("#presets", (e) => e.value), "Empty");
    await choosePreset(s.page, "plain");
    await s.settle();
    assert.deepEqual(s.sentArbitrary(101), ["plain"]);
  });

  it("follows the system's scheme in Auto, not in Light", async () => {
    const s = await openEditor();
    // The page hears of a scheme change at its next rendering step, not at once.
    const schemeSeen = async (scheme) => {
      await s.page.emulateMedia({ colorScheme: scheme });
      await s.page.waitForFunction((dark) => matchMedia("(prefers-color-scheme: dark)").matches === dark,
                                   scheme === "dark");
      await s.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    };
    await schemeSeen("dark");
    assert.equal(await s.page.getAttribute("html", "data-bs-theme"), "dark");
    for (let i = 0; i < 2; ++i) {  // every opening shows the mode; one change still sends once
      await openDialog(s.page, ".plug-logo", "aboutModal");
      assert.equal(await s.page.inputValue("#dark"), "0");
      await s.page.click("#aboutModalOk");
      await waitClosed(s.page, "aboutModal");
    }
    await openDialog(s.page, ".plug-logo", "aboutModal");
    await s.page.selectOption("#dark", "1");
    await s.settle();
    assert.equal(await s.page.getAttribute("html", "data-bs-theme"), "light");
    await schemeSeen("light");
    await schemeSeen("dark");
    assert.equal(await s.page.getAttribute("html", "data-bs-theme"), "light");
    assert.deepEqual(s.sentArbitrary(999), ['{"dark":"1"}']);
    await s.page.emulateMedia({ colorScheme: "light" });
  });

  it("re-places the fader knobs and re-measures the drag height when the window is resized", async () => {
    const s = await openEditor();
    s.setParameterFromHost(4, 1);
    await s.nextTick();
    const knobAtTop = () => s.page.evaluate(() => {
      const fader = document.getElementById("density");
      const cursor = fader.querySelector(".cursor");
      return { top: cursor.getBoundingClientRect().top - fader.getBoundingClientRect().top,
               height: GetControlByParamId(4)[0]._height, faderHeight: fader.getBoundingClientRect().height };
    });
    await s.page.setViewportSize({ width: 1600, height: 1200 });
    await s.page.waitForFunction(() => document.documentElement.clientWidth === 1600);
    const big = await knobAtTop();
    near(big.top, 0, 1, "the knob of a fader at its maximum sits at the top");
    near(big.height, big.faderHeight, 0.5, "drag height");
    await s.page.setViewportSize({ width: 800, height: 600 });
  });

  it("survives payloads that do not decode or parse, and keeps working", async () => {
    const s = await openEditor();
    await s.page.evaluate(() => {
      SAMFD(-2, 5, "%%%%");
      SAMFD(200, 5, btoa("{}"));
      SAMFD(200, 5, btoa("[1,"));
      SCMFD(3, -1, 5, "not base64!");
      SPVFD(99, 0.5);
    });
    assert.match(await s.page.$eval("#aboutModal p", (p) => p.textContent), /^Version 1\.0\.0/);
    assert.equal(await s.page.$$eval("#presets option", (os) => os.length), 27);
    s.setParameterFromHost(3, 0.5);
    await s.nextTick();
    assert.equal(await s.page.inputValue("#length-val"), "5250");
  });

  it("is one plain ASCII document that still shows Bootstrap's dash", async () => {
    const s = await openEditor();
    const above = [...s.html].findIndex((c) => c.charCodeAt(0) > 0x7f);
    assert.equal(above, -1, `a character above 0x7F at ${above}: ${s.html.slice(above - 40, above + 10)}`);
    const before = await s.page.evaluate(() => {
      const footer = document.createElement("figcaption");
      footer.className = "blockquote-footer";
      document.body.appendChild(footer);
      return getComputedStyle(footer, "::before").content;
    });
    assert.equal(before, '"\u2014\u00a0"');
  });

  // Sizes of 4:3 and others: the root font follows the smaller of width / 800 and height / 600.
  for (const [width, height] of [[400, 300], [800, 600], [1600, 1200], [1600, 600], [800, 300]]) {
    it(`lays out at ${width} x ${height} in quirks mode, without scroll bars or requests`, async () => {
      const s = await openEditor({ width, height });
      const layout = await s.page.evaluate(() => ({
        compatMode: document.compatMode,
        rootFont: getComputedStyle(document.documentElement).fontSize,
        scrolls: document.documentElement.scrollWidth > window.innerWidth ||
                 document.documentElement.scrollHeight > window.innerHeight,
        bodyOverflow: getComputedStyle(document.body).overflow,
      }));
      const rootFont = 14 * Math.min(width / 800, height / 600);
      assert.deepEqual({ ...layout, rootFont: undefined }, { compatMode: "BackCompat", rootFont: undefined,
                                                             scrolls: false, bodyOverflow: "hidden" });
      near(parseFloat(layout.rootFont), rootFont, 0.01, "root font");
      assert.deepEqual(s.requests, ["http://brenvale.invalid/"]);

      if (!screenshotDir) return;
      await mkdir(screenshotDir, { recursive: true });
      const size = width === height * 4 / 3 ? `${width}` : `${width}x${height}`;
      for (const mode of ["light", "dark"]) {
        await s.page.evaluate((m) => handleUIModeChange(m === "dark" ? 2 : 1), mode);
        await s.page.screenshot({ path: join(screenshotDir, `editor-${size}-${mode}.png`) });
      }
      await openDialog(s.page, ".plug-logo", "aboutModal");
      await s.page.screenshot({ path: join(screenshotDir, `editor-${size}-dark-about.png`) });
    });
  }
});
