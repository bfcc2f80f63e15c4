// What a user does on the editor page, as pointer and key input.

// Drags a fader (or number box) upwards by a fraction of its own height, in small steps.
export async function dragUp(page, selector, fraction) {
  const box = await page.locator(selector).boundingBox();
  const x = box.x + box.width / 2;
  const y0 = box.y + box.height - 2;
  await page.mouse.move(x, y0);
  await page.mouse.down();
  const steps = 10;
  for (let i = 1; i <= steps; ++i) await page.mouse.move(x, y0 - (fraction * box.height * i) / steps);
  await page.mouse.up();
}

export async function typeInto(page, selector, text) {
  await page.click(selector);
  await page.fill(selector, text);
  await page.press(selector, "Enter");
}

// Opens a dialog and waits until Bootstrap reports it shown (before that, it ignores a close).
export async function openDialog(page, trigger, dialog) {
  await page.evaluate((id) => {
    window.__dialogShown = false;
    document.getElementById(id).addEventListener("shown.bs.modal", () => { window.__dialogShown = true; },
                                                 { once: true });
  }, dialog);
  await page.click(trigger);
  await page.waitForFunction(() => window.__dialogShown);
}

export async function waitClosed(page, dialog) {
  await page.waitForFunction((id) => getComputedStyle(document.getElementById(id)).display === "none" &&
                                     !document.querySelector(".modal-backdrop"), dialog);
}

export async function choosePreset(page, name) {
  await openDialog(page, "#loadPreset", "loadPresetModal");
  await page.selectOption("#presets", { label: name });
  await waitClosed(page, "loadPresetModal");
}

export async function savePreset(page, name) {
  await openDialog(page, "#savePreset", "savePresetModal");
  await page.fill("#presetName", name);
  await page.click("#savePresetModalOk");
  await waitClosed(page, "savePresetModal");
}
