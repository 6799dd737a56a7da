// The game page: menus, board and keys turned into calls of the shared game controller.
'use strict';

(() => {
  const kMenuStart = 0;
  const kMenuContinue = 1;
  const kMenuEnd = 2;
  const kShortcuts = {F5: kMenuStart, F6: kMenuContinue, F9: kMenuEnd};
  const kMenuIds = ['menu_start', 'menu_conti', 'menu_end', 'menu_giveup', 'menu_editer'];
  // A practice run's keys, as the desktop's custom runs have them: game_practice's commands.
  const kPracticeKeys = {
    'Ctrl+Z': 0, 'Ctrl+Y': 1, 'Ctrl+Shift+Z': 1, 'Ctrl+R': 2, H: 3, 'Ctrl+L': 4,
    S: 5, 'Ctrl+Shift+C': 6,
  };
  // While a solution is shown, its keys take the place of the board cursor's: forward, back,
  // play on by itself, end.
  const kWatchKeys = {ArrowRight: 7, N: 7, ArrowLeft: 8, P: 8, ' ': 9, Escape: 10};
  // The controller's buttons: left 1, right 2, middle 4.
  const kButtons = {0: 1, 1: 4, 2: 2};
  const kRunBuiltIn = 0;
  const kRunBonus = 1;
  const kRunLink = 2;
  const kRunDaily = 3;

  const page = TessaryPage;
  const board = document.getElementById('board');
  page.addCanvas(0, 'board', 'board-cursor');
  page.setTickHandler('game_tick');

  let ready = null;
  let pictures = Promise.resolve();
  // The built-in run's lock: one tab at a time plays it, and no command runs before the answer.
  let instance = Promise.resolve(true);
  let granted = false;
  let practising = false;

  function watching() {
    return document.body.dataset.watching === 'true';
  }

  // Anything that may draw a stage waits for the pictures the first time, and for the run to
  // be known: a link that cannot be played falls back to the built-in run and its lock.
  function command(name, ...args) {
    return Promise.resolve(ready).then(() => instance).then(
        (ok) => (ok ? pictures.then(() => page.call(name, ...args)) : undefined));
  }

  function watchInstance() {
    instance.then((ok) => {
      granted = ok;
      if (!ok) page.call('game_refused');
    });
  }

  // ---- menus
  const menus = [...document.querySelectorAll('.menu')];

  function menuOpen() {
    return menus.some((menu) => !menu.querySelector('.menu-items').hidden);
  }

  // As on the desktop, the keyboard is the board's again once a menu closes, however it closed.
  function closeMenus(keysToBoard = true) {
    const wasOpen = menuOpen() || menus.some((menu) => menu.contains(document.activeElement));
    for (const menu of menus) {
      menu.querySelector('.menu-items').hidden = true;
      menu.querySelector('.menu-title').setAttribute('aria-expanded', 'false');
    }
    if (wasOpen && keysToBoard) board.focus();
  }

  function openMenu(menu, focusFirst) {
    closeMenus(false);
    menu.querySelector('.menu-items').hidden = false;
    menu.querySelector('.menu-title').setAttribute('aria-expanded', 'true');
    if (focusFirst) {
      const first = menu.querySelector('.menu-items button:not([disabled])');
      (first || menu.querySelector('.menu-title')).focus();
    }
  }

  function choose(item) {
    closeMenus();
    const element = document.getElementById(kMenuIds[item]);
    if (!ready || element.disabled) return;
    command('game_menu', item);
  }

  for (const menu of menus) {
    const title = menu.querySelector('.menu-title');
    title.addEventListener('click', () => {
      if (menu.querySelector('.menu-items').hidden) {
        openMenu(menu, false);
      } else {
        closeMenus();
      }
    });
    title.addEventListener('mouseenter', () => {
      if (menuOpen()) openMenu(menu, false);
    });
    for (const button of menu.querySelectorAll('.menu-items button')) {
      button.addEventListener('click', () => choose(Number(button.dataset.item)));
    }
    menu.addEventListener('keydown', (event) => {
      const items = [...menu.querySelectorAll('.menu-items button:not([disabled])')];
      const at = items.indexOf(document.activeElement);
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        event.preventDefault();
        if (menu.querySelector('.menu-items').hidden) openMenu(menu, false);
        const step = event.key === 'ArrowDown' ? 1 : -1;
        if (items.length) items[(at + step + items.length) % items.length].focus();
      } else if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
        event.preventDefault();
        const next = menus[(menus.indexOf(menu) + (event.key === 'ArrowRight' ? 1 : -1) +
                            menus.length) % menus.length];
        openMenu(next, true);
      } else if (event.key === 'Escape') {
        event.preventDefault();
        closeMenus();
        board.focus();
      }
    });
  }
  document.addEventListener('pointerdown', (event) => {
    // A press elsewhere closes the menus and leaves the keyboard where the press put it.
    if (!event.target.closest('.menubar')) closeMenus(false);
  });

  // F5, F6 and F9 are the menu items' own while the page has the focus: the browser's reload
  // never runs on F5, also when スタート is disabled. A practice run's keys are the page's too:
  // the browser lets a page keep Ctrl+R and Ctrl+L.
  document.addEventListener('keydown', (event) => {
    const shortcut = page.shortcutOf(event);
    if (shortcut in kShortcuts) {
      event.preventDefault();
      // A box is modal: the menus wait until it is closed.
      if (!document.querySelector('dialog[open]')) choose(kShortcuts[shortcut]);
    } else if (document.querySelector('dialog[open]')) {
      return;
    } else if (shortcut === 'F10') {
      event.preventDefault();
      openMenu(menus[0], true);
    } else if (practising && watching() && shortcut in kWatchKeys && !menuOpen() &&
               !event.defaultPrevented) {
      // A menu's own Escape has closed it and is not the watch's.
      event.preventDefault();
      command('game_practice', kWatchKeys[shortcut]);
    } else if (practising && shortcut in kPracticeKeys && !menuOpen()) {
      event.preventDefault();
      command('game_practice', kPracticeKeys[shortcut]);
    }
  });
  // While a practice run plays, Ctrl+V plays the stage of a pasted code or link next.
  document.addEventListener('paste', (event) => {
    if (!practising || document.querySelector('dialog[open]') || !event.clipboardData) return;
    event.preventDefault();
    command('game_paste', page.codeOfText(event.clipboardData.getData('text/plain')));
  });

  // The practice keys as buttons, for a finger (a phone has no Ctrl+Z) as for a mouse: each
  // does what its key does, the watch's while a solution is shown and the others otherwise.
  for (const button of document.querySelectorAll('#practice-bar button')) {
    button.addEventListener('click', () => {
      if (!practising || document.querySelector('dialog[open]') ||
          button.classList.contains('watch') !== watching()) return;
      closeMenus(false);
      board.focus();
      if (button.id === 'practice-paste') {
        // As Ctrl+V: the stage of the code joins the run next and is played at once.
        page.pastedCode().then((code) => {
          if (code !== null) command('game_paste', code);
        });
      } else {
        command('game_practice', Number(button.dataset.practice));
      }
    });
  }

  // ---- board
  board.addEventListener('contextmenu', (event) => event.preventDefault());
  board.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'mouse' || !ready || !(event.button in kButtons)) return;
    event.preventDefault();
    board.focus();
    board.setPointerCapture(event.pointerId);
    command('game_press', kButtons[event.button], event.offsetX, event.offsetY);
  });
  // A finger: a tap is a left press where it went down (the square explained first, as the
  // mouse's motion explains it), a long press a right one, which cancels a choice.
  page.onTouch(board, {
    down: (event) => {
      event.preventDefault();
      closeMenus(false);
      board.focus();
    },
    tap: (event) => {
      if (!ready) return;
      if (granted) command('game_point', event.offsetX, event.offsetY);
      command('game_press', kButtons[0], event.offsetX, event.offsetY);
    },
    hold: (event) => {
      if (ready) command('game_press', kButtons[2], event.offsetX, event.offsetY);
    },
  });
  board.addEventListener('pointermove', (event) => {
    // Pointer motion only explains squares: while a call waits, the next motion will do.
    if (event.pointerType !== 'mouse' || !granted || page.busy()) return;
    page.call('game_point', event.offsetX, event.offsetY);
  });
  board.addEventListener('keydown', (event) => {
    if (!ready || watching()) return;
    const key = page.cursorKeyOf(event);
    if (key === undefined) return;
    event.preventDefault();
    command('game_key', key);
  });

  // ---- the run: the fragment says which
  function runOfAddress() {
    const fragment = page.decodedFragment(window.location.hash.slice(1));
    if (fragment === 'bonus') return [kRunBonus, ''];
    if (fragment === 'daily') return [kRunDaily, ''];
    if (fragment !== '') return [kRunLink, fragment];
    return [kRunBuiltIn, ''];
  }

  window.addEventListener('hashchange', () => window.location.reload());
  // Closed, reloaded or left: no box can show any more, the record is kept at once.
  window.addEventListener('pagehide', () => {
    const module = page.module();
    // A tab still waiting for the lock, or refused it, has nothing of its own to keep.
    if (module && ready && granted) module._game_leave();
  });

  async function open() {
    const [kind, code] = runOfAddress();
    const started = await page.start(3);
    const load = () => started.loadPictures().catch((error) => console.warn('Tessary:', error));
    // The start screen draws no picture: they are decoded once it is up. A link's stage is
    // drawn at once and waits for them.
    if (kind !== kRunBuiltIn) {
      pictures = load();
      await pictures;
    }
    // The start screen does not wait for the lock (asked for as the page started); a tab
    // refused it is stopped before it has played anything.
    if (kind === kRunBuiltIn) instance = page.acquireInstance('tessary');
    ready = page.call('game_open', kind, code, kind === kRunLink ? page.provedLeast(code) : 0);
    watchInstance();
    if (kind === kRunBuiltIn) pictures = ready.then(load);
    board.focus();
    await ready;
    // A link that could not be played starts the built-in run, which needs the lock as any.
    const played = started.module._game_run_kind();
    if (played === kRunBuiltIn && kind !== kRunBuiltIn) {
      instance = page.acquireInstance('tessary');
      watchInstance();
    }
    practising = played !== kRunBuiltIn;
    document.getElementById('practice-keys').hidden = !practising;
    document.getElementById('practice-bar').hidden = !practising;
    // When the start screen is up (or its first box is open), for the start-up benchmark.
    window.tessaryStartScreenAt = performance.now();
    document.body.dataset.ready = 'true';
  }
  open();
})();
