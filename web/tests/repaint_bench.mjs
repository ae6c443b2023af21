// A repaint of a large room in the page: a 100 x 100 room, 25 high, with a brick on every
// fourth square; one brick laid on the robot's square and the room repainted, many times
// (the median), and the whole image painted afresh.
//   node tests/repaint_bench.mjs   (ZUBAL_WEB_DIST: another built page, e.g. an older one)
// It drives whichever room canvas the page has: the core composing the image from its room
// in place (paint), or the older one fed a copy of the room at every repaint.
import { startBrowser, openWorkbench } from './browser.mjs';

const env = await startBrowser();
const page = await openWorkbench(env);
const result = await page.evaluate(async () => {
  const z = window.zubal;
  const s = z.session;
  s.newRoom(100, 100, 25);
  // At the pictures' own size in either page.
  s.setZoom?.(1);
  s.setDelay(0);
  z.editor.setText('OPAKUJ 25 KRAT\n  OPAKUJ 99 KRAT\n    POLOZ\n    KROK\n  *OPAKUJ\n  VLAVO\n  KROK\n  VLAVO\n*OPAKUJ\n');
  await z.runner.command('fastRun');
  while (s.state().active) await new Promise((r) => setTimeout(r, 20));
  const older = typeof z.canvas.renderChanged === 'function';
  const roomState = () => ({ ...s.room(), robot: s.robot(), levels: s.levels(), heights: s.heights(), marks: s.marks() });
  const repaint = () => {
    if (older) z.canvas.renderChanged(roomState(), s.takeChanged());
    else z.canvas.paint();
  };
  const paintAll = () => {
    if (older) z.canvas.reset(roomState());
    else z.canvas.paint(true);
  };
  repaint();
  const times = [];
  for (let i = 0; i < 60; ++i) {
    s.key(i % 2 ? 'Z' : 'P');
    const t0 = performance.now();
    repaint();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  const all = [];
  for (let i = 0; i < 5; ++i) {
    s.takeChanged();
    const t0 = performance.now();
    paintAll();
    all.push(performance.now() - t0);
  }
  all.sort((a, b) => a - b);
  const canvas = document.getElementById('room');
  return { older, median: times[30], worst: times[59], all: all[2], size: [canvas.width, canvas.height] };
});
await env.close();
console.log(`${result.older ? 'room copied to the view module' : 'room composed in the core in place'}: image ${result.size.join(' x ')}`);
console.log(`repaint after one brick: median ${result.median.toFixed(2)} ms, worst ${result.worst.toFixed(2)} ms`);
console.log(`whole image painted: median ${result.all.toFixed(0)} ms`);
