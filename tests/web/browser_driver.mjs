// Drives Debian's chromium, headless, for the browser test: one JSON command a
// line on standard input, one JSON answer a line on standard output. The first
// line out gives the browser's process id, so that the test can end it should
// this driver be ended first.
//
//   {"open": URL}                        loads the page; answers {"console": [...]} so far
//   {"click": SELECTOR}                  clicks an element of the page
//   {"click": SELECTOR, "loads": true}   ... that loads a page: answers once it has loaded
//   {"key": LABEL}                       presses and releases a key ("h", "Escape", " ", "ArrowDown")
//   {"shot": PATH}                       saves the canvas as it is shown, as PNG
//   {"eval": EXPRESSION}                 answers {"value": ...}
//   {"console": true}                    answers {"console": [...]}: the messages since the start
//   {"close": true}                      closes the browser and ends

import { createInterface } from 'node:readline';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const profile = mkdtempSync(join(tmpdir(), 'particles-chromium-'));

const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  userDataDir: profile,
  args: [
    '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--force-color-profile=srgb', '--window-size=1024,768',
    // Frames keep coming while the page is not in front, as they do in a window.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ],
  defaultViewport: { width: 1024, height: 768, deviceScaleFactor: 1 },
});
const [page] = await browser.pages();
const messages = [];
page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));

function answer(value) {
  process.stdout.write(JSON.stringify(value) + '\n');
}
answer({ pid: browser.process().pid });

async function run(command) {
  if ('open' in command) {
    await page.goto(command.open, { waitUntil: 'load' });
    return { console: messages };
  }
  if ('click' in command) {
    // A click that loads a page answers only after the load, so that nothing is
    // asked of the page that is going away.
    if (command.loads) {
      await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click(command.click)]);
    } else {
      await page.click(command.click);
    }
    return {};
  }
  if ('key' in command) {
    await page.keyboard.press(command.key);
    return {};
  }
  if ('shot' in command) {
    const canvas = await page.$('#canvas');
    await canvas.screenshot({ path: command.shot, type: 'png' });
    return {};
  }
  if ('eval' in command) {
    const value = await page.evaluate(command.eval);
    return { value: value === undefined ? null : value };
  }
  if ('console' in command) return { console: messages };
  if ('close' in command) {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
    answer({});
    process.exit(0);
  }
  throw new Error('unknown command ' + JSON.stringify(command));
}

for await (const line of createInterface({ input: process.stdin })) {
  try {
    answer(await run(JSON.parse(line)));
  } catch (error) {
    answer({ error: String(error && error.message || error) });
  }
}
await browser.close();
rmSync(profile, { recursive: true, force: true });
