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

        # Opened again in a fresh editor, the file paints the same board.
        self.reload()
        self.assertNotEqual(self.pixels('editor-board'), painted)
        chooser = self.driver.find_element(By.ID, 'open-file')
        self.driver.execute_script('arguments[0].hidden = false', chooser)
        chooser.send_keys(downloaded)
        self.wait(lambda: self.caption() == name, message=f'caption {self.caption()!r}')
        self.idle()
        self.assertEqual(self.pixels('editor-board'), painted)

        # A file that is no problem file is refused by name, and the board stays.
        broken = os.path.join(self.downloads, 'broken')
        with open(broken, 'wb') as file:
            file.write(b'BmapData( 0,0)=12\r\n')
        chooser.send_keys(broken)
        title, text = self.box()
        self.assertEqual(title, '問題ファイルを開けません')
        self.assertTrue(text.startswith('問題ファイル「broken」を開けませんでした。'), text)
        self.close_box()
        self.assertEqual(self.pixels('editor-board'), painted)

        # The code and its link; the link plays the stage at once and the solver's moves clear it.
        self.driver.find_element(By.ID, 'copy-code').click()
        title, text = self.box()
        self.assertEqual(title, 'コードをコピー')
        link = re.search(r'リンク: (\S+)', text).group(1)
        code = re.search(r'コード: (\S+)', text).group(1)
        self.assertTrue(code.startswith('T2'), code)
        self.assertEqual(link, f'{self.root}index.html#{code}')
        self.close_box()

        # The test play (F5) opens the game on the same stage in a tab of its own.
        ActionChains(self.driver).send_keys(Keys.F5).perform()
        self.wait(lambda: len(self.driver.window_handles) == 2, message='no test play')
        editor = self.driver.current_window_handle
        self.driver.switch_to.window(self.driver.window_handles[1])
        self.wait(lambda: self.driver.current_url == link, message=self.driver.current_url)
        self.driver.close()
        self.driver.switch_to.window(editor)

        self.driver.get(link)
        self.wait(lambda: self.caption().startswith('Tessary  - stage 1 / 0 point -'),
                  message=f'the link did not start its stage: {self.caption()!r}')
        self.play(solver_moves(downloaded))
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
        code = re.search(r'コード: (\S+)', self.box()[1]).group(1)
        self.close_box()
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


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--reference', required=True)
    parser.add_argument('--solver', required=True)
    parser.add_argument('--painted', required=True)
    ARGS, rest = parser.parse_known_args()
    if not os.path.exists(os.path.join(ARGS.site, 'tessary.wasm')):
        print(f'No built page in {ARGS.site}: build it first with scripts/web.sh --build',
              file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
