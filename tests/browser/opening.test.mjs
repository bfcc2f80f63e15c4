// The editor page's first pictures, with the document and the script calls of a real instance played
// into a page of their own one at a time: the page shows its background in the stored colour mode
// from the start, and no control until the plug-in's last value has arrived.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { describe, it } from "node:test";

import { editorSessions, makeSettingsDir } from "./harness.mjs";

const kPageUrl = "http://brenvale-opening.invalid/";
const kLight = "rgb(255, 255, 255)";
const kDark = "rgb(33, 37, 41)";

// A page showing the document the plug-in loaded, in a browser whose desktop asks for the scheme.
async function replayPage(session, scheme) {
  const page = await session.context.newPage();
  await page.emulateMedia({ colorScheme: scheme });
  await page.addInitScript({ content: "window.IPlugSendMsg = function () {};" });
  await page.route("**/*", (route) =>
    route.request().url() === kPageUrl
      ? route.fulfill({ status: 200, contentType: "text/html", body: session.html })
      : route.abort());
  // Its state before any of its own scripts after the head's has run.
  await page.addInitScript({ content: `
    document.addEventListener("readystatechange", () => {
      if (document.readyState !== "interactive" || window.__atParse) return;
      window.__atParse = { theme: document.documentElement.getAttribute("data-bs-theme"),
                           background: getComputedStyle(document.body).backgroundColor,
                           controls: getComputedStyle(document.getElementById("t-st")).visibility };
    });` });
  await page.goto(kPageUrl, { waitUntil: "load" });
  return page;
}

const controlsShown = (page) => page.$eval("#t-st", (e) => getComputedStyle(e).visibility === "visible");

describe("editor page opening", () => {
  const sessions = editorSessions();

  const cases = [
    { mode: 2, scheme: "light", background: kDark },
    { mode: 1, scheme: "dark", background: kLight },
    { mode: 0, scheme: "dark", background: kDark },
    { mode: 0, scheme: "light", background: kLight },
    { mode: 7, scheme: "dark", background: kLight },  // a mode the page doesn't know: its own light
  ];
  for (const c of cases) {
    it(`opens on its background for mode ${c.mode} on a ${c.scheme} desktop, controls after the last value`,
       async () => {
      const settings = await makeSettingsDir();
      await mkdir(join(settings, "Brenvale"), { recursive: true });
      await writeFile(join(settings, "Brenvale", "preferences.json"), `{"dark":${c.mode}}`);
      const s = await sessions.open(settings);
      const page = await replayPage(s, c.scheme);
      try {
        const atParse = await page.evaluate(() => window.__atParse);
        assert.deepEqual(atParse, { theme: c.background === kDark ? "dark" : "light", background: c.background,
                                    controls: "hidden" });
        assert.equal(await controlsShown(page), false, "no control before the plug-in's values");

        // Descriptions, then the values: hidden up to the last one, shown with it.
        const lastValue = s.scripts.findLastIndex((script) => script.startsWith("SPVFD("));
        assert.equal(lastValue, 25);
        for (const script of s.scripts.slice(0, lastValue)) await page.evaluate(script);
        assert.equal(await controlsShown(page), false, "controls shown before the last value");
        await page.evaluate(s.scripts[lastValue]);
        await page.waitForFunction(() => getComputedStyle(document.getElementById("t-st")).visibility === "visible",
                                   null, { timeout: 5000 });
        for (const script of s.scripts.slice(lastValue + 1)) await page.evaluate(script);
        assert.equal(await page.$eval("body", (e) => getComputedStyle(e).backgroundColor), c.background);
      } finally {
        await page.close();
      }
    });
  }
});
