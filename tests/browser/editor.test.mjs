// The editor page in Chromium against a real Brenvale instance (VST2 build): values travel both
// ways, reach the host as automation, presets and the colour mode go through the plug-in's files.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";

import { choosePreset, dragUp, openDialog, savePreset, typeInto, waitClosed } from "./actions.mjs";
import { editorSessions, makeSettingsDir, near } from "./harness.mjs";

const kParamCount = 13;

// Every widget holds the value the plug-in holds (the host reads it as a 32-bit float).
async function assertWidgetsMatchPlugin(session) {
  const widgets = await session.widgetValues();
  for (let i = 0; i < kParamCount; ++i) {
    const { normalized } = await session.param(i);
    near(widgets[i], normalized, 1e-6, `parameter ${i}`);
  }
}

describe("editor page against the plug-in", () => {
  const sessions = editorSessions();
  const openEditor = (settingsDir) => sessions.open(settingsDir);

  it("opens in the protocol's order and fills every widget with the plug-in's values", async () => {
    const s = await openEditor();
    assert.equal(s.loads, 1);
    const kinds = s.scripts.map((script) => script.slice(0, script.indexOf("(")));
    assert.deepEqual(kinds, [...Array(13).fill("SCMFD"), ...Array(13).fill("SPVFD"), "SAMFD", "SAMFD"]);
    assert.match(s.scripts[26], /^SAMFD\(-2, /);
    assert.match(s.scripts[27], /^SAMFD\(200, 5, "W10="\)$/);
    await assertWidgetsMatchPlugin(s);
    const shown = await s.page.evaluate(() => ({
      length: document.getElementById("length-val").value,
      predelay: document.getElementById("predelay-val").value,
      inHp: document.getElementById("in-hp-val").value,
      revLp: document.getElementById("rev-lp-val").value,
      quality: document.getElementById("quality").value,
      drywet: document.getElementById("drywet").value,
      bitDepth: document.getElementById("adc-bit-depth").value,
      oversampling: document.getElementById("oversampling").value,
      bypass: document.getElementById("bypass").checked,
      about: document.querySelector("#aboutModal p").textContent,
      firstPreset: document.getElementById("presets").value,
    }));
    assert.deepEqual({ ...shown, about: undefined }, {
      length: "1000", predelay: "100", inHp: "100", revLp: "5000", quality: "100", drywet: "50",
      bitDepth: "16", oversampling: "0", bypass: false, about: undefined, firstPreset: "Empty",
    });
    assert.match(shown.about, /^Version 1\.0\.0Copyright .*Tallmor.*Built on [A-Z][a-z]{2} [ \d]\d \d{4}$/);
  });

  it("sends a fader drag, a typed value, a chosen option and the switch to the plug-in and the host", async () => {
    const s = await openEditor();
    await dragUp(s.page, "#density", 0.25);
    await typeInto(s.page, "#length-val", "5250");
    await s.page.selectOption("#adc-resample-frequency", "1");
    await s.page.click("#bypass");
    await s.settle();

    const density = await s.param(4);
    near(density.normalized, 0.75, 0.02, "Density after the drag");
    assert.ok(s.automation(4).length > 1, "every move is sent");
    near(s.automation(4).at(-1), density.normalized, 1e-6, "Density's last automation");

    assert.deepEqual(await s.param(3), { normalized: 0.5, value: 5250 });
    assert.deepEqual(s.automation(3), [0.5]);
    assert.equal((await s.param(9)).value, 1);  // "22050"
    assert.deepEqual(s.automation(9), [0.25]);
    assert.equal((await s.param(0)).value, 1);
    assert.deepEqual(s.automation(0), [1]);
    assert.equal(await s.page.isChecked("#bypass"), true);
    await assertWidgetsMatchPlugin(s);
  });

  it("shows a change from the host at the next editor tick", async () => {
    const s = await openEditor();
    s.setParameterFromHost(3, 0.5);
    await s.nextTick();
    assert.ok(s.scripts.includes("SPVFD(3, 0.500000)"));
    assert.equal(await s.page.inputValue("#length-val"), "5250");
    s.setParameterFromHost(0, 1);
    await s.nextTick();
    assert.equal(await s.page.isChecked("#bypass"), true);
    assert.deepEqual(s.sentValues(3), [], "a value from the plug-in is not sent back");
    assert.deepEqual(s.sentValues(0), []);
  });

  it("recalls a factory preset into every widget", async () => {
    const s = await openEditor();
    await choosePreset(s.page, "Hall - Small hall");
    await s.settle();
    assert.deepEqual(s.sentArbitrary(100), ["Hall - Small hall"]);
    assert.equal(s.scripts.filter((x) => x.startsWith("SPVFD(")).length, 26);
    await assertWidgetsMatchPlugin(s);
    assert.notEqual((await s.param(3)).value, 1000, "the preset changed the length");
  });

  it("tells the host of every value a preset chosen in the editor moves, and of no other", async () => {
    const s = await openEditor();
    const values = async () => {
      const v = [];
      for (let i = 0; i < kParamCount; ++i) v.push((await s.param(i)).normalized);
      return v;
    };
    // The automation calls a choice sends, against the values it moved; and the other host calls.
    const choose = async (name) => {
      const before = await values();
      const from = s.hostCalls.length;
      await choosePreset(s.page, name);
      await s.settle();
      const after = await values();
      const calls = s.hostCalls.slice(from);
      assert.deepEqual(calls.filter((c) => c.opcode === 0).map((c) => [c.index, c.opt]),
                       after.map((v, i) => [i, v]).filter(([i, v]) => v !== before[i]), name);
      return { moved: after.filter((v, i) => v !== before[i]).length,
               updates: calls.filter((c) => c.opcode === 42).length };
    };
    await typeInto(s.page, "#length-val", "7777");
    await typeInto(s.page, "#predelay-val", "123");
    await savePreset(s.page, "Mine");
    await s.settle();
    assert.deepEqual(await choose("Plate - Vocal plate"), { moved: 10, updates: 0 });
    assert.deepEqual(await choose("Plate - Vocal plate"), { moved: 0, updates: 0 });
    assert.deepEqual(await choose("Empty"), { moved: 10, updates: 0 });
    assert.deepEqual(await choose("Mine"), { moved: 2, updates: 1 });
  });

  it("saves a user preset named outside ASCII and loads it back", async () => {
    const settings = await makeSettingsDir();
    const s = await openEditor(settings);
    const name = "Grüße – 残響 ☂";
    await typeInto(s.page, "#length-val", "7777");
    await typeInto(s.page, "#predelay-val", "123");
    await savePreset(s.page, name);
    await s.settle();
    assert.deepEqual(s.sentArbitrary(102), [name]);
    assert.ok(existsSync(join(settings, "Brenvale", name + ".fxp")), "the file bears the name's UTF-8 bytes");
    const listed = await s.page.$$eval("#presets option.user-preset", (os) => os.map((o) => o.textContent));
    assert.deepEqual(listed, [name]);

    await choosePreset(s.page, "Empty");
    await s.settle();
    assert.equal((await s.param(3)).value, 1000);
    await choosePreset(s.page, name);
    await s.settle();
    assert.deepEqual(s.sentArbitrary(101), [name]);
    assert.equal((await s.param(3)).value, 7777);
    assert.equal((await s.param(7)).value, 123);
    assert.equal(await s.page.inputValue("#length-val"), "7777");
    assert.equal(await s.page.inputValue("#predelay-val"), "123");
    await assertWidgetsMatchPlugin(s);
  });

  it("stores Dark from About, and a new instance opens dark", async () => {
    const settings = await makeSettingsDir();
    const s = await openEditor(settings);
    assert.equal(await s.page.getAttribute("html", "data-bs-theme"), "light");
    await openDialog(s.page, ".plug-logo", "aboutModal");
    await s.page.selectOption("#dark", "2");
    await s.settle();
    assert.equal(await s.page.getAttribute("html", "data-bs-theme"), "dark");
    assert.deepEqual(s.sentArbitrary(999), ['{"dark":"2"}']);
    assert.equal(await readFile(join(settings, "Brenvale", "preferences.json"), "utf8"), '{"dark":2}');
    await s.page.click("#aboutModalOk");
    await waitClosed(s.page, "aboutModal");

    const next = await openEditor(settings);
    assert.equal(await next.page.getAttribute("html", "data-bs-theme"), "dark");
    await openDialog(next.page, ".plug-logo", "aboutModal");
    assert.equal(await next.page.inputValue("#dark"), "2");
  });
});
