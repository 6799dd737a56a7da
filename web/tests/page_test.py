#!/usr/bin/python3
"""The built page in a real headless Chromium, served from 127.0.0.1: the game played by clicks
and by keys, its canvas compared with the desktop's surfaces, the record in local storage, links
with stage codes, the bonus stages, and the editor's export, reopening and code."""

import argparse
import base64
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions as expected
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None
EFFECT_ADVANCE = 3
EFFECT_FINALE = 4
START_LINE_ROWS = 20  # the start-up line's band, drawn in whichever font each side has


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(downloads, scale=1):
    options = Options()
    options.binary_location = '/usr/bin/chromium'
    for argument in ['--headless=new', '--window-size=900,700',
                     f'--force-device-scale-factor={scale}',
                     '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage']:
        options.add_argument(argument)
    # Chromium's sandbox cannot start as root; as any other user it stays on.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('prefs', {
        'download.default_directory': downloads,
        'download.prompt_for_download': False,
    })
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                           {'behavior': 'allow', 'downloadPath': downloads})
    return driver


def solver_moves(*arguments):
    """The solver's moves as (from column, from row, to column, to row), board coordinates."""
    text = subprocess.run([ARGS.solver, *arguments], check=True, capture_output=True,
                          text=True).stdout
    return [tuple(int(n) for n in move) for move in
            re.findall(r'\((\d),(\d)\) -> \((\d),(\d)\)', text)]


def encode(path):
    """The stage code of a problem file, as the solver writes it."""
    return subprocess.run([ARGS.solver, '--encode', path], check=True, capture_output=True,
                          text=True).stdout.strip()


def write_problem_file(path, rows):
    with open(path, 'wb') as file:
        file.write(''.join(f'\t\tBmapData( {row},0)="{cells}"\r\n'
                           for row, cells in enumerate(rows)).encode() + b'\r\n')


# Twenty goals over a board packed with pieces around twelve empty squares: the solver works on
# it for a minute and more (the core's tests take the same board for seconds of work).
PACKED_ROWS = ['1111111111', '1111111111', '0547406674', '9544554060', '6569065757',
               '4996450007', '4554546695', '9554579649', '7444669940', '5069640045']
# One goal and no piece: no number of moves clears it.
LONE_GOAL_ROWS = ['1000000000'] + ['0000000000'] * 9
# The replay code of that board with no moves: no tool writes one, as it clears nothing.
LONE_GOAL_REPLAY = 'R1GV____4gWPf6'

# Counts the page's animation frames from the start of every document, for the pause figures.
FRAME_COUNTER = '''
    window.frames_seen = 0;
    const count = () => { window.frames_seen += 1; requestAnimationFrame(count); };
    requestAnimationFrame(count);
'''


def reference_rgba(name):
    """A surface the desktop build wrote (0xffRRGGBB words) as canvas RGBA bytes."""
    with open(os.path.join(ARGS.reference, name + '.bgra'), 'rb') as file:
        words = bytearray(file.read())
    words[0::4], words[2::4] = words[2::4], words[0::4]
    return bytes(words)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(ARGS.site)
        cls.root = f'http://127.0.0.1:{cls.server.server_address[1]}/'

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.downloads = tempfile.mkdtemp(prefix='tessary-web-test-')
        self.driver = start_browser(self.downloads)
        self.addCleanup(shutil.rmtree, self.downloads, True)
        self.addCleanup(self.driver.quit)

    # ---- the page
    def wait(self, condition, seconds=20, message=''):
        try:
            return WebDriverWait(self.driver, seconds, poll_frequency=0.01).until(
                lambda driver: condition())
        except TimeoutException:
            self.fail(message or 'waited in vain')

    def open(self, address):
        self.driver.get(self.root + address)
        self.wait(lambda: self.driver.execute_script(
            'return document.body.dataset.ready === "true" || !!document.querySelector("dialog[open]")'),
            message=f'{address} never became ready')

    def reload(self):
        self.driver.execute_script('window.location.reload()')
        time.sleep(0.2)
        self.wait(lambda: self.driver.execute_script(
            'return document.body.dataset.ready === "true" || !!document.querySelector("dialog[open]")'))

    def box(self):
        """The open box's title and text."""
        self.wait(lambda: self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'),
                  message='no box opened')
        title = self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-title').text
        text = self.driver.execute_script(
            'return document.querySelector("dialog[open] .message-text").textContent')
        return title, text

    def close_box(self):
        self.box()
        box = self.driver.find_element(By.CSS_SELECTOR, 'dialog[open]')
        box.find_element(By.CSS_SELECTOR, '.message-ok').click()
        # Another box may follow at once; this one is gone.
        self.wait(lambda: expected.staleness_of(box)(self.driver))

    def idle(self):
        """Every call into the module has returned."""
        self.wait(lambda: not self.driver.execute_script('return TessaryPage.busy()'))

    def menu(self, item_id):
        self.idle()
        title = {'menu_start': 'Menu_main', 'menu_conti': 'Menu_main', 'menu_end': 'Menu_main',
                 'menu_giveup': 'menu_sub', 'menu_editer': 'menu_sub'}[item_id]
        self.driver.find_element(By.ID, title).click()
        self.driver.find_element(By.ID, item_id).click()
        self.idle()

    def press(self, canvas_id, x, y, button='left'):
        canvas = self.driver.find_element(By.ID, canvas_id)
        size = canvas.size
        actions = ActionChains(self.driver).move_to_element_with_offset(
            canvas, x - size['width'] // 2, y - size['height'] // 2)
        (actions.context_click() if button == 'right' else actions.click()).perform()
        self.idle()

    def play(self, moves):
        for move in moves:
            self.press('board', move[0] * 40 + 20, move[1] * 40 + 20)
            self.press('board', move[2] * 40 + 20, move[3] * 40 + 20)

    def pixels(self, canvas_id):
        encoded = self.driver.execute_script('''
            const canvas = document.getElementById(arguments[0]);
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            let text = '';
            for (let i = 0; i < data.length; i += 0x8000)
              text += String.fromCharCode(...data.subarray(i, i + 0x8000));
            return btoa(text);''', canvas_id)
        return base64.b64decode(encoded)

    def assert_same_pixels(self, actual, expected, what, skip_rows=0):
        row = 400 * 4
        self.assertEqual(len(actual), len(expected), what)
        if actual[skip_rows * row:] != expected[skip_rows * row:]:
            first = next(i for i in range(skip_rows * row, len(actual)) if actual[i] != expected[i])
            pixel = first // 4
            self.fail(f'{what}: the first differing pixel is ({pixel % 400}, {pixel // 400}): '
                      f'{tuple(actual[pixel * 4:pixel * 4 + 3])} in the page, '
                      f'{tuple(expected[pixel * 4:pixel * 4 + 3])} on the desktop')

    def effect_state(self):
        return self.driver.execute_script('return TessaryPage.module()._game_effect_state()')

    def keys(self, *keys, settle=True):
        """Keys to whatever has the keyboard; with `settle`, once their calls have returned
        (which a key that opens a box never does)."""
        ActionChains(self.driver).send_keys(*keys).perform()
        if settle:
            self.idle()

    def chord(self, modifiers, key, settle=True):
        """A key with modifiers held, to whatever has the keyboard."""
        actions = ActionChains(self.driver)
        for modifier in modifiers:
            actions.key_down(modifier)
        actions.send_keys(key)
        for modifier in reversed(modifiers):
            actions.key_up(modifier)
        actions.perform()
        if settle:
            self.idle()

    def busy_panel_shown(self):
        return self.driver.execute_script(
            'const box = document.getElementById("busy-box"); return !!box && !box.hidden')

    def copied(self):
        """The code and the link of the open copy box; the box is closed."""
        title, text = self.box()
        self.assertEqual(title, 'コードをコピー', text)
        link = re.search(r'リンク: (\S+)', text).group(1)
        code = link.split('#', 1)[1]
        self.assertIn(code, text)
        self.close_box()
        return code, link

    def caption(self):
        """The caption exactly: document.title would collapse its double space."""
        return self.driver.execute_script('return document.querySelector("title").textContent')

    def help_text(self):
        return self.driver.execute_script('return document.getElementById("HelpTxt").textContent')

    def stored_record(self):
        return self.driver.execute_script('return localStorage.getItem("tessary.yen")')

    def give_up_to_finale(self):
        self.menu('menu_giveup')
        self.wait(lambda: self.driver.execute_script(
            'return !document.getElementById("menu_start").disabled'), seconds=30,
            message='the finale never came')

    def test_the_whole_site_is_at_most_a_megabyte(self):
        size = sum(os.path.getsize(os.path.join(folder, name))
                   for folder, _, names in os.walk(ARGS.site) for name in names)
        self.assertLessEqual(size, 1024 * 1024)

    def test_a_denser_screen_shows_each_board_pixel_as_a_whole_block(self):
        self.driver.quit()
        self.driver = start_browser(self.downloads, scale=2)
        self.addCleanup(self.driver.quit)
        self.open('index.html')
        self.close_box()
        self.menu('menu_start')
        first = solver_moves('--stage', '1')[0]
        self.press('board', first[0] * 40 + 20, first[1] * 40 + 20)
        canvas = self.driver.find_element(By.ID, 'board')
        self.assertEqual((canvas.size['width'], canvas.size['height']), (400, 400))
        dense = self.pixels('board')
        self.assertEqual(len(dense), 800 * 800 * 4)
        # Every 2 x 2 block is one pixel of the desktop's surface: no smoothing, no seams.
        row = 800 * 4
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            corner = bytearray()
            for y in range(400):
                line = dense[(2 * y + dy) * row:(2 * y + dy + 1) * row]
                for x in range(400):
                    corner += line[(2 * x + dx) * 4:(2 * x + dx) * 4 + 4]
            self.assert_same_pixels(bytes(corner), reference_rgba('stage1-chosen'),
                                    f'the chosen piece at twice the density, corner {dx}, {dy}')

    # ---- the game
    def test_stage_one_by_clicks_matches_the_desktop_and_the_record_survives_a_reload(self):
        self.open('index.html')
        self.assertEqual(self.box(), ('Tessary　βバージョン',
                                      'このソフトはβ版です。\nこのパズルのステージを募集しています。\n'
                                      '詳しくはReadMeをお読みください。'))
        self.close_box()
        self.idle()
        self.assertEqual(self.caption(), 'Tessary')
        start = self.pixels('board')
        self.assert_same_pixels(start, reference_rgba('start'), 'start screen',
                                skip_rows=START_LINE_ROWS)
        band = start[:START_LINE_ROWS * 400 * 4]
        self.assertTrue(any(value < 128 for value in band[0::4]), 'no start-up line drawn')

        self.menu('menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
        moves = solver_moves('--stage', '1')
        first = moves[0]
        self.press('board', first[0] * 40 + 20, first[1] * 40 + 20)
        self.assert_same_pixels(self.pixels('board'), reference_rgba('stage1-chosen'),
                                'stage 1 with a chosen piece')
        self.press('board', first[2] * 40 + 20, first[3] * 40 + 20)
        self.play(moves[1:])
        self.wait(lambda: self.driver.execute_script(
            'return TessaryPage.module()._game_effect_state()') == EFFECT_ADVANCE,
            message='the wipe never ended')
        self.assert_same_pixels(self.pixels('board'), reference_rgba('wipe-last'),
                                "the wipe's last frame")
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -',
                  message=f'the caption stayed {self.caption()!r}')

        # A new best score is kept the moment it is reached, in the record file's bytes.
        self.give_up_to_finale()
        self.assertIn('You get Hiscore !\n 2 Pts.', self.help_text())
        self.assertRegex(self.stored_record(), r'^ [1-9][0-9]* \r\n 2 \r\n$')

        # Read back after a reload: no notice, and 2 points are no new best.
        self.reload()
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'))
        self.menu('menu_start')
        self.play(moves)
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -')
        self.give_up_to_finale()
        self.assertNotIn('Hiscore', self.help_text())

        # エンド keeps the record as a close does and shows the start screen again.
        self.menu('menu_end')
        self.assertEqual(self.caption(), 'Tessary')
        self.assertTrue(self.driver.find_element(By.ID, 'menu_giveup').get_attribute('disabled'))
        self.assertRegex(self.stored_record(), r'^ [1-9][0-9]* \r\n 2 \r\n$')

    def test_a_damaged_record_entry_is_read_as_zero(self):
        # Set from another page of the site: leaving the game writes the record, as a close does.
        self.driver.get(self.root + 'page.css')
        self.driver.execute_script('localStorage.setItem("tessary.yen", "\\u00ff\\u0000 no \\r\\n\\u3042")')
        self.open('index.html')
        # The flag read as 0 brings the first-start notice; the best score read as 0 makes 2
        # points a new best.
        self.assertEqual(self.box()[0], 'Tessary　βバージョン')
        self.close_box()
        self.menu('menu_start')
        self.play(solver_moves('--stage', '1'))
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -')
        self.give_up_to_finale()
        self.assertIn('You get Hiscore !\n 2 Pts.', self.help_text())

    def test_one_tab_keeps_the_record_and_a_custom_run_plays_beside_it(self):
        self.open('index.html')
        self.close_box()
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        self.open('index.html')
        # The first tab has not written a record yet, so this one shows the first-start notice
        # too while the lock's answer is on its way; F5 meanwhile plays nothing.
        self.close_box()
        ActionChains(self.driver).send_keys(Keys.F5).perform()
        self.assertEqual(self.box(), ('Tessary', 'Tessary はほかのタブかウィンドウで動いています。\n'
                                      '記録を守るため、ここでは始めません。\nそちらで遊んでください。'))
        self.close_box()
        self.assertEqual(self.caption(), 'Tessary')
        self.driver.execute_script('window.dispatchEvent(new PageTransitionEvent("pagehide"))')
        self.assertIsNone(self.stored_record())
        for item in ['menu_start', 'menu_conti', 'menu_end', 'menu_giveup', 'menu_editer']:
            self.assertTrue(self.driver.find_element(By.ID, item).get_attribute('disabled'), item)
        # A custom run keeps no record and takes no lock.
        self.driver.get(self.root + 'index.html#bonus')
        self.wait(lambda: self.caption() == 'Tessary  - stage 1 / 0 point - bonus-01' or
                  self.caption() == 'Tessary')
        self.menu('menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point - bonus-01')
        self.driver.close()
        self.driver.switch_to.window(first)
        self.menu('menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')

    def test_keyboard_alone_plays_stage_one(self):
        self.open('index.html')
        # The notice's OK has the focus; Enter closes it, and the board has the keys again.
        self.box()
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait(lambda: not self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'))
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'board')
        ActionChains(self.driver).send_keys(Keys.F5).perform()
        self.idle()
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
        # The first key shows the cursor at the centre square.
        at = [5, 5]
        ActionChains(self.driver).send_keys(Keys.ARROW_UP).perform()
        self.idle()
        self.assertFalse(self.driver.find_element(By.ID, 'board-cursor').get_attribute('hidden'))

        def go(column, row):
            keys = []
            keys += [Keys.ARROW_RIGHT if column > at[0] else Keys.ARROW_LEFT] * abs(column - at[0])
            keys += [Keys.ARROW_DOWN if row > at[1] else Keys.ARROW_UP] * abs(row - at[1])
            for key in keys:
                ActionChains(self.driver).send_keys(key).perform()
                self.idle()
            at[:] = [column, row]
            ActionChains(self.driver).send_keys(Keys.SPACE).perform()
            self.idle()

        for move in solver_moves('--stage', '1'):
            go(move[0], move[1])
            go(move[2], move[3])
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -',
                  message=f'the caption stayed {self.caption()!r}')
        value = self.driver.find_element(By.ID, 'board-value').get_attribute('textContent')
        self.assertNotEqual(value, '')

    def test_bonus_stages_play_as_a_run(self):
        # A custom run has no first-start notice.
        self.open('index.html#bonus')
        self.menu('menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point - bonus-01')
        bonus = os.path.join(os.path.dirname(ARGS.painted), '..', '..', 'assets', 'bonus', 'bonus-01')
        self.play(solver_moves(bonus))
        self.wait(lambda: self.caption().startswith('Tessary  - stage 2 /'))

    def test_the_days_stages_play_as_a_run(self):
        # The browser's own day in UTC, as the programs take it; a run across midnight tries again.
        for _ in range(2):
            today = self.driver.execute_script('return new Date().toISOString().slice(0, 10)')
            self.open('index.html#daily')
            if today == self.driver.execute_script('return new Date().toISOString().slice(0, 10)'):
                break
        code = subprocess.run([ARGS.solver, '--daily', today], check=True, capture_output=True,
                              text=True).stdout.split()[0]
        self.menu('menu_start')
        self.assertEqual(self.caption(), f'Tessary  - stage 1 / 0 point - daily-{today}')
        self.play(solver_moves(code))
        self.wait(lambda: self.caption().startswith('Tessary  - stage 2 /'))
        self.assertIn(f'daily-{today} ', self.driver.execute_script(
            'return localStorage.getItem("bonus-cleared")'))
        # The list: today's stage and the 29 days before it, under the heading of the days.
        self.chord((Keys.CONTROL,), 'l', settle=False)
        self.box()
        lines = self.driver.execute_script(
            'return [...document.querySelectorAll(".stage-line")].map((line) => line.textContent)')
        self.assertEqual(len(lines), 30)
        self.assertRegex(lines[0], rf'^1\. daily-{today}\n最少 \d+ 手\nクリア済み ✓$')
        self.assertRegex(lines[1], r'^2\. daily-\d{4}-\d\d-\d\d\n最少 \d+ 手')
        self.assertLess(lines[1].split()[1], f'daily-{today}')
        self.assertEqual(self.driver.execute_script(
            'return [...document.querySelectorAll("#stage-list > *")].map((line) => line.className)'),
            ['stage-heading'] + ['stage-line'] * 30)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, '.stage-heading').text,
                         '日替わりステージ')

    def test_every_effects_last_frame_and_both_finales_match_the_desktop(self):
        # The failure: the mosaic's last frame stays through the pause, then the finale.
        self.open('index.html')
        self.close_box()
        self.menu('menu_start')
        self.menu('menu_giveup')
        self.wait(lambda: self.effect_state() == EFFECT_FINALE, message='the mosaic never ended')
        self.assert_same_pixels(self.pixels('board'), reference_rgba('mosaic-last'),
                                "the failure mosaic's last frame")
        self.wait(lambda: not self.driver.find_element(By.ID, 'menu_start').get_attribute('disabled'),
                  seconds=30, message='the finale never came')
        self.assert_same_pixels(self.pixels('board'), reference_rgba('finale-failure'),
                                'the finale after a failure')

        # The end of a run: its last stage cleared, the score box, then the finale.
        bonus = os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-01')
        self.driver.get(f'{self.root}index.html#{encode(bonus)}')
        self.wait(lambda: self.caption().startswith('Tessary  - stage 1 / 0 point -'))
        self.play(solver_moves(bonus))
        self.assertEqual(self.box()[0], 'あなたのスコアは 2 でした。')
        self.close_box()
        self.wait(lambda: not self.driver.find_element(By.ID, 'menu_start').get_attribute('disabled'),
                  seconds=30, message='the finale never came')
        self.assert_same_pixels(self.pixels('board'), reference_rgba('finale-end'),
                                'the finale after the last stage')

    def test_end_keeps_the_record_and_a_stored_record_too_large_is_no_record(self):
        # Nothing played: only エンド's close writes the record, which ends the first-start notice.
        self.open('index.html')
        self.close_box()
        self.assertIsNone(self.stored_record())
        self.menu('menu_end')
        self.assertRegex(self.stored_record(), r'^ [1-9][0-9]* \r\n 0 \r\n$')

        # Larger than any record file: read as none, so the notice comes. Set from another page of
        # the site: leaving the game writes the record.
        self.driver.get(self.root + 'page.css')
        self.driver.execute_script(
            'localStorage.setItem("tessary.yen", " 1 \\r\\n 50 \\r\\n" + " ".repeat(5000))')
        self.open('index.html')
        self.assertEqual(self.box()[0], 'Tessary　βバージョン')

    def test_malformed_fragments_are_refused_and_the_page_starts_as_usual(self):
        for fragment in ['%', 'T1%E0%A4%A', '%%%bonus']:
            with self.subTest(fragment=fragment):
                self.driver.get(f'{self.root}index.html#{fragment}')
                title, text = self.box()
                self.assertEqual(title, 'Tessary')
                self.assertTrue(text.startswith('リンクのステージを遊べません。\n'), text)
                self.assertTrue(text.endswith('\nふつうのステージで始めます。'), text)
                self.close_box()
                # The first start's notice, the first time only.
                self.wait(lambda: self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]') or
                          not self.driver.execute_script('return TessaryPage.busy()'))
                if self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'):
                    self.assertEqual(self.box()[0], 'Tessary　βバージョン')
                    self.close_box()
                self.menu('menu_start')
                self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
                # The fallback is the built-in run, and it holds the lock as every one does.
                self.assertTrue(self.driver.execute_async_script(
                    'const done = arguments[0];'
                    'navigator.locks.query().then((state) => done(state.held.some('
                    '(lock) => lock.name === "tessary")));'))

    def test_the_keyboard_goes_back_to_the_board_after_a_menu_is_used_by_mouse(self):
        self.open('index.html')
        self.close_box()
        self.menu('menu_start')
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'board')
        self.keys(Keys.ARROW_UP)
        self.assertFalse(self.driver.find_element(By.ID, 'board-cursor').get_attribute('hidden'))
        # A menu opened and closed again by its title, without choosing.
        self.driver.find_element(By.ID, 'menu_sub').click()
        self.driver.find_element(By.ID, 'menu_sub').click()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'board')

    def test_a_crowded_link_is_proved_aside_and_escape_starts_the_page_as_usual(self):
        packed = os.path.join(self.downloads, 'packed')
        write_problem_file(packed, PACKED_ROWS)
        self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                    {'source': FRAME_COUNTER})
        self.driver.get(f'{self.root}index.html#{encode(packed)}')
        self.wait(self.busy_panel_shown, message='no panel while the link is proved')
        self.assertEqual(self.driver.find_element(By.ID, 'busy-box').text.split('\n'),
                         ['確かめています…', 'リンクのステージ', 'やめる (Esc)'])
        # The page paints on while the solver works.
        frames = self.driver.execute_script('return window.frames_seen')
        self.wait(lambda: self.driver.execute_script('return window.frames_seen') > frames + 5,
                  message='no frame while the link was proved')
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        # Cancelled: nothing of the link is played, the built-in run starts.
        self.assertEqual(self.box()[0], 'Tessary　βバージョン')
        self.close_box()
        self.assertEqual(self.caption(), 'Tessary')

    def test_a_stage_that_cannot_be_played_gets_no_code_and_its_link_names_no_file(self):
        self.open('editor.html')
        self.idle()
        # An empty board, and one with a goal no piece can reach.
        self.driver.find_element(By.ID, 'copy-code').click()
        title, text = self.box()
        self.assertEqual(title, 'コードをコピー')
        self.assertTrue(text.startswith('この盤面はコードにできません。\n'), text)
        self.close_box()
        self.press('Tpic', 20, 60)
        self.press('editor-board', 20, 20)
        self.driver.find_element(By.ID, 'copy-code').click()
        title, text = self.box()
        self.assertTrue(text.startswith('この盤面はコードにできません。\n'), text)
        self.close_box()

        lone = os.path.join(self.downloads, 'lone')
        write_problem_file(lone, LONE_GOAL_ROWS)
        self.driver.get(f'{self.root}index.html#{encode(lone)}')
        title, text = self.box()
        self.assertTrue(text.startswith('リンクのステージを遊べません。\n'), text)
        self.assertNotIn('/', text.split('\n')[1])
        self.close_box()

    def test_the_editor_refuses_names_the_browser_would_not_save_as_written(self):
        self.open('editor.html')
        self.idle()
        for name in ['.', '..', 'a:b', 'x\\y', 'ab\u202ecd', '../up', ' lead', 'end.']:
            with self.subTest(name=name):
                self.driver.execute_script(
                    'const box = document.getElementById("Filetxt"); box.value = arguments[0];'
                    'box.dispatchEvent(new Event("input"));', name)
                self.idle()
                self.driver.find_element(By.ID, 'cmdOut').click()
                title, text = self.box()
                self.assertEqual(title, '問題ファイルを作成できません')
                self.assertIn('ファイル名に使えない文字が含まれています。', text)
                self.close_box()
                self.assertEqual(self.caption(), 'Gridwright')
        self.assertEqual(os.listdir(self.downloads), [])

    def shared_steps(self, name):
        """The steps of a script the controller's tests share: (line, step, what it leaves)."""
        script = os.path.join(ARGS.source, 'controllers', 'game', 'tests', name)
        with open(script, encoding='utf-8') as lines:
            for number, line in enumerate(lines, 1):
                if not line.strip() or line.startswith('#'):
                    continue
                step, leaves = line.split(None, 1)
                yield number, step, ' '.join(leaves.split())

    def test_the_practice_keys_step_by_step_as_the_controllers_tests_play_them(self):
        """controllers/game/tests/practice_keys.txt: the same steps, by the page's keys."""
        code = subprocess.run([ARGS.solver, '--encode', '1'], check=True, capture_output=True,
                              text=True).stdout.strip()
        moves = solver_moves('--stage', '1')
        self.open(f'index.html#{code}')
        self.wait(lambda: self.caption().startswith('Tessary  - stage 1 / 0 point -'),
                  message=f'the link did not start its stage: {self.caption()!r}')
        self.menu('menu_start')
        keys = {'Ctrl+Z': ((Keys.CONTROL,), 'z'), 'Ctrl+Y': ((Keys.CONTROL,), 'y'),
                'Ctrl+Shift+Z': ((Keys.CONTROL, Keys.SHIFT), 'z'), 'Ctrl+R': ((Keys.CONTROL,), 'r')}
        seen = {'start': self.pixels('board')}
        played = 0
        for number, step, leaves in self.shared_steps('practice_keys.txt'):
            with self.subTest(line=number, step=step):
                if step == 'move':
                    self.play(moves[played:played + 1])
                else:
                    self.chord(*keys[step])
                self.idle()
                played = int(self.driver.find_element(By.ID, 'TeLab').text)
                now = self.pixels('board')
                if leaves not in seen:
                    self.assertEqual(step, 'move', f'{leaves} is first reached by a key')
                    self.assertEqual(leaves, f'after {played}')
                    seen[leaves] = now
                else:
                    self.assertTrue(now == seen[leaves], f'not {leaves}')

    def test_practice_keys_of_a_custom_run(self):
        self.open('index.html#bonus')
        self.assertFalse(self.driver.find_element(By.ID, 'practice-keys').get_attribute('hidden'))
        self.menu('menu_start')
        bonus = os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-01')
        moves = solver_moves(bonus)
        laid_out = self.pixels('board')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point - bonus-01')

        # H: the solver's first move, its piece chosen and the cursor on its target; Enter plays it.
        self.keys('h')
        self.wait(lambda: not self.driver.find_elements(By.ID, 'busy-box'))
        self.idle()
        self.assertFalse(self.driver.find_element(By.ID, 'board-cursor').get_attribute('hidden'))
        self.assertFalse(self.pixels('board') == laid_out, 'the board did not change')
        hint = self.help_text()
        self.keys(Keys.ENTER)
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '1', hint)

        # The cleared mark is kept under the desktop's name, and the stage list shows it.
        self.chord((Keys.CONTROL,), 'r')
        self.play(moves)
        self.wait(lambda: self.caption().startswith('Tessary  - stage 2 /'),
                  message=f'{self.caption()!r} {self.help_text()!r} {self.driver.find_element(By.ID, "TeLab").text}')
        self.assertIn('bonus-01 ', self.driver.execute_script('return localStorage.getItem("bonus-cleared")'))
        self.chord((Keys.CONTROL,), 'l', settle=False)
        self.box()
        title = self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-title').text
        self.assertEqual(title, 'ステージ一覧')
        lines = self.driver.execute_script(
            'return [...document.querySelectorAll(".stage-line")].map((line) => line.textContent)')
        self.assertEqual(len(lines), 40)
        self.assertRegex(lines[0], r'^1\. bonus-01\n最少 \d+ 手\nクリア済み ✓$')
        # Each chapter under its heading, above its first stage.
        self.assertEqual(self.driver.execute_script(
            'return [...document.querySelectorAll("#stage-list > *")].map((line) =>'
            '  line.className === "stage-heading" ? line.textContent : line.dataset.stage)'),
            [item for chapter in range(4) for item in
             [f'第{chapter + 1}章'] + [str(chapter * 10 + n) for n in range(1, 11)]])
        self.assertRegex(lines[2], r'^3\. bonus-03\n最少 \d+ 手$')
        pictures = self.driver.execute_script(
            'return [...document.querySelectorAll(".stage-line canvas")].map((c) => [c.width, c.height])')
        self.assertEqual(pictures[0], [80, 80])
        self.driver.find_elements(By.CSS_SELECTOR, '.stage-line')[2].click()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .stage-play').click()
        self.idle()
        self.assertEqual(self.caption(), 'Tessary  - stage 3 / 0 point - bonus-03')

        # Ctrl+V: the stage of a pasted link joins the run next and is played at once.
        code = encode(bonus)
        self.driver.execute_script(
            'const data = new DataTransfer(); data.setData("text/plain", arguments[0]);'
            'document.getElementById("board").dispatchEvent(new ClipboardEvent('
            '"paste", {clipboardData: data, bubbles: true}));', f'{self.root}index.html#{code}')
        self.idle()
        self.assertEqual(self.caption(), f'Tessary  - stage 4 / 0 point - {code[:10]}…')

    def test_the_practice_buttons_do_what_their_keys_do(self):
        self.open('index.html#bonus')
        self.menu('menu_start')
        laid_out = self.pixels('board')

        def tap(label):
            button = self.driver.find_element(
                By.XPATH, f'//div[@id="practice-bar"]/button[normalize-space()="{label}"]')
            self.assertTrue(button.is_displayed(), label)
            button.click()
            self.idle()

        def shown():
            return [b.text for b in self.driver.find_elements(By.CSS_SELECTOR, '#practice-bar button')
                    if b.is_displayed()]

        self.assertEqual(shown(), ['一手戻す', '戻した手をもう一度', '最初から', 'ヒント',
                                   '解き方を見る', '手順をコピー', 'ステージ一覧', 'コードを貼り付け'])
        moves = solver_moves(os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-01'))
        self.play(moves[:2])
        played = self.pixels('board')
        tap('一手戻す')
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '1')
        tap('戻した手をもう一度')
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '2')
        self.assertTrue(self.pixels('board') == played)
        tap('最初から')
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '0')
        self.assertTrue(self.pixels('board') == laid_out)
        # The hint leaves the keyboard with the board: Enter plays the move it chose.
        tap('ヒント')
        self.wait(lambda: not self.driver.find_elements(By.ID, 'busy-box'))
        self.idle()
        self.keys(Keys.ENTER)
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '1')
        # The solution: the watch's own buttons take the others' place while it is shown.
        tap('解き方を見る')
        self.wait(lambda: self.driver.execute_script('return document.body.dataset.watching') == 'true')
        self.idle()
        self.assertEqual(shown(), ['◀ 戻る', '進む ▶', '自動', '終わり'])
        start = self.help_text()
        tap('進む ▶')
        self.assertNotEqual(self.help_text(), start)
        tap('◀ 戻る')
        self.assertEqual(self.help_text(), start)
        tap('終わり')
        self.assertEqual(self.driver.execute_script('return document.body.dataset.watching'), 'false')
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '1')
        self.assertEqual(shown()[0], '一手戻す')
        self.driver.find_element(
            By.XPATH, '//div[@id="practice-bar"]/button[normalize-space()="ステージ一覧"]').click()
        self.box()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-title').text,
                         'ステージ一覧')
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-no').click()
        self.idle()
        # The paste: the browser refuses the clipboard to the page, and a box takes the link.
        self.driver.execute_cdp_cmd('Browser.setPermission', {
            'permission': {'name': 'clipboard-read'}, 'setting': 'denied',
            'origin': self.root.rstrip('/')})
        code = encode(os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-03'))
        self.driver.find_element(
            By.XPATH, '//div[@id="practice-bar"]/button[normalize-space()="コードを貼り付け"]').click()
        self.assertEqual(self.box(), ('コードを貼り付け', 'コードかリンクを貼り付けてください。'))
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-field').send_keys(
            f'{self.root}index.html#{code}')
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-ok').click()
        self.idle()
        self.assertEqual(self.caption(), f'Tessary  - stage 2 / 0 point - {code[:10]}…')

    def test_the_built_in_run_has_no_practice_keys(self):
        self.open('index.html')
        self.close_box()
        self.assertTrue(self.driver.find_element(By.ID, 'practice-keys').get_attribute('hidden'))
        self.assertFalse(self.driver.find_element(By.ID, 'practice-bar').is_displayed())
        self.menu('menu_start')
        first = solver_moves('--stage', '1')[0]
        self.play([first])
        moved = self.pixels('board')
        help_before = self.help_text()
        self.record_clipboard()
        self.chord((Keys.CONTROL,), 'z')
        self.keys('h')
        self.chord((Keys.CONTROL,), 'l')
        # Nor the solution view's keys, nor the copy of a replay.
        self.keys('s', 'n', 'p', Keys.ESCAPE)
        self.chord((Keys.CONTROL, Keys.SHIFT), 'c')
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'))
        self.assertTrue(self.pixels('board') == moved, 'the board differs from moved')
        self.assertEqual(self.help_text(), help_before)
        self.assertFalse(self.watching())
        self.assertEqual(self.copied_texts(), [])

    # ---- the solution view, replay codes and the stage's own texts
    WATCH_KEYS = {'S': 's', 'Right': Keys.ARROW_RIGHT, 'N': 'n', 'Left': Keys.ARROW_LEFT,
                  'P': 'p', 'Space': Keys.SPACE, 'Escape': Keys.ESCAPE}
    STEP_KEYS = '\n→ ← で一手ずつ、Space で自動、Esc で終わります。'

    def watching(self):
        return self.driver.execute_script('return document.body.dataset.watching === "true"')

    def record_clipboard(self, refuse=False):
        """What the page writes to the clipboard from now on, in window.copiedTexts; refused
        as a browser refuses a page it does not trust."""
        self.driver.execute_script(
            'window.copiedTexts = [];'
            'navigator.clipboard.writeText = (text) => {'
            '  window.copiedTexts.push(text);'
            '  return arguments[0] ? Promise.reject(new Error("refused")) : Promise.resolve();'
            '};', refuse)

    def copied_texts(self):
        return self.driver.execute_script('return window.copiedTexts')

    def replay_code(self, *arguments):
        return re.search(r'R1\S+', subprocess.run(
            [ARGS.solver, '--replay', *arguments], check=True, capture_output=True,
            text=True).stdout).group(0)

    def test_the_watch_keys_step_by_step_as_the_controllers_tests_play_them(self):
        """controllers/game/tests/watch_keys.txt: the same steps, by the page's keys and timer."""
        code = encode('1')
        moves = solver_moves('--stage', '1')
        self.open(f'index.html#{code}')
        self.wait(lambda: self.caption().startswith('Tessary  - stage 1 / 0 point -'),
                  message=f'the link did not start its stage: {self.caption()!r}')
        stage_start = self.help_text()
        keys = {'Ctrl+Z': ((Keys.CONTROL,), 'z'), 'Ctrl+R': ((Keys.CONTROL,), 'r')}
        # The position after the first N of the solver's moves, played or shown.
        seen = {0: self.pixels('board')}
        for number, step, leaves in self.shared_steps('watch_keys.txt'):
            with self.subTest(line=number, step=step):
                if step == 'move':
                    played = int(self.driver.find_element(By.ID, 'TeLab').text)
                    self.play(moves[played:played + 1])
                elif step == 'tick':
                    # The page's own timer plays the next move.
                    shown = leaves.split()[1]
                    self.wait(lambda: self.help_text().startswith(f'{shown} / '),
                              message=f'no tick to {shown}: {self.help_text()!r}')
                elif step in keys:
                    self.chord(*keys[step])
                else:
                    self.keys(self.WATCH_KEYS[step])
                self.idle()
                if leaves == 'plays on':
                    self.assertTrue(self.watching())
                    continue
                what, count = leaves.split()
                count = int(count)
                self.assertEqual(self.watching(), what == 'shown')
                if what == 'shown':
                    # The HELP box in the desktop's words: the move shown, of how many.
                    text = self.help_text()
                    if count == 0:
                        self.assertEqual(text, f'0 / {len(moves)} 手目: はじめの配置です。' +
                                         self.STEP_KEYS)
                    else:
                        move = moves[count - 1]
                        self.assertRegex(text, f'^{count} / {len(moves)} 手目: \\S+ '
                                         f'\\({move[0]},{move[1]}\\) → \\({move[2]},{move[3]}\\)')
                        self.assertTrue(text.endswith(self.STEP_KEYS), text)
                        self.assertEqual('\nクリアです。' in text, count == len(moves), text)
                elif step == 'Escape':
                    self.assertEqual(self.help_text(), stage_start)
                now = self.pixels('board')
                if count not in seen:
                    seen[count] = now
                else:
                    self.assertTrue(now == seen[count], f'not after {count}')

    def test_the_solution_is_found_aside_and_a_watched_bonus_stage_is_no_clear_of_the_player(self):
        # A crowded board, its least count taken as proved: S works aside, Escape cancels.
        packed = os.path.join(self.downloads, 'packed')
        write_problem_file(packed, PACKED_ROWS)
        code = encode(packed)
        self.driver.get(f'{self.root}page.css')
        self.driver.execute_script('localStorage.setItem("tessary.proved", arguments[0])',
                                   f'{code} 40')
        self.open(f'index.html#{code}')
        self.idle()
        laid_out = self.pixels('board')
        stage_start = self.help_text()
        self.keys('s', settle=False)
        self.wait(self.busy_panel_shown, message='no panel while the solution is looked for')
        self.assertEqual(self.driver.find_element(By.ID, 'busy-box').text.split('\n'),
                         ['確かめています…', '解き方を探しています…', 'やめる (Esc)'])
        self.keys(Keys.ESCAPE)
        self.assertFalse(self.driver.find_elements(By.ID, 'busy-box'))
        self.assertFalse(self.watching())
        self.assertEqual(self.help_text(), stage_start)
        self.assertTrue(self.pixels('board') == laid_out, 'the board changed')

        # Watched, a bonus stage cleared by the player afterwards earns nothing and no mark.
        self.open('index.html#bonus')
        self.menu('menu_start')
        self.keys('s')
        self.assertTrue(self.watching())
        self.keys(Keys.ARROW_RIGHT)
        self.assertTrue(self.help_text().startswith('1 / '), self.help_text())
        self.keys(Keys.ESCAPE)
        self.assertFalse(self.watching())
        self.play(solver_moves(os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-01')))
        self.wait(lambda: self.caption().startswith('Tessary  - stage 2 / 0 point'),
                  message=f'{self.caption()!r}')
        self.assertNotIn('bonus-01 ', self.driver.execute_script(
            'return localStorage.getItem("bonus-cleared") || ""'))

    def test_a_clear_is_copied_as_a_replay_link_that_plays_it_and_a_damaged_one_is_refused(self):
        bonus = os.path.join(ARGS.source, 'assets', 'bonus', 'bonus-01')
        self.open('index.html#bonus')
        self.menu('menu_start')
        self.record_clipboard()
        self.chord((Keys.CONTROL, Keys.SHIFT), 'c')
        self.assertEqual(self.help_text(), 'コピーできる手順はまだありません。'
                         'ステージをクリアすると、その手順をコピーできます。')
        self.assertEqual(self.copied_texts(), [])
        moves = solver_moves(bonus)
        self.play(moves)
        self.wait(lambda: self.caption().startswith('Tessary  - stage 2 /'),
                  message=f'{self.caption()!r}')
        self.chord((Keys.CONTROL, Keys.SHIFT), 'c')
        self.assertEqual(self.help_text(), f'クリアした手順 ({len(moves)} 手) のコードをコピーしました。')
        # The two lines of the page's 「コードをコピー」: the code, then its link; the solver's
        # shortest solution has this one code.
        code = self.replay_code(bonus)
        link = f'{self.root}index.html#{code}'
        self.assertEqual(self.copied_texts(), [f'{code}\n{link}'])
        # Where the browser refuses the clipboard, a box gives both to copy by hand.
        self.record_clipboard(refuse=True)
        self.chord((Keys.CONTROL, Keys.SHIFT), 'c', settle=False)
        self.assertEqual(self.box(), ('手順をコピー', 'コピーできませんでした。次のコードとリンクを'
                                      f'書き写してください。\nコード: {code}\nリンク: {link}'))
        self.close_box()
        self.idle()
        self.assertEqual(self.help_text(), '手順のコードをコピーできませんでした。'
                         '表示したコードとリンクを書き写してください。')
        self.record_clipboard()
        self.chord((Keys.CONTROL, Keys.SHIFT), 'c')
        self.assertEqual(self.help_text(), f'クリアした手順 ({len(moves)} 手) のコードをコピーしました。')
        self.assertEqual(self.copied_texts(), [f'{code}\n{link}'])

        # The link: the stage starts with its moves played on by themselves, to the clear.
        self.driver.get(link)
        self.wait(lambda: self.driver.execute_script('return document.body.dataset.ready === "true"'))
        self.assertTrue(self.watching())
        self.assertFalse(self.driver.find_element(By.ID, 'practice-keys').get_attribute('hidden'))
        self.wait(lambda: self.help_text().startswith(f'{len(moves)} / {len(moves)} 手目: '),
                  seconds=30, message=f'the replay did not play on: {self.help_text()!r}')
        self.assertIn('\nクリアです。', self.help_text())
        # Escape: the stage at its start, for the viewer to play.
        self.keys(Keys.ESCAPE)
        self.assertFalse(self.watching())
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '0')
        self.assertEqual(self.help_text(), f'問題ファイル「リンクのステージ」のステージです。'
                         f'{len(moves)} 手でクリアできます。\n'
                         'H でヒント、S で解き方、Ctrl+Z で一手戻ります。')
        self.play(moves[:1])
        self.assertEqual(self.driver.find_element(By.ID, 'TeLab').text, '1')

        # A damaged replay is refused in the desktop's words, as a damaged stage code is.
        damaged = code[:6] + ('A' if code[6] != 'A' else 'B') + code[7:]
        refusal = subprocess.run([ARGS.solver, damaged], capture_output=True, text=True)
        self.assertEqual(refusal.returncode, 2)
        why = refusal.stderr.strip().split(': ', 2)[-1]
        self.driver.get(f'{self.root}index.html#{damaged}')
        self.assertEqual(self.box(), ('Tessary', f'リンクのステージを遊べません。\n{why}\n'
                                      'ふつうのステージで始めます。'))
        # A replay of a stage that cannot be cleared, in the words of that stage's own link.
        lone = os.path.join(self.downloads, 'lone')
        write_problem_file(lone, LONE_GOAL_ROWS)
        self.assertIn('このステージは解けません', subprocess.run(
            [ARGS.solver, LONE_GOAL_REPLAY], capture_output=True, text=True).stdout)
        refusals = []
        for fragment in [encode(lone), LONE_GOAL_REPLAY]:
            self.driver.get(f'{self.root}page.css')
            self.driver.get(f'{self.root}index.html#{fragment}')
            refusals.append(self.box())
        self.assertEqual(refusals[1], refusals[0])
        self.assertTrue(refusals[1][1].startswith('リンクのステージを遊べません。\n'), refusals[1])

    def test_a_hint_goes_with_the_position_and_a_stage_start_names_the_keys(self):
        code = encode('1')
        self.open(f'index.html#{code}')
        self.idle()
        stage_start = self.help_text()
        self.assertEqual(stage_start, '問題ファイル「リンクのステージ」のステージです。4 手でクリアで'
                         'きます。\nH でヒント、S で解き方、Ctrl+Z で一手戻ります。')
        self.play(solver_moves('--stage', '1')[:1])
        self.keys('h')
        hint = self.help_text()
        self.assertNotEqual(hint, stage_start)
        self.assertIn('Enter', hint)
        self.chord((Keys.CONTROL,), 'z')
        self.assertEqual(self.help_text(), stage_start)

    # ---- the editor and links
    def paint(self):
        name = None
        with open(ARGS.painted, encoding='utf-8') as steps:
            for line in steps:
                words = line.split()
                if not words or words[0].startswith('#'):
                    continue
                if words[0] == 'name':
                    name = words[1]
                    continue
                self.press('Tpic' if words[0] == 'palette' else 'editor-board',
                           int(words[1]), int(words[2]))
        return name

    def test_editor_exports_reopens_and_shares_a_stage_by_link(self):
        self.open('editor.html')
        self.assertEqual(self.caption(), 'Gridwright')
        name = self.paint()
        painted = self.pixels('editor-board')
        box = self.driver.find_element(By.ID, 'Filetxt')
        box.clear()
        box.send_keys(name)
        self.driver.find_element(By.ID, 'cmdOut').click()
        self.assertEqual(self.box(), ('問題ファイル作成完了',
                                      f'に\n{name}を作成しました。\n'
                                      'これを stages@tessary.example までメールでお送りください。'))
        self.close_box()
        self.assertEqual(self.caption(), f'{name}yen')
        downloaded = os.path.join(self.downloads, name)
        self.wait(lambda: os.path.exists(downloaded) and os.path.getsize(downloaded) == 312,
                  message='no download')
        with open(downloaded, 'rb') as file, \
                open(os.path.join(ARGS.reference, 'export-' + name), 'rb') as desktop:
            self.assertEqual(file.read(), desktop.read())

        # A reload brings the board back; opened again in a fresh editor (nothing left of the
        # last one), the file paints the same board.
        self.reload()
        self.assertTrue(self.pixels('editor-board') == painted, 'the reload lost the board')
        self.driver.get(self.root + 'page.css')
        self.driver.execute_script('localStorage.removeItem("tessary.editor.board");'
                                   'localStorage.removeItem("tessary.editor.name")')
        self.open('editor.html')
        self.assertFalse(self.pixels('editor-board') == painted, 'the editor-board did not change')
        chooser = self.driver.find_element(By.ID, 'open-file')
        self.driver.execute_script('arguments[0].hidden = false', chooser)
        chooser.send_keys(downloaded)
        self.wait(lambda: self.caption() == name, message=f'caption {self.caption()!r}')
        self.idle()
        self.assertTrue(self.pixels('editor-board') == painted, 'the editor-board differs from painted')

        # A file that is no problem file is refused by name, and the board stays.
        broken = os.path.join(self.downloads, 'broken')
        with open(broken, 'wb') as file:
            file.write(b'BmapData( 0,0)=12\r\n')
        chooser.send_keys(broken)
        title, text = self.box()
        self.assertEqual(title, '問題ファイルを開けません')
        self.assertTrue(text.startswith('問題ファイル「broken」を開けませんでした。'), text)
        self.close_box()
        self.assertTrue(self.pixels('editor-board') == painted, 'the editor-board differs from painted')

        # The code and its link; the link plays the stage at once and the solver's moves clear it.
        self.driver.find_element(By.ID, 'copy-code').click()
        code, link = self.copied()
        self.assertTrue(code.startswith('T2'), code)
        self.assertEqual(link, f'{self.root}index.html#{code}')

        # The test play (F5) opens the game on the same stage in a tab of its own.
        ActionChains(self.driver).send_keys(Keys.F5).perform()
        self.wait(lambda: len(self.driver.window_handles) == 2, message='no test play')
        editor = self.driver.current_window_handle
        self.driver.switch_to.window(self.driver.window_handles[1])
        self.wait(lambda: self.driver.current_url == link, message=self.driver.current_url)
        moves = solver_moves(downloaded)
        # The least count the editor proved goes with the link: the game does not prove it again.
        self.assertEqual(self.driver.execute_script('return localStorage.getItem("tessary.proved")'),
                         f'{code} {len(moves)}')
        self.wait(lambda: self.driver.find_element(By.ID, 'Mtelab').text == str(len(moves) + 2))
        self.driver.close()
        self.driver.switch_to.window(editor)
        for proved, limit in [(f'{code} 40', 42), (f'T2ErAch2MZ-cu4UDePjXzPjtbSVQ1kJnEyyL 40',
                                                    len(moves) + 2)]:
            with self.subTest(proved=proved):
                self.driver.get(self.root + 'page.css')
                self.driver.execute_script('localStorage.setItem("tessary.proved", arguments[0])',
                                           proved)
                self.driver.get(link)
                self.wait(lambda: self.caption().startswith('Tessary  - stage 1 / 0 point -'),
                          message=f'the link did not start its stage: {self.caption()!r}')
                self.assertEqual(self.driver.find_element(By.ID, 'Mtelab').text, str(limit))
        self.play(moves)
        title, text = self.box()
        self.assertEqual(title, 'あなたのスコアは 2 でした。')
        self.assertEqual(text, '選んだステージはここまでです。\nできあがったステージは、ぜひ投稿してください！')
        self.close_box()
        # A custom run keeps no record.
        self.assertIsNone(self.stored_record())

    def test_a_long_check_leaves_the_page_answering_and_escape_cancels_it(self):
        # Sixteen goals over a board packed with pieces: the solver works on it for seconds.
        rows = ['1111111111', '1111116946', '5064760444', '6796640466', '9564997456',
                '4969006499', '4944467544', '6445404564', '9746465497', '5777546449']
        packed = os.path.join(self.downloads, 'packed')
        with open(packed, 'wb') as file:
            file.write(''.join(f'\t\tBmapData( {row},0)="{cells}"\r\n'
                               for row, cells in enumerate(rows)).encode() + b'\r\n')
        self.open('editor.html')
        self.idle()
        chooser = self.driver.find_element(By.ID, 'open-file')
        self.driver.execute_script('arguments[0].hidden = false', chooser)
        chooser.send_keys(packed)
        self.wait(lambda: self.caption() == 'packed', message=f'caption {self.caption()!r}')
        self.idle()

        self.driver.execute_script(
            'window.ticks = 0; setInterval(() => { window.ticks += 1; }, 10);')
        ActionChains(self.driver).send_keys(Keys.F5).perform()
        shown = 'const box = document.getElementById("busy-box"); return !!box && !box.hidden'
        self.wait(lambda: self.driver.execute_script(shown), message='no panel while it checks')
        self.assertEqual(self.driver.find_element(By.ID, 'busy-box').text.split('\n'),
                         ['確かめています…', 'テストプレイする盤面', 'やめる (Esc)'])
        # The page's own timers keep running while the check goes on.
        ticks = self.driver.execute_script('return window.ticks')
        self.wait(lambda: self.driver.execute_script('return window.ticks') > ticks + 5,
                  message='the page stood still during the check')
        self.assertTrue(self.driver.execute_script('return TessaryPage.busy()'))

        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.wait(lambda: not self.driver.find_elements(By.ID, 'busy-box'),
                  message='Escape did not stop the check')
        self.idle()
        # Cancelled: no verdict, no test play.
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'))
        self.assertEqual(len(self.driver.window_handles), 1)

    def test_a_damaged_code_shows_the_decoders_message_and_the_start_screen(self):
        self.open('editor.html')
        self.paint()
        self.driver.find_element(By.ID, 'copy-code').click()
        code = self.copied()[0]
        damaged = code[:5] + ('A' if code[5] != 'A' else 'B') + code[6:]
        self.driver.get(f'{self.root}index.html#{damaged}')
        title, text = self.box()
        self.assertEqual(title, 'Tessary')
        self.assertTrue(text.startswith('リンクのステージを遊べません。\n'), text)
        self.close_box()
        # The normal start: the first-start notice, then the built-in run.
        self.assertEqual(self.box()[0], 'Tessary　βバージョン')
        self.close_box()
        self.idle()
        self.assertEqual(self.caption(), 'Tessary')
        self.menu('menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
        # エディタの起動 opens the editor page beside the game.
        self.menu('menu_editer')
        self.wait(lambda: len(self.driver.window_handles) == 2, message='no editor')
        self.driver.switch_to.window(self.driver.window_handles[1])
        self.wait(lambda: self.driver.current_url == self.root + 'editor.html')

    def test_the_editors_commands_by_key_and_context_menu(self):
        self.open('editor.html')
        self.idle()
        blank = self.pixels('editor-board')
        self.paint()
        painted = self.pixels('editor-board')
        board = self.driver.find_element(By.ID, 'editor-board')
        self.driver.execute_script('arguments[0].focus()', board)
        self.chord((Keys.CONTROL,), 'z')
        self.assertFalse(self.pixels('editor-board') == painted, 'the editor-board did not change')
        self.chord((Keys.CONTROL,), 'y')
        self.assertTrue(self.pixels('editor-board') == painted, 'the editor-board differs from painted')

        # F6: the solver's verdict in its box, after the check aside.
        self.keys(Keys.F6, settle=False)
        title, text = self.box()
        self.assertEqual(title, '盤面のチェック')
        self.assertRegex(text, r'^この盤面は最少 \d+ 手でクリアできます。\n最初の手: ')
        self.close_box()

        # Clearing asks first; いいえ keeps the board, はい clears it.
        self.chord((Keys.ALT,), 'n', settle=False)
        title, text = self.box()
        self.assertEqual((title, text), ('盤面の消去', '盤面を消しますか？'))
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-no').click()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == painted, 'the editor-board differs from painted')
        self.chord((Keys.ALT,), 'n', settle=False)
        self.box()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-yes').click()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == blank, 'the editor-board differs from blank')

        # Ctrl+V of a link (or of the copy's two lines) paints its board.
        self.chord((Keys.CONTROL,), 'z')
        self.driver.find_element(By.ID, 'copy-code').click()
        code, link = self.copied()
        self.chord((Keys.ALT,), 'n', settle=False)
        self.box()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-yes').click()
        self.idle()
        for text in [link, f'{code}\n{link}']:
            with self.subTest(text=text):
                self.chord((Keys.CONTROL,), 'z')
                self.chord((Keys.CONTROL,), 'y')
                self.driver.execute_script(
                    'const data = new DataTransfer(); data.setData("text/plain", arguments[0]);'
                    'document.getElementById("editor-board").dispatchEvent(new ClipboardEvent('
                    '"paste", {clipboardData: data, bubbles: true}));', text)
                self.idle()
                self.assertTrue(self.pixels('editor-board') == painted, 'the editor-board differs from painted')

        # The paste button asks the browser for the clipboard; refused, a box takes the code.
        self.driver.execute_cdp_cmd('Browser.setPermission', {
            'permission': {'name': 'clipboard-read'}, 'setting': 'denied',
            'origin': self.root.rstrip('/')})
        self.chord((Keys.ALT,), 'n', settle=False)
        self.box()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-yes').click()
        self.idle()
        self.driver.find_element(By.ID, 'paste-code').click()
        self.assertEqual(self.box(), ('コードを貼り付け', 'コードかリンクを貼り付けてください。'))
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-field').send_keys(link)
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-ok').click()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == painted, 'the pasted link painted nothing')

        # The context menu beside the board holds the desktop's commands with the same texts.
        ActionChains(self.driver).move_to_element_with_offset(
            board, 250, 0).context_click().perform()
        menu = self.driver.find_element(By.ID, 'context-menu')
        self.wait(lambda: menu.is_displayed(), message='no context menu')
        items = [item.get_attribute('textContent') for item in menu.find_elements(By.TAG_NAME, 'button')]
        self.assertEqual(items, ['開く…Ctrl+O', 'テストプレイF5', 'ソルバーでチェックF6',
                                 '元に戻すCtrl+Z', 'やり直すCtrl+Y', '盤面を消す…Alt+N',
                                 '最近の盤面…Ctrl+Shift+O', 'コードをコピーCtrl+Shift+C',
                                 'コードを貼り付けCtrl+V'])
        menu.find_element(By.CSS_SELECTOR, '[data-command="check"]').click()
        self.assertEqual(self.box()[0], '盤面のチェック')
        self.close_box()
        self.assertFalse(menu.is_displayed())

    # ---- the boards the editor keeps
    def kept_list(self):
        """The words of every line of the open list of kept boards, newest first."""
        self.assertEqual(self.box()[0], '最近の盤面')
        return self.driver.execute_script(
            'return [...document.querySelectorAll("#kept-list .stage-words")]'
            '.map((words) => words.textContent)')

    def kept_keys(self):
        return self.driver.execute_script(
            'return Object.keys(localStorage).filter((key) => /^tessary[.]kept[.][0-9]{8}-/.test(key))')

    def test_the_editor_keeps_what_it_would_lose_and_a_reload_brings_the_board_back(self):
        self.open('editor.html')
        self.idle()
        blank = self.pixels('editor-board')
        # An empty list says so, and a damaged entry, a stranger's key under the prefix and a
        # last board that is no problem file are no boards: none shows, none breaks the page.
        self.driver.execute_script(
            'localStorage.setItem("tessary.kept.20260101-000000-000-bad", "\\u0100 garbage");'
            'localStorage.setItem("tessary.kept.x y", "");'
            'localStorage.setItem("tessary.editor.board", "not a problem file");')
        self.reload()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == blank, 'a damaged last board was painted')
        self.chord((Keys.CONTROL, Keys.SHIFT), 'o', settle=False)
        title, text = self.box()
        self.assertEqual(title, '最近の盤面')
        self.assertTrue(text.startswith('残っている盤面はまだありません。'), text)
        self.close_box()
        self.idle()

        # A changed board is kept before a clear replaces it, under the name box's text.
        self.paint()
        painted = self.pixels('editor-board')
        name_box = self.driver.find_element(By.ID, 'Filetxt')
        name_box.clear()
        name_box.send_keys('kept1')
        self.idle()
        self.chord((Keys.ALT,), 'n', settle=False)
        self.box()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-yes').click()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == blank, 'the board was not cleared')

        # Another board, left by a reload: kept as at a close, and painted again at the start.
        self.press('Tpic', 40, 10)
        self.press('editor-board', 20, 20)
        second = self.pixels('editor-board')
        self.reload()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == second, 'the reload lost the board')
        self.assertEqual(self.driver.find_element(By.ID, 'Filetxt').get_attribute('value'), 'kept1')

        # The context menu's command lists both, newest first, with their pictures; choosing the
        # older paints it as one step of undo.
        board = self.driver.find_element(By.ID, 'editor-board')
        ActionChains(self.driver).move_to_element_with_offset(board, 250, 0).context_click().perform()
        menu = self.driver.find_element(By.ID, 'context-menu')
        self.wait(lambda: menu.is_displayed(), message='no context menu')
        menu.find_element(By.CSS_SELECTOR, '[data-command="kept"]').click()
        words = self.kept_list()
        self.assertEqual(len(words), 2, words)
        for line in words:
            self.assertRegex(line, r'^kept1\n\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$')
        pictures = self.driver.execute_script(
            'return [...document.querySelectorAll("#kept-list canvas")].map((c) => [c.width, c.height])')
        self.assertEqual(pictures, [[80, 80], [80, 80]])
        self.driver.find_elements(By.CSS_SELECTOR, '#kept-list .stage-line')[1].click()
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .stage-play').click()
        self.idle()
        self.assertTrue(self.pixels('editor-board') == painted, 'the older board was not painted')
        self.chord((Keys.CONTROL,), 'z')
        self.assertTrue(self.pixels('editor-board') == second, 'the paint was not one step')

        # Never more than 50, the oldest let go first.
        self.driver.execute_script('''
            const file = localStorage.getItem(Object.keys(localStorage).find(
                (key) => /^tessary[.]kept[.][0-9]{8}-[0-9]{6}-[0-9]{3}-kept1$/.test(key)));
            for (let i = 0; i < 60; i += 1) {
              const cells = "013456789";
              const row = cells[Math.floor(i / 9)] + cells[i % 9] + "1";
              localStorage.setItem(`tessary.kept.20200101-000000-${String(i).padStart(3, "0")}-old`,
                                   file.replace(/"[0-9a]{10}"/, `"${row}0000000"`));
            }''')
        self.driver.find_element(By.ID, 'kept-boards').click()
        self.assertEqual(len(self.kept_list()), 50)
        self.driver.find_element(By.CSS_SELECTOR, 'dialog[open] .message-no').click()
        self.idle()
        self.press('Tpic', 40, 10)
        self.press('editor-board', 60, 60)
        self.driver.execute_script('window.dispatchEvent(new PageTransitionEvent("pagehide"))')
        kept = self.kept_keys()
        self.assertEqual(len(kept), 50, kept)
        self.assertNotIn('tessary.kept.20200101-000000-000-old', kept)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--reference', required=True)
    parser.add_argument('--solver', required=True)
    parser.add_argument('--painted', required=True)
    parser.add_argument('--source', required=True)
    ARGS, rest = parser.parse_known_args()
    if not os.path.exists(os.path.join(ARGS.site, 'tessary.wasm')):
        print(f'No built page in {ARGS.site}: build it first with scripts/web.sh --build',
              file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
