#!/usr/bin/python3
"""The page's size and speed against their floors, in the same headless Chromium:
- the whole site's bytes (HTML, scripts, WebAssembly, pictures), at most 1 MB;
- navigation to the game's start screen against a floor page that only fetches and instantiates
  the same module, interleaved runs, at most 1.5x;
- the redraw of a press on the board (the controller's drawing and the canvas upload) against a
  plain putImageData of the same 400 x 400 pixels, at most 2x;
- solver work on the page's own thread over ten crowded boards (a link, the editor's F5, F6 and
  copy, a hint, the solution): the longest gap between animation frames while it runs (at most 50 ms), when the
  panel shows after the work began (at most 250 ms) and how soon Escape ends it (at most 50 ms,
  one pause of the solver);
- the first painted board on a reload with the network switched off against a reload with it,
  both from the offline copy the service worker keeps, interleaved runs, at most 1.2x.
Usage: page_bench.py --site build/web/site --solver build/ci/bin/tessary-solve [--runs N]"""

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


# The page's frames, the panel's appearance and its end, from the start of every document.
WORK_PROBE = '''
    window.probe = {frames: [], shownAt: 0, goneAt: 0, keyAt: 0, escapeAt: 0};
    const frame = (at) => { window.probe.frames.push(at); requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') window.probe.escapeAt = performance.now();
      else window.probe.keyAt = performance.now();
    }, true);
    new MutationObserver(() => {
      const box = document.getElementById('busy-box');
      if (box && !box.hidden && !window.probe.shownAt) window.probe.shownAt = performance.now();
      if (!box && window.probe.shownAt && !window.probe.goneAt) window.probe.goneAt = performance.now();
    }).observe(document, {subtree: true, childList: true, attributes: true});
'''


def crowded_boards():
    """Ten crowded boards: the packed board of the page's tests turned and mirrored."""
    rows = page_test.PACKED_ROWS
    boards = []
    for turn in range(5):
        turned = rows[turn:] + rows[:turn]
        boards.append(turned)
        boards.append([row[::-1] for row in turned])
    return boards


def measure_work(driver, root, folder, board, index):
    """The figures of each kind of solver work on one board: (kind, longest gap between animation
    frames in ms, panel after ms, Escape to the end in ms or None when the work ended first)."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    path = os.path.join(folder, f'crowded{index}')
    page_test.write_problem_file(path, board)
    code = page_test.encode(path)
    results = []

    def settle_and_escape(kind, started):
        # A second of work, then Escape; the figures from the frames seen meanwhile.
        time.sleep(1.0)
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        wait_for(driver, 'return !document.getElementById("busy-box")', seconds=30)
        probe = driver.execute_script('return window.probe')
        # A key's work from the key, a link's from the moment its check began.
        begun = probe['keyAt'] if started is None else driver.execute_script(
            'return window.tessaryWorkSince')
        end = probe['goneAt'] or probe['escapeAt']
        def longest(times):
            inside = [at for at in times if begun <= at <= end]
            return max((b - a for a, b in zip(inside, inside[1:])), default=0)
        shown = probe['shownAt'] - begun if probe['shownAt'] else None
        escape = probe['goneAt'] - probe['escapeAt'] if probe['goneAt'] > probe['escapeAt'] else None
        results.append((kind, longest(probe['frames']), shown, escape))

    driver.get(root + f'index.html#{code}')
    settle_and_escape('link', 'check')
    for kind, key in [('editor F5', Keys.F5), ('editor F6', Keys.F6), ('copy', None)]:
        driver.get(root + 'editor.html')
        wait_for(driver, 'return document.body.dataset.ready === "true"')
        chooser = driver.find_element(By.ID, 'open-file')
        driver.execute_script('arguments[0].hidden = false', chooser)
        chooser.send_keys(path)
        wait_for(driver, 'return !TessaryPage.busy()')
        if key:
            ActionChains(driver).send_keys(key).perform()
        else:
            driver.execute_script('window.probe.keyAt = performance.now();'
                                  'document.getElementById("copy-code").click()')
        settle_and_escape(kind, None)
    # A hint on the board played from its link, its least count taken as proved.
    driver.get(root + 'page.css')
    driver.execute_script('localStorage.setItem("tessary.proved", arguments[0])', f'{code} 40')
    driver.get(root + f'index.html#{code}')
    wait_for(driver, 'return document.body.dataset.ready === "true" && !TessaryPage.busy()')
    ActionChains(driver).send_keys('h').perform()
    settle_and_escape('hint', None)
    # The solution (S) of the same board, on a fresh page for a fresh probe (the same address
    # again would keep the document).
    driver.get(root + 'page.css')
    driver.get(root + f'index.html#{code}')
    wait_for(driver, 'return document.body.dataset.ready === "true" && !TessaryPage.busy()')
    ActionChains(driver).send_keys('s').perform()
    settle_and_escape('solution', None)
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--runs', type=int, default=15)
    parser.add_argument('--solver', required=True)
    arguments = parser.parse_args()
    page_test.ARGS = arguments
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

        # The offline copy: kept at the first visit, it serves every later one.
        wait_for(driver, 'return navigator.serviceWorker.getRegistration()'
                         '.then((r) => !!r && !!r.active)', seconds=60)
        driver.get(root + 'index.html')
        wait_for(driver, 'return navigator.serviceWorker.controller !== null')
        driver.execute_cdp_cmd('Network.enable', {})
        online_times, offline_times = [], []
        for run in range(arguments.runs + 1):
            for offline, times in [(False, online_times), (True, offline_times)]:
                driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                    'offline': offline, 'latency': 0, 'downloadThroughput': -1,
                    'uploadThroughput': -1})
                driver.get(root + 'index.html')
                at = wait_for(driver, 'return window.tessaryStartScreenAt')
                if run > 0:
                    times.append(at)
        driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        offline_ratio = statistics.median(offline_times) / statistics.median(online_times)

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

        driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': WORK_PROBE})
        driver.get(root + 'index.html')
        time.sleep(2)
        idle = driver.execute_script('return window.probe.frames')
        idle_gap = max(b - a for a, b in zip(idle[len(idle) // 2:], idle[len(idle) // 2 + 1:]))
        folder = tempfile.mkdtemp(prefix='tessary-bench-boards-')
        work = []
        for index, board in enumerate(crowded_boards()):
            work += measure_work(driver, root, folder, board, index)
    finally:
        driver.quit()
        server.shutdown()

    print(f'site size: {size} bytes ({size / 1048576:.3f} MB; at most 1 MB)')
    print(f'start screen: {statistics.median(page_times):.1f} ms, floor (fetch and instantiate the '
          f'module) {statistics.median(floor_times):.1f} ms: {start_ratio:.2f}x (at most 1.5x)')
    print(f'first painted board on a reload: offline {statistics.median(offline_times):.1f} ms, '
          f'online {statistics.median(online_times):.1f} ms (both from the offline copy): '
          f'{offline_ratio:.2f}x (at most 1.2x)')
    print(f'redraw of a press: {redraw[0] * 1000:.1f} us, floor (putImageData 400 x 400) '
          f'{redraw[1] * 1000:.1f} us: {redraw_ratio:.2f}x (at most 2x)')
    # The floor of the frame gap: the same browser's frames on an idle page, in the same run.
    print(f'frames of an idle page: longest gap {idle_gap:.0f} ms')
    for kind in dict.fromkeys(kind for kind, *_ in work):
        mine = [figures for figures in work if figures[0] == kind]
        gap = max(figures[1] for figures in mine)
        shown = [figures[2] for figures in mine if figures[2] is not None]
        escape = [figures[3] for figures in mine if figures[3] is not None]
        print(f'{kind}: longest frame gap {gap:.0f} ms (at most 50), panel after '
              f'{max(shown) if shown else 0:.0f} ms (at most 250), Escape ends it in '
              f'{max(escape) if escape else 0:.0f} ms (at most 50), over {len(mine)} boards')
        if gap > max(50, idle_gap) or (shown and max(shown) > 250) or (escape and max(escape) > 50):
            failed.append(kind)
    if size > 1048576:
        failed.append('size')
    if start_ratio > 1.5:
        failed.append('start screen')
    if offline_ratio > 1.2:
        failed.append('offline reload')
    if redraw_ratio > 2:
        failed.append('redraw')
    if failed:
        print('over the bound: ' + ', '.join(failed))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
