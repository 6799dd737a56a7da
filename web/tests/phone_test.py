#!/usr/bin/python3
"""The built page as a phone shows it, in headless Chromium with a phone's screen (390 x 844 at
three device pixels a pixel) and touch: a stage cleared by taps alone, a choice cancelled by a
long press, a board painted by a drag, the window fitted to both orientations, and a stage
played from the offline copy with the network gone."""

import os
import shutil
import sys
import tempfile
import unittest

import page_test
from page_test import By, solver_moves

PHONE = (390, 844, 3)


class PhoneTest(page_test.PageTest):
    def setUp(self):
        super().setUp()
        self.turn(*PHONE[:2])
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                                    {'enabled': True, 'maxTouchPoints': 5})

    def turn(self, width, height):
        """The phone's screen, upright or on its side."""
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': PHONE[2], 'mobile': True,
            'screenOrientation': {'type': 'portraitPrimary' if height > width else 'landscapePrimary',
                                  'angle': 0 if height > width else 90}})

    # ---- a finger
    def touch(self, kind, *points):
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
            'type': kind, 'touchPoints': [{'x': x, 'y': y} for x, y in points]})

    def point(self, element_id, x=None, y=None):
        """A point of an element in the view, from its own pixels (its middle when none)."""
        return self.driver.execute_script('''
            const element = document.getElementById(arguments[0]);
            element.scrollIntoView({block: 'nearest', inline: 'nearest'});
            const rect = element.getBoundingClientRect();
            const scale = rect.width / element.offsetWidth;
            const x = arguments[1] === null ? element.offsetWidth / 2 : arguments[1];
            const y = arguments[2] === null ? element.offsetHeight / 2 : arguments[2];
            return [rect.left + x * scale, rect.top + y * scale];''', element_id, x, y)

    def tap(self, element_id, x=None, y=None, settle=True):
        at = self.point(element_id, x, y)
        self.touch('touchStart', at)
        self.touch('touchEnd')
        if settle:
            self.idle()

    def tap_element(self, element):
        at = self.driver.execute_script(
            'const rect = arguments[0].getBoundingClientRect();'
            'return [rect.left + rect.width / 2, rect.top + rect.height / 2];', element)
        self.touch('touchStart', at)
        self.touch('touchEnd')

    def long_press(self, element_id, x=None, y=None):
        """Held until the page shows it has taken the press as a long one, then lifted."""
        self.touch('touchStart', self.point(element_id, x, y))
        self.wait(lambda: self.driver.execute_script(
            'const sign = document.querySelector(".hold-sign"); return !!sign && sign.classList.contains("held")'),
            message='no sign of a long press')
        self.touch('touchEnd')
        self.idle()

    def tap_menu(self, title_id, item_id):
        # Fitted to the screen once the page has loaded whole.
        self.wait(lambda: self.driver.execute_script('return document.readyState === "complete"'))
        self.idle()
        self.tap(title_id, settle=False)
        self.wait(lambda: self.driver.find_element(By.ID, item_id).is_displayed(),
                  message=f'{title_id} did not open by a tap')
        self.tap(item_id)

    def tap_box_button(self, selector='.message-ok'):
        self.box()
        box = self.driver.find_element(By.CSS_SELECTOR, 'dialog[open]')
        self.tap_element(box.find_element(By.CSS_SELECTOR, selector))
        self.wait(lambda: page_test.expected.staleness_of(box)(self.driver))

    def window_rect(self):
        return self.driver.execute_script(
            'const rect = document.querySelector("main.window").getBoundingClientRect();'
            'return [rect.left, rect.top, rect.right, rect.bottom, window.innerWidth, window.innerHeight,'
            '        document.documentElement.scrollWidth];')

    def mouse_events(self):
        """Counts the presses the page heard, by kind, from now on."""
        self.driver.execute_script('''
            window.heard = {mousedown: 0, click: 0, contextmenu: 0, pointerdown: 0};
            for (const type of Object.keys(window.heard))
              document.addEventListener(type, () => { window.heard[type] += 1; }, true);''')

    # ---- the game by touch
    def test_a_stage_is_cleared_by_taps_alone_and_a_long_press_cancels_a_choice(self):
        self.open('index.html')
        self.tap_box_button()
        self.idle()
        self.tap_menu('Menu_main', 'menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
        unchosen = self.pixels('board')
        moves = solver_moves('--stage', '1')
        first = moves[0]

        # A tap chooses the piece, once: the browser's emulated mouse never presses again.
        self.mouse_events()
        self.tap('board', first[0] * 40 + 20, first[1] * 40 + 20)
        self.assertEqual(self.effect_state() >= 0, True)
        chosen = self.pixels('board')
        self.assertNotEqual(chosen, unchosen, 'the tap chose nothing')
        self.assertEqual(self.driver.execute_script('return window.heard.pointerdown'), 1)
        self.assertEqual(self.driver.execute_script('return window.heard.mousedown'), 0)

        # A long press cancels the choice, as a right click does; a sign shows it is held.
        self.long_press('board', first[0] * 40 + 20, first[1] * 40 + 20)
        self.assertEqual(self.pixels('board'), unchosen, 'the long press did not cancel the choice')
        self.assertFalse(self.driver.find_elements(By.CSS_SELECTOR, '.hold-sign'))

        for move in moves:
            self.tap('board', move[0] * 40 + 20, move[1] * 40 + 20)
            self.tap('board', move[2] * 40 + 20, move[3] * 40 + 20)
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -',
                  message=f'the caption stayed {self.caption()!r}')
        # The page never scrolled or zoomed under the finger.
        self.assertEqual(self.driver.execute_script('return [window.scrollX, window.visualViewport.scale]'),
                         [0, 1])

    # ---- the editor by touch
    def test_the_editor_paints_by_tap_and_drag_and_opens_its_menu_by_a_long_press(self):
        self.open('editor.html')
        self.idle()
        blank = self.pixels('editor-board')
        # The palette by tap: the red piece (the second part of the first row).
        self.tap('Tpic', 60, 20)
        self.assertNotEqual(self.driver.find_element(By.ID, 'labPal').text, '')
        part = self.driver.execute_script('return TessaryPage.module()._editor_undo_state()')
        self.assertEqual(part, 0)
        # A drag along the top row, from the first square to the fifth, paints each once.
        start = self.point('editor-board', 20, 20)
        self.touch('touchStart', start)
        for x in range(20, 181, 7):
            self.touch('touchMove', self.point('editor-board', x, 20 + (x % 3)))
        self.touch('touchEnd')
        self.idle()
        painted = self.pixels('editor-board')
        dense = self.driver.find_element(By.ID, 'editor-board').get_property('width') // 400

        def square(pixels, column, row):
            at = ((row * 40 + 20) * 400 * dense * dense + (column * 40 + 20) * dense) * 4
            return pixels[at:at + 4]

        for column in range(5):
            self.assertNotEqual(square(painted, column, 0), square(blank, column, 0),
                                f'square {column} of the drag was not painted')
        self.assertEqual(square(painted, 7, 0), square(blank, 7, 0))
        self.assertEqual(square(painted, 0, 2), square(blank, 0, 2))
        # One step of undo for each square, no more: five undos bring back the empty board.
        for _ in range(5):
            self.driver.execute_script('TessaryPage.call("editor_command", 0)')
        self.idle()
        self.assertEqual(self.pixels('editor-board'), blank)

        # A tap paints one square.
        self.tap('editor-board', 220, 220)
        self.assertNotEqual(square(self.pixels('editor-board'), 5, 5), square(blank, 5, 5))

        # A long press beside the board opens the context menu, once; a tap runs its item.
        self.mouse_events()
        self.long_press('FF', 460, 330)
        menu = self.driver.find_element(By.ID, 'context-menu')
        self.assertTrue(menu.is_displayed(), 'no context menu after a long press')
        rect = self.driver.execute_script(
            'const r = arguments[0].getBoundingClientRect(); return [r.right, r.bottom, innerWidth];', menu)
        self.assertLessEqual(rect[0], rect[2] + 1, 'the menu runs off the screen')
        self.tap_element(menu.find_element(By.CSS_SELECTOR, '[data-command="check"]'))
        self.assertEqual(self.box()[0], '盤面のチェック')
        self.tap_box_button()
        self.assertFalse(menu.is_displayed())

        # The name box by tap and the phone's keyboard, which types as an input method does.
        self.tap('Filetxt')
        self.assertEqual(self.driver.switch_to.active_element.get_attribute('id'), 'Filetxt')
        self.driver.execute_script('document.getElementById("Filetxt").select()')
        self.driver.execute_cdp_cmd('Input.insertText', {'text': 'タッチ'})
        self.idle()
        self.assertEqual(self.driver.find_element(By.ID, 'Filetxt').get_attribute('value'), 'タッチ')
        self.assertTrue(self.driver.find_element(By.ID, 'cmdOut').is_enabled())

    # ---- the window on the screen
    def test_the_window_fits_the_screen_upright_and_on_its_side(self):
        for page in ['index.html', 'editor.html']:
            for width, height in [(390, 844), (844, 390), (360, 740)]:
                with self.subTest(page=page, width=width, height=height):
                    self.turn(width, height)
                    self.open(page)
                    self.wait(lambda: self.window_rect()[4] == width)
                    if self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'):
                        self.tap_box_button()
                    self.idle()
                    left, top, right, bottom, view_width, view_height, page_width = self.window_rect()
                    self.assertGreaterEqual(left, 0)
                    self.assertGreaterEqual(top, 0)
                    self.assertLessEqual(right, view_width + 0.01)
                    self.assertLessEqual(bottom, view_height + 0.01)
                    self.assertLessEqual(page_width, view_width, 'the page runs off the side')
                    # The largest that fits: the window fills one side of the screen but for a
                    # sliver, or crisp steps of a device pixel (a third of a pixel here).
                    self.assertGreater(max((right - left) / view_width, (bottom - top) / view_height), 0.80)
                    scale = float(self.driver.execute_script('return document.documentElement.dataset.scale'))
                    canvas = self.driver.execute_script(
                        'const c = document.querySelector("canvas"); return [c.width, c.offsetWidth];')
                    smooth = self.driver.execute_script(
                        'return document.documentElement.classList.contains("fit-smooth")')
                    if not smooth:
                        self.assertAlmostEqual(scale * PHONE[2], round(scale * PHONE[2]))
                        self.assertEqual(canvas[0], canvas[1] * round(scale * PHONE[2]))
                    # Upright what is under the window follows its scaled foot, not its unscaled
                    # one; on its side it is beside the window, on the screen.
                    below = self.driver.execute_script(
                        'const r = document.querySelector(".page-links, .toolbar").getBoundingClientRect();'
                        'return [r.left, r.top, r.bottom];')
                    if width < height:
                        self.assertTrue(0 <= below[1] - bottom <= 16, (below, bottom))
                    else:
                        self.assertGreaterEqual(below[0], right - 0.01)
                        self.assertLessEqual(below[2], view_height)
                    # The words under the window stay readable.
                    sizes = self.driver.execute_script(
                        'return [...document.querySelectorAll(".help-line, .page-links a, .toolbar > *")]'
                        '.filter((e) => !e.hidden && e.type !== "file").map((e) => parseFloat(getComputedStyle(e).fontSize))')
                    self.assertTrue(sizes and min(sizes) >= 12, sizes)
        # Turned while open, it follows.
        self.turn(390, 844)
        self.open('index.html')
        upright = self.window_rect()
        self.turn(844, 390)
        self.wait(lambda: self.window_rect()[:4] != upright[:4], message='the window did not follow the turn')
        self.assertLessEqual(self.window_rect()[3], 390.01)

    # ---- offline
    def test_after_one_visit_a_stage_plays_with_no_network(self):
        # A server of its own, so that it can go away.
        server = page_test.serve(page_test.ARGS.site)
        root = f'http://127.0.0.1:{server.server_address[1]}/'
        try:
            self.driver.get(root + 'index.html')
            self.wait(lambda: self.driver.execute_script(
                'return !!navigator.serviceWorker && navigator.serviceWorker.controller === null &&'
                ' navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.active)'),
                seconds=30, message='the site was never kept for offline')
            # Installable: the browser finds nothing wrong with the manifest, icons or worker.
            self.assertEqual(self.driver.execute_cdp_cmd('Page.getAppManifest', {})['errors'], [])
            self.assertEqual(self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {}),
                             {'installabilityErrors': []})
        finally:
            server.shutdown()
            server.server_close()
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        self.driver.get(root + 'index.html')
        self.wait(lambda: self.driver.execute_script(
            'return document.body.dataset.ready === "true" || !!document.querySelector("dialog[open]")'),
            message='the page did not start offline')
        # The first visit's notice came then; the record it kept has none come again.
        if self.driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'):
            self.tap_box_button()
        self.tap_menu('Menu_main', 'menu_start')
        self.assertEqual(self.caption(), 'Tessary  - stage 1 / 0 point -')
        for move in solver_moves('--stage', '1'):
            self.tap('board', move[0] * 40 + 20, move[1] * 40 + 20)
            self.tap('board', move[2] * 40 + 20, move[3] * 40 + 20)
        self.wait(lambda: self.caption() == 'Tessary  - stage 2 / 2 point -',
                  message=f'the caption stayed {self.caption()!r}')
        # The links too: the bonus stages and the editor, from the same copy.
        self.tap_element(self.driver.find_element(By.ID, 'bonus-link'))
        self.wait(lambda: self.driver.execute_script(
            'return location.hash === "#bonus" && document.body.dataset.ready === "true"'),
            message='the bonus link did not start offline')
        self.tap_menu('Menu_main', 'menu_start')
        self.assertIn('bonus', self.caption())
        self.driver.get(root + 'editor.html')
        self.wait(lambda: self.driver.execute_script('return document.body.dataset.ready === "true"'),
                  message='the editor did not start offline')
        self.assertEqual(self.driver.execute_script(
            'return caches.keys().then((names) => names.filter((n) => n.startsWith("tessary-")).length)'), 1)


    def test_a_new_version_of_the_site_replaces_the_old_whole_at_the_next_visit(self):
        folder = tempfile.mkdtemp(prefix='tessary-web-site-')
        self.addCleanup(shutil.rmtree, folder, True)
        site = os.path.join(folder, 'site')
        shutil.copytree(page_test.ARGS.site, site)
        server = page_test.serve(site)
        self.addCleanup(server.shutdown)
        root = f'http://127.0.0.1:{server.server_address[1]}/'
        kept = 'return caches.keys().then((names) => names.filter((n) => n.startsWith("tessary-")))'
        style = 'return fetch("page.css").then((r) => r.text()).then((t) => t.slice(-12))'
        self.driver.get(root + 'index.html')
        self.wait(lambda: self.driver.execute_script(
            'return navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.active)'),
            seconds=30, message='the site was never kept')
        old = self.driver.execute_script(kept)
        self.assertEqual(len(old), 1, old)

        # The next build: another style sheet, so another hash and another worker.
        with open(os.path.join(site, 'page.css'), 'a', encoding='utf-8') as sheet:
            sheet.write('/* again */\n')
        worker = os.path.join(site, 'worker.js')
        with open(worker, encoding='utf-8') as file:
            text = file.read()
        with open(worker, 'w', encoding='utf-8') as file:
            file.write(text.replace(old[0], old[0] + 'a'))
        # The page open meanwhile keeps the old version whole while the new one waits.
        self.driver.get(root + 'index.html')
        self.wait(lambda: self.driver.execute_script(
            'return navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.waiting)'),
            seconds=30, message='the new version was never fetched')
        self.assertNotIn('again', self.driver.execute_script(style))
        # The next visit is the new version's, whole, and the old cache is gone.
        self.driver.get(root + 'index.html')
        self.wait(lambda: self.driver.execute_script(kept) == [old[0] + 'a'], seconds=30,
                  message=f'the caches are {self.driver.execute_script(kept)}')
        self.wait(lambda: self.driver.execute_script('return document.body.dataset.ready === "true"'))
        self.assertIn('again', self.driver.execute_script(style))

def load_tests(loader, tests, pattern):
    return loader.loadTestsFromNames(
        [name for name in PhoneTest.__dict__ if name.startswith('test_')], PhoneTest)


if __name__ == '__main__':
    # The page's tests' own start: its arguments, and the tests of this file (load_tests).
    sys.exit(page_test.main())
