// The editor page: board, palette, name box and Output turned into calls of the shared editor
// controller; opening a file, test play, the checks and a stage's code beside the window, by the
// desktop editor's keys and context menu.
'use strict';

(() => {
  const page = TessaryPage;
  const board = document.getElementById('editor-board');
  const palette = document.getElementById('Tpic');
  const nameBox = document.getElementById('Filetxt');
  const output = document.getElementById('cmdOut');
  page.addCanvas(1, 'editor-board', 'editor-cursor');
  page.addCanvas(2, 'Tpic');
  page.addCanvas(3, 'picMove');
  const kNameLimit = 8;
  // editor_command's commands.
  const kUndo = 0;
  const kRedo = 1;
  const kClear = 2;
  const kCheck = 3;
  const kCopy = 4;
  const kKept = 5;
  // The name box's text when the page went away, brought back with its board.
  const kLastNameKey = 'tessary.editor.name';

  let ready = null;

  function whenReady(name, ...args) {
    if (!ready) return Promise.resolve();
    return ready.then(() => page.call(name, ...args));
  }

  // Presses of any button paint or choose, as on the desktop; so does a finger's touch.
  for (const [canvas, name] of [[board, 'editor_paint'], [palette, 'editor_choose']]) {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      whenReady(name, event.offsetX, event.offsetY);
    });
  }
  board.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'mouse' && !page.busy()) whenReady('editor_pointer_over');
  });
  // A finger dragged over the board paints every square it passes, each once, with the chosen
  // part: the path since the last move is followed in steps shorter than a square's side.
  const kSquare = 40;
  let dragged = null;
  page.onTouch(board, {
    down: (event) => {
      whenReady('editor_pointer_over');
      dragged = {x: event.offsetX, y: event.offsetY,
                 square: `${Math.floor(event.offsetX / kSquare)},${Math.floor(event.offsetY / kSquare)}`};
    },
    drag: (event) => {
      if (!dragged) return;
      const steps = Math.max(1, Math.ceil(Math.hypot(event.offsetX - dragged.x,
                                                     event.offsetY - dragged.y) / (kSquare / 4)));
      for (let step = 1; step <= steps; step += 1) {
        const x = dragged.x + (event.offsetX - dragged.x) * step / steps;
        const y = dragged.y + (event.offsetY - dragged.y) * step / steps;
        const square = `${Math.floor(x / kSquare)},${Math.floor(y / kSquare)}`;
        if (square === dragged.square) continue;
        dragged.square = square;
        whenReady('editor_paint', x, y);
      }
      dragged.x = event.offsetX;
      dragged.y = event.offsetY;
    },
  });
  for (const type of ['pointerup', 'pointercancel']) board.addEventListener(type, () => { dragged = null; });
  board.addEventListener('keydown', (event) => {
    if (!ready || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key.length === 1 && /^[013-9aA]$/.test(event.key)) {
      event.preventDefault();
      whenReady('editor_part_key', event.key.codePointAt(0));
      return;
    }
    const key = page.cursorKeyOf(event);
    if (key === undefined) return;
    event.preventDefault();
    whenReady('editor_key', key);
  });

  // Eight characters as the user sees them, as the desktop's name box counts.
  const segmenter = window.Intl && Intl.Segmenter ? new Intl.Segmenter('ja', {granularity: 'grapheme'}) : null;
  function characters(text) {
    return segmenter ? [...segmenter.segment(text)].map((part) => part.segment) : [...text];
  }
  let lastName = nameBox.value;
  nameBox.addEventListener('input', () => {
    const parts = characters(nameBox.value);
    if (parts.length > kNameLimit) {
      nameBox.value = characters(lastName).length <= kNameLimit ? lastName : parts.slice(0, kNameLimit).join('');
    }
    lastName = nameBox.value;
    whenReady('editor_name_changed');
  });

  output.addEventListener('click', () => {
    if (!output.disabled) whenReady('editor_output');
  });

  // ---- beyond the window: open, test play, the checks, the stage's code
  const fileInput = document.getElementById('open-file');
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length) openFile(fileInput.files[0]);
    fileInput.value = '';
  });

  async function openFile(file) {
    // No problem file is this long; the reader refuses it by its size without more bytes.
    const bytes = new Uint8Array(await file.slice(0, 8192).arrayBuffer());
    if (!ready) return;
    await ready;
    const module = page.module();
    const buffer = module._web_buffer(Math.max(1, bytes.length));
    module.HEAPU8.set(bytes, buffer);
    await page.call('editor_open_file', file.name, buffer, bytes.length);
  }

  async function pasteFromClipboard() {
    const code = await page.pastedCode();
    if (code !== null) whenReady('editor_paste', code);
  }

  // The desktop editor's commands, by name: its keys, its context menu and the buttons beside
  // the window all run these.
  const commands = {
    open: () => fileInput.click(),
    testPlay: () => whenReady('editor_test_play'),
    check: () => whenReady('editor_command', kCheck),
    undo: () => whenReady('editor_command', kUndo),
    redo: () => whenReady('editor_command', kRedo),
    clear: () => whenReady('editor_command', kClear),
    copy: () => whenReady('editor_command', kCopy),
    paste: pasteFromClipboard,
    kept: () => whenReady('editor_command', kKept),
  };
  // Ctrl+N opens a browser window before a page hears of it: Alt+N clears the board here.
  const kKeys = {
    'Ctrl+O': 'open', F5: 'testPlay', F6: 'check', 'Ctrl+Z': 'undo', 'Ctrl+Y': 'redo',
    'Ctrl+Shift+Z': 'redo', 'Ctrl+N': 'clear', 'Alt+N': 'clear', 'Ctrl+Shift+C': 'copy',
    'Ctrl+Shift+O': 'kept',
  };
  // The name box keeps its own text keys, as the desktop's line edit does.
  const kTextKeys = new Set(['Ctrl+Z', 'Ctrl+Y', 'Ctrl+Shift+Z']);

  for (const button of document.querySelectorAll('[data-command]')) {
    button.addEventListener('click', () => commands[button.dataset.command]());
  }

  window.addEventListener('keydown', (event) => {
    if (document.querySelector('dialog[open]')) return;
    if (event.key === 'Escape') {
      // Output is the window's cancel button: Escape clicks it; an open menu closes first.
      event.preventDefault();
      if (!closeMenu()) output.click();
      return;
    }
    const shortcut = page.shortcutOf(event);
    if (!(shortcut in kKeys) || (event.target === nameBox && kTextKeys.has(shortcut))) return;
    event.preventDefault();
    closeMenu();
    commands[kKeys[shortcut]]();
  });
  // Ctrl+V hands the page the clipboard's text without asking; the name box keeps its own.
  document.addEventListener('paste', (event) => {
    if (event.target === nameBox || document.querySelector('dialog[open]') || !event.clipboardData) return;
    event.preventDefault();
    whenReady('editor_paste', page.codeOfText(event.clipboardData.getData('text/plain')));
  });

  // ---- the context menu beside the board and the palette, as the desktop editor's
  const menu = document.getElementById('context-menu');

  function closeMenu() {
    if (menu.hidden) return false;
    menu.hidden = true;
    board.focus();
    return true;
  }

  const editorWindow = document.querySelector('main.window');
  editorWindow.addEventListener('contextmenu', (event) => {
    if (event.target === board || event.target === palette) return;
    event.preventDefault();
    // After a touch the long press below opens it, with its sign, once.
    if (page.lastPointer() === 'mouse') openMenu(event);
  });
  // A long press beside the board and the palette is the finger's right click.
  page.onTouch(editorWindow, {
    holdHere: (event) => event.target !== board && event.target !== palette &&
                         !event.target.closest('input, button, .context-menu'),
    hold: (event) => openMenu(event),
  });

  async function openMenu(event) {
    if (!ready) return;
    await ready;
    // Greyed when there is nothing to take back, as on the desktop.
    const state = page.module()._editor_undo_state();
    menu.querySelector('[data-command="undo"]').disabled = !(state & 1);
    menu.querySelector('[data-command="redo"]').disabled = !(state & 2);
    // Where the press was, kept inside the page's view as a desktop menu is kept on the screen.
    // The menu is inside the window, which may be scaled: its place in the window's pixels.
    menu.hidden = false;
    const scale = page.windowScale();
    let x = Math.min(event.clientX, window.innerWidth - menu.offsetWidth * scale);
    let y = Math.min(event.clientY, window.innerHeight - menu.offsetHeight * scale);
    if (scale !== 1) [x, y] = page.windowPoint(x, y);
    menu.style.left = `${x}px`;
    menu.style.top = `${y}px`;
    menu.querySelector('button:not([disabled])').focus();
  }
  menu.addEventListener('click', (event) => {
    if (event.target.closest('button')) closeMenu();
  });
  menu.addEventListener('keydown', (event) => {
    const items = [...menu.querySelectorAll('button:not([disabled])')];
    const step = {ArrowDown: 1, ArrowUp: -1}[event.key];
    if (!step) return;
    event.preventDefault();
    const at = items.indexOf(document.activeElement);
    items[(at + step + items.length) % items.length].focus();
  });
  document.addEventListener('pointerdown', (event) => {
    if (!menu.hidden && !menu.contains(event.target)) menu.hidden = true;
  });

  // A dropped file opens as a chosen one.
  for (const type of ['dragenter', 'dragover']) {
    document.addEventListener(type, (event) => {
      if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
        event.preventDefault();
        document.body.classList.add('drop-target');
      }
    });
  }
  document.addEventListener('dragleave', () => document.body.classList.remove('drop-target'));
  document.addEventListener('drop', (event) => {
    document.body.classList.remove('drop-target');
    if (!event.dataTransfer || !event.dataTransfer.files.length) return;
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });

  // Closed, reloaded or left: the board is kept at once (no box can show any more), as the
  // desktop keeps it at the window's close, and stays for the next start with its name.
  function leave() {
    const module = page.module();
    if (!module || !ready) return;
    module._editor_leave();
    try {
      window.localStorage.setItem(kLastNameKey, nameBox.value);
    } catch (error) {
      // Storage switched off: the next start has the usual name.
    }
  }
  window.addEventListener('pagehide', leave);
  window.addEventListener('beforeunload', leave);

  async function open() {
    const started = await page.start(1);
    await started.loadPictures().catch((error) => console.warn('LATTICE:', error));
    ready = page.call('editor_open');
    nameBox.focus();
    await ready;
    let name = null;
    try {
      name = window.localStorage.getItem(kLastNameKey);
    } catch (error) {
      // The usual name, then.
    }
    if (typeof name === 'string' && characters(name).length <= kNameLimit) {
      nameBox.value = name;
      lastName = name;
      await page.call('editor_name_changed');
    }
    document.body.dataset.ready = 'true';
  }
  open();
})();
