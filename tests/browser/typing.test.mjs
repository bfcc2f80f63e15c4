// Typing on the editor page: values from the plug-in never take the focus or the text from the
// user, text that is no number changes nothing, one Enter sends one value, a drag leaves the number
// box, and the Save dialog takes the name at once and saves on Enter.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { describe, it } from "node:test";

import { dragUp, openDialog, typeInto, waitClosed } from "./actions.mjs";
import { editorSessions, makeSettingsDir, waitFor } from "./harness.mjs";

// What a host's preset change sends: a value for each of the thirteen parameters.
const kHostPreset = [0, 1 / 3, 0.3, 0.2, 0.6, 0.5, 0.5, 0.1, 0.5, 0.5, 0.75, 0.5, 0.5];

async function hostSendsAll(s) {
  const before = s.scripts.filter((x) => x.startsWith("SPVFD(")).length;
  kHostPreset.forEach((value, index) => s.setParameterFromHost(index, value));
  await waitFor(() => s.scripts.filter((x) => x.startsWith("SPVFD(")).length >= before + 13, "the thirteen values");
  await s.settle();
}

const focusedId = (page) => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

describe("typing on the editor page", () => {
  const sessions = editorSessions();
  const openEditor = (settingsDir) => sessions.open(settingsDir);

  it("keeps the focus and the typed text while the host sends all thirteen values", async () => {
    const s = await openEditor();
    await s.page.click("#length-val");
    await s.page.keyboard.type("50");
    await hostSendsAll(s);
    assert.equal(await focusedId(s.page), "length-val");
    assert.equal(await s.page.inputValue("#length-val"), "50", "the typed text stays");
    assert.equal(await s.page.inputValue("#oversampling"), "1", "the host's values are shown");
    assert.equal(await s.page.inputValue("#adc-resample-frequency"), "2");
    assert.deepEqual(s.sentValues(3), [], "nothing is committed meanwhile");

    await s.page.keyboard.type("00");
    await s.page.keyboard.press("Enter");
    await s.settle();
    assert.deepEqual(s.sentValues(3), [(5000 - 500) / 9500]);
    assert.equal((await s.param(3)).value, 5000);
    assert.equal(await focusedId(s.page), "BODY", "Enter leaves the box");

    // The user's own choice in a select still gives up the focus.
    await s.page.focus("#adc-bit-depth");
    await s.page.selectOption("#adc-bit-depth", "8");
    assert.equal(await focusedId(s.page), "BODY");
  });

  it("keeps the Save dialog's name field while the host sends all thirteen values", async () => {
    const s = await openEditor();
    await openDialog(s.page, "#savePreset", "savePresetModal");
    await s.page.click("#presetName");
    await s.page.keyboard.type("Hall");
    await hostSendsAll(s);
    await s.page.keyboard.type(" B");
    assert.equal(await s.page.inputValue("#presetName"), "Hall B");
    await s.page.keyboard.press("Escape");
    await waitClosed(s.page, "savePresetModal");
    await s.settle();
    assert.deepEqual(s.sentArbitrary(102), []);
  });

  it("changes nothing for text that is no number, left by Enter or Tab", async () => {
    const s = await openEditor();
    for (const text of ["abc", "12-", "-", "", "   ", "1e999", "-1e999", "--5", "1e"]) {
      for (const leave of ["Enter", "Tab"]) {
        await s.page.click("#predelay-val");
        await s.page.keyboard.press("Control+A");
        await s.page.keyboard.press("Backspace");
        await s.page.keyboard.type(text);
        await s.page.keyboard.press(leave);
        await s.settle();
        assert.deepEqual(s.sentValues(7), [], `"${text}" and ${leave}`);
        assert.equal(await s.page.inputValue("#predelay-val"), "100", `"${text}" and ${leave}: the value shows again`);
      }
    }
    assert.equal((await s.param(7)).value, 100);
  });

  it("sends one value for one Enter, also when the shown number is rounded", async () => {
    const s = await openEditor();
    const cases = [
      ["#length-val", 3, "5000.6", (5000.6 - 500) / 9500, "5001"],
      ["#in-hp-val", 11, "150.6", Math.log(150.6 / 20) / Math.log(20), "151"],
      ["#drywet", 2, "33.6", 0.336, "34"],
      ["#rev-lp-val", 6, "99999", 1, "20000"],
    ];
    for (const [box, index, text, sent, shown] of cases) {
      await typeInto(s.page, box, text);
      await s.settle();
      assert.equal(s.sentValues(index).length, 1, `${text} in ${box}`);
      assert.ok(Math.abs(s.sentValues(index)[0] - sent) < 1e-9, `${text} in ${box}: ${s.sentValues(index)[0]}`);
      assert.equal(await s.page.inputValue(box), shown);
      assert.equal(await focusedId(s.page), "BODY");
    }
  });

  it("leaves a number box without the focus after a drag, and a click still selects its text", async () => {
    const s = await openEditor();
    await dragUp(s.page, "#drywet", 0.5);
    await s.settle();
    const dragged = s.sentValues(2);
    assert.ok(dragged.length > 0 && dragged.at(-1) > 0.5, "the drag moved Dry/Wet up");
    assert.equal(await focusedId(s.page), "BODY");
    await s.page.keyboard.type("7");
    await s.page.keyboard.press("Enter");
    await s.settle();
    assert.equal(s.sentValues(2).length, dragged.length, "keys after the drag go nowhere");

    await s.page.click("#drywet");
    assert.equal(await focusedId(s.page), "drywet");
    await s.page.keyboard.type("40");
    await s.page.keyboard.press("Enter");
    await s.settle();
    assert.deepEqual(s.sentValues(2).slice(dragged.length), [0.4], "the typed text replaced the selected one");
  });

  it("puts the focus in the Save dialog's name field and saves on Enter", async () => {
    const settings = await makeSettingsDir();
    const s = await openEditor(settings);
    for (const name of ["Enter saves", "Second"]) {
      await openDialog(s.page, "#savePreset", "savePresetModal");
      assert.equal(await focusedId(s.page), "presetName");
      await s.page.keyboard.type(name);  // replaces the last name, which the field selects
      await s.page.keyboard.press("Enter");
      await waitClosed(s.page, "savePresetModal");
      await s.settle();
      assert.ok(existsSync(join(settings, "Brenvale", name + ".fxp")), name);
    }
    assert.deepEqual(s.sentArbitrary(102), ["Enter saves", "Second"]);
    const listed = await s.page.$$eval("#presets option.user-preset", (os) => os.map((o) => o.textContent));
    assert.deepEqual(listed.sort(), ["Enter saves", "Second"]);
  });
});
