#!/usr/bin/python3
"""Screenshots of the built page for docs/: the game's start, a stage in play, the finale, a
hint, the solution shown and the stage list of the bonus stages, the editor and its check's box.
Usage: page_screenshots.py --site build/web/site --out docs"""

import argparse
import os
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_test


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--out', required=True)
    arguments = parser.parse_args()
    server = page_test.serve(arguments.site)
    root = f'http://127.0.0.1:{server.server_address[1]}/'
    driver = page_test.start_browser(tempfile.mkdtemp(prefix='tessary-shots-'))
    try:
        driver.set_window_size(640, 700)

        def ready():
            for _ in range(200):
                if driver.execute_script('return document.body.dataset.ready === "true" && !TessaryPage.busy()'):
                    return
                time.sleep(0.05)

        def shoot(name):
            time.sleep(0.3)
            driver.save_screenshot(os.path.join(arguments.out, name))

        # Past the first-start notice, as a player sees the game the second time.
        driver.get(root + 'page.css')
        driver.execute_script('localStorage.setItem("tessary.yen", " 77 \\r\\n 5 \\r\\n")')
        driver.get(root + 'index.html')
        ready()
        shoot('web-game-start.png')
        driver.find_element(By.ID, 'Menu_main').click()
        driver.find_element(By.ID, 'menu_start').click()
        ready()
        board = driver.find_element(By.ID, 'board')
        # The piece of stage 1 the solver moves first, chosen: its marks show.
        ActionChains(driver).move_to_element_with_offset(board, 5 * 40 + 20 - 200, 5 * 40 + 20 - 200).click().perform()
        ready()
        shoot('web-game-stage.png')
        # A give-up: the failure's mosaic, then the finale's grey outlines.
        driver.find_element(By.ID, 'menu_sub').click()
        driver.find_element(By.ID, 'menu_giveup').click()
        for _ in range(200):
            if not driver.find_element(By.ID, 'menu_start').get_attribute('disabled'):
                break
            time.sleep(0.05)
        shoot('web-game-finale.png')

        # The bonus stages: a hint on the first, then the stage list.
        driver.get(root + 'index.html#bonus')
        ready()
        driver.find_element(By.ID, 'Menu_main').click()
        driver.find_element(By.ID, 'menu_start').click()
        ready()
        ActionChains(driver).send_keys('h').perform()
        ready()
        shoot('web-game-hint.png')
        # The solution from the stage's start, three moves in.
        ActionChains(driver).send_keys('s').perform()
        ready()
        ActionChains(driver).send_keys('n', 'n', 'n').perform()
        ready()
        shoot('web-game-solution.png')
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()
        ready()
        ActionChains(driver).key_down(Keys.CONTROL).send_keys('l').key_up(Keys.CONTROL).perform()
        time.sleep(0.3)
        shoot('web-game-stage-list.png')
        ActionChains(driver).send_keys(Keys.ESCAPE).perform()

        driver.set_window_size(600, 700)
        driver.get(root + 'editor.html')
        ready()
        canvas = driver.find_element(By.ID, 'editor-board')
        palette = driver.find_element(By.ID, 'Tpic')
        for part, cells in [((0, 3), [(2, 2), (6, 5)]), ((1, 4), [(4, 7)]), ((0, 1), [(7, 2), (3, 6)]),
                            ((0, 2), [(0, 0), (9, 0), (0, 9), (9, 9), (5, 4)])]:
            ActionChains(driver).move_to_element_with_offset(
                palette, part[0] * 40 + 20 - 40, part[1] * 40 + 20 - 100).click().perform()
            for cell in cells:
                ActionChains(driver).move_to_element_with_offset(
                    canvas, cell[0] * 40 + 20 - 200, cell[1] * 40 + 20 - 200).click().perform()
        ready()
        shoot('web-editor.png')
        ActionChains(driver).send_keys(Keys.F6).perform()
        for _ in range(200):
            if driver.find_elements(By.CSS_SELECTOR, 'dialog[open]'):
                break
            time.sleep(0.05)
        shoot('web-editor-check.png')
    finally:
        driver.quit()
        server.shutdown()
    return 0


if __name__ == '__main__':
    sys.exit(main())
