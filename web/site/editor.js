// The editor page: board, palette, name box and Output turned into calls of the shared editor
// controller; opening a file, test play and a stage's code and link beside the window.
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
  // CursorKey: Up, Down, Left, Right, Press, Cancel.
  const kCursorKeys = {
    ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3,
    ' ': 4, Enter: 4, Backspace: 5, Delete: 5,
  };
  const kKeypadSteps = {Numpad8: 0, Numpad2: 1, Numpad4: 2, Numpad6: 3};
  const kNameLimit = 8;

  let ready = null;

  function whenReady(name, ...args) {
    if (!ready) return Promise.resolve();
    return ready.then(() => page.call(name, ...args));
  }

  // Presses of any button paint or choose, as on the desktop.
  for (const [canvas, name] of [[board, 'editor_paint'], [palette, 'editor_choose']]) {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      whenReady(name, event.offsetX, event.offsetY);
    });
  }
  board.addEventListener('pointermove', () => {
    if (!page.busy()) whenReady('editor_pointer_over');
  });
  board.addEventListener('keydown', (event) => {
    if (!ready || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key.length === 1 && /^[013-9aA]$/.test(event.key)) {
      event.preventDefault();
      whenReady('editor_part_key', event.key.codePointAt(0));
      return;
    }
    let key = kCursorKeys[event.key];
    if (key === undefined && event.code === 'NumpadEnter') key = 4;
    if (key === undefined && event.code in kKeypadSteps && /^[0-9]$/.test(event.key)) {
      key = kKeypadSteps[event.code];
    }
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

  // ---- beyond the window: open, test play, the stage's code
  const fileInput = document.getElementById('open-file');
  document.getElementById('open-button').addEventListener('click', () => fileInput.click());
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

  document.getElementById('test-play').addEventListener('click', () => whenReady('editor_test_play'));
  document.getElementById('copy-code').addEventListener('click', copyCode);

  async function copyCode() {
    if (!ready) return;
    await ready;
    const [code, link] = page.rawCall('editor_stage_code', 'string', [], []).split('\n');
    const address = new URL(link, window.location.href).href;
    const text = `${code}\n${address}`;
    let copied = false;
    try {
      await navigator.clipboard.writeText(text);
      copied = true;
    } catch (error) {
      copied = false;
    }
    const lead = copied ? 'ステージのコードとリンクをコピーしました。'
                        : 'コピーできませんでした。次のコードとリンクを書き写してください。';
    await page.showMessage(1, 'コードをコピー', `${lead}\r\nコード: ${code}\r\nリンク: ${address}`);
  }

  window.addEventListener('keydown', (event) => {
    if (document.querySelector('dialog[open]')) return;
    if (event.key === 'Escape') {
      // Output is the window's cancel button: Escape clicks it.
      event.preventDefault();
      output.click();
    } else if (event.key === 'F5' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      whenReady('editor_test_play');
    } else if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'o') {
      event.preventDefault();
      fileInput.click();
    }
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

  async function open() {
    const started = await page.start(1);
    await started.loadPictures().catch((error) => console.warn('LATTICE:', error));
    ready = page.call('editor_open');
    nameBox.focus();
    await ready;
    document.body.dataset.ready = 'true';
  }
  open();
})();
