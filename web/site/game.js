// The game page: menus, board and keys turned into calls of the shared game controller.
'use strict';

(() => {
  const kMenuStart = 0;
  const kMenuContinue = 1;
  const kMenuEnd = 2;
  const kShortcuts = {F5: kMenuStart, F6: kMenuContinue, F9: kMenuEnd};
  const kMenuIds = ['menu_start', 'menu_conti', 'menu_end', 'menu_giveup', 'menu_editer'];
  // CursorKey: Up, Down, Left, Right, Press, Cancel.
  const kCursorKeys = {
    ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3,
    ' ': 4, Enter: 4, Backspace: 5, Delete: 5,
  };
  const kKeypadSteps = {Numpad8: 0, Numpad2: 1, Numpad4: 2, Numpad6: 3};
  // The controller's buttons: left 1, right 2, middle 4.
  const kButtons = {0: 1, 1: 4, 2: 2};

  const page = TessaryPage;
  const board = document.getElementById('board');
  page.addCanvas(0, 'board', 'board-cursor');
  page.setTickHandler('game_tick');

  let ready = null;
  let pictures = Promise.resolve();
  // The built-in run's lock: one tab at a time plays it, and no command runs before the answer.
  let instance = Promise.resolve(true);
  let granted = false;

  // Anything that may draw a stage waits for the pictures the first time.
  function command(name, ...args) {
    return instance.then((ok) => (ok ? pictures.then(() => page.call(name, ...args)) : undefined));
  }

  // ---- menus
  const menus = [...document.querySelectorAll('.menu')];

  function closeMenus() {
    for (const menu of menus) {
      menu.querySelector('.menu-items').hidden = true;
      menu.querySelector('.menu-title').setAttribute('aria-expanded', 'false');
    }
  }

  function openMenu(menu, focusFirst) {
    closeMenus();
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
      if (menus.some((other) => !other.querySelector('.menu-items').hidden)) openMenu(menu, false);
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
    if (!event.target.closest('.menubar')) closeMenus();
  });

  // F5, F6 and F9 are the menu items' own while the page has the focus: the browser's reload
  // never runs on F5, also when スタート is disabled.
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key in kShortcuts) {
      event.preventDefault();
      // A box is modal: the menus wait until it is closed.
      if (!document.querySelector('dialog[open]')) choose(kShortcuts[event.key]);
    } else if (document.querySelector('dialog[open]')) {
      return;
    } else if (event.key === 'F10') {
      event.preventDefault();
      openMenu(menus[0], true);
    }
  });

  // ---- board
  board.addEventListener('contextmenu', (event) => event.preventDefault());
  board.addEventListener('pointerdown', (event) => {
    if (!ready || !(event.button in kButtons)) return;
    event.preventDefault();
    board.setPointerCapture(event.pointerId);
    command('game_press', kButtons[event.button], event.offsetX, event.offsetY);
  });
  board.addEventListener('pointermove', (event) => {
    // Pointer motion only explains squares: while a call waits, the next motion will do.
    if (!granted || page.busy()) return;
    page.call('game_point', event.offsetX, event.offsetY);
  });
  board.addEventListener('keydown', (event) => {
    if (!ready || event.ctrlKey || event.altKey || event.metaKey) return;
    let key = kCursorKeys[event.key];
    if (key === undefined && event.code === 'NumpadEnter') key = 4;
    if (key === undefined && event.code in kKeypadSteps && /^[0-9]$/.test(event.key)) {
      key = kKeypadSteps[event.code];
    }
    if (key === undefined) return;
    event.preventDefault();
    command('game_key', key);
  });

  // ---- the run: the fragment says which
  function runOfAddress() {
    const fragment = decodeURIComponent(window.location.hash.slice(1));
    if (fragment === 'bonus') return [1, ''];
    if (fragment !== '') return [2, fragment];
    return [0, ''];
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
    if (kind !== 0) {
      pictures = load();
      await pictures;
    }
    // The start screen does not wait for the lock (asked for as the page started); a tab
    // refused it is stopped before it has played anything.
    if (kind === 0) instance = page.acquireInstance('tessary');
    ready = page.call('game_open', kind, code);
    instance.then((ok) => {
      granted = ok;
      if (!ok) page.call('game_refused');
    });
    if (kind === 0) pictures = ready.then(load);
    board.focus();
    await ready;
    // When the start screen is up (or its first box is open), for the start-up benchmark.
    window.tessaryStartScreenAt = performance.now();
    document.body.dataset.ready = 'true';
  }
  open();
})();
