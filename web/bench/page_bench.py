#!/usr/bin/python3
"""The page's size and speed against their floors, in the same headless Chromium:
- the whole site's bytes (HTML, scripts, WebAssembly, pictures), at most 1 MB;
- navigation to the game's start screen against a floor page that only fetches and instantiates
  the same module, interleaved runs, at most 1.5x;
- the redraw of a press on the board (the controller's drawing, the pixels' conversion and the
  canvas upload) against a plain putImageData of the same 400 x 400 pixels, at most 2x.
Usage: page_bench.py --site build/web/site [--runs N]"""

import argparse
import functools
import http.server
import os
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests'))
import page_test  # noqa: E402

BENCH = os.path.dirname(os.path.abspath(__file__))


class Handler(page_test.QuietHandler):
    def translate_path(self, path):
        if path.split('?')[0] == '/bench-floor.html':
            return os.path.join(BENCH, 'floor.html')
        return super().translate_path(path)


def site_bytes(site):
    return sum(os.path.getsize(os.path.join(folder, name))
               for folder, _, names in os.walk(site) for name in names)


def wait_for(driver, script, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.005)
    raise RuntimeError(f'waited in vain for: {script}')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--runs', type=int, default=15)
    arguments = parser.parse_args()
    size = site_bytes(arguments.site)
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Handler, directory=arguments.site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    root = f'http://127.0.0.1:{server.server_address[1]}/'
    driver = page_test.start_browser(tempfile.mkdtemp(prefix='tessary-bench-'))
    failed = []
    try:
        # A player past the first start: the start screen comes without the notice.
        driver.get(root + 'page.css')
        driver.execute_script('localStorage.setItem("tessary.yen", " 77 \\r\\n 5 \\r\\n")')
        page_times, floor_times = [], []
        for run in range(arguments.runs + 1):
            driver.get(root + 'bench-floor.html')
            floor = wait_for(driver, 'return window.benchReadyAt')
            driver.get(root + 'index.html')
            page = wait_for(driver, 'return window.tessaryStartScreenAt')
            if run > 0:  # the first of each fills the browser's caches
                floor_times.append(floor)
                page_times.append(page)
        start_ratio = statistics.median(page_times) / statistics.median(floor_times)

        driver.execute_script('document.getElementById("menu_start").click()')
        wait_for(driver, 'return document.getElementById("menu_start").disabled')
        redraw = driver.execute_script('''
            const module = TessaryPage.module();
            const press = (button) => module.ccall('game_press', null,
                ['number', 'number', 'number'], [button, 220, 220]);
            const context = document.getElementById('board').getContext('2d');
            const image = context.getImageData(0, 0, 400, 400);
            const put = () => context.putImageData(image, 0, 0);
            const rounds = arguments[0];
            const page = [], floor = [];
            for (let round = 0; round < rounds; round++) {
              // The piece of stage 1 chosen and let go: two presses, two redraws.
              let at = performance.now();
              for (let i = 0; i < 50; i++) { press(1); press(2); }
              page.push((performance.now() - at) / 100);
              at = performance.now();
              for (let i = 0; i < 100; i++) put();
              floor.push((performance.now() - at) / 100);
            }
            const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
            return [median(page), median(floor)];''', 100)
        redraw_ratio = redraw[0] / redraw[1]
    finally:
        driver.quit()
        server.shutdown()

    print(f'site size: {size} bytes ({size / 1048576:.3f} MB; at most 1 MB)')
    print(f'start screen: {statistics.median(page_times):.1f} ms, floor (fetch and instantiate the '
          f'module) {statistics.median(floor_times):.1f} ms: {start_ratio:.2f}x (at most 1.5x)')
    print(f'redraw of a press: {redraw[0] * 1000:.1f} us, floor (putImageData 400 x 400) '
          f'{redraw[1] * 1000:.1f} us: {redraw_ratio:.2f}x (at most 2x)')
    if size > 1048576:
        failed.append('size')
    if start_ratio > 1.5:
        failed.append('start screen')
    if redraw_ratio > 2:
        failed.append('redraw')
    if failed:
        print('over the bound: ' + ', '.join(failed))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
