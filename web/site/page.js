// What both pages share: the module and its pictures, the canvases, the boxes, storage and the
// one queue through which every call into the module goes.
'use strict';

const TessaryPage = (() => {
  // The module's calls wait for boxes; one call at a time, in the order the events came.
  let module = null;
  let queue = Promise.resolve();
  let calls = 0;

  const canvases = [];

  // The window's scale on the page (1 where it fits as it is) and whether it is a whole number
  // of device pixels for each of the window's pixels.
  let fit = {scale: 1, crisp: true};

  // Device pixels for each pixel of a surface: whole ones where the window's scale gives whole
  // ones, so that a board square stays a crisp block of pixels at any zoom; enough for a smooth
  // picture otherwise.
  function deviceScale() {
    const pixels = (window.devicePixelRatio || 1) * fit.scale;
    return Math.max(1, fit.crisp ? Math.floor(pixels + 1e-6) : Math.ceil(pixels - 1e-6));
  }

  // Shows the module's pixels in the canvas `id`, `width` x `height` CSS pixels.
  function addCanvas(index, id, cursorId) {
    const canvas = document.getElementById(id);
    const entry = {
      canvas,
      cursor: cursorId ? document.getElementById(cursorId) : null,
      context: canvas.getContext('2d', {alpha: false}),
      scale: 0,
      picture: null,
    };
    canvases[index] = entry;
    // The controllers' surfaces start white; an opaque canvas starts black.
    entry.context.fillStyle = '#fff';
    entry.context.fillRect(0, 0, canvas.width, canvas.height);
    return entry;
  }

  function fitScale(entry, width, height) {
    const scale = deviceScale();
    if (entry.scale === scale && entry.canvas.width === width * scale) return;
    entry.scale = scale;
    entry.canvas.width = width * scale;
    entry.canvas.height = height * scale;
    entry.context.imageSmoothingEnabled = false;
    if (scale > 1 && !entry.picture) {
      entry.picture = document.createElement('canvas');
      entry.picture.width = width;
      entry.picture.height = height;
    }
  }

  function showPixels(index, rgba, width, height) {
    const entry = canvases[index];
    if (!entry) return;
    // What it shows, to show again at another density; kept without a new object a redraw.
    entry.shownRgba = rgba;
    entry.shownWidth = width;
    entry.shownHeight = height;
    fitScale(entry, width, height);
    // A surface stays where it is in the module's memory: its view is made again only when the
    // memory has grown (a new buffer) or another surface is shown.
    let image = entry.image;
    if (!image || entry.buffer !== rgba.buffer || entry.offset !== rgba.byteOffset ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length),
                            width, height);
      entry.image = image;
      entry.buffer = rgba.buffer;
      entry.offset = rgba.byteOffset;
    }
    if (entry.scale === 1) {
      entry.context.putImageData(image, 0, 0);
      return;
    }
    entry.picture.getContext('2d').putImageData(image, 0, 0);
    entry.context.imageSmoothingEnabled = false;
    entry.context.drawImage(entry.picture, 0, 0, width * entry.scale, height * entry.scale);
  }

  // ---- the window fitted to the screen
  // The largest scale at which the window fits the view: where whole device pixels for each of
  // the window's pixels fit, the largest such (unless that makes it smaller than four fifths of
  // the fitting size, as a phone of 2.6 device pixels a pixel would); otherwise the fitting size,
  // smoothly. The links and the help line under the window keep their own size.
  const kCrispAtLeast = 0.8;

  function fitWindow() {
    const window_ = document.querySelector('main.window');
    if (!window_) return;
    const width = window_.offsetWidth;
    const height = window_.offsetHeight;
    const body = getComputedStyle(document.body);
    const across = document.documentElement.clientWidth - parseFloat(body.marginLeft) -
                   parseFloat(body.marginRight);
    const down = window.innerHeight - parseFloat(body.marginTop) - parseFloat(body.marginBottom);
    const fitting = Math.min(across / width, down / height);
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.floor(fitting * ratio + 1e-6);
    let next;
    if (whole >= 1 && (whole >= ratio || whole / ratio >= fitting * kCrispAtLeast)) {
      next = {scale: whole / ratio, crisp: true};
    } else {
      next = {scale: Math.max(0.1, fitting), crisp: false};
    }
    if (next.scale === fit.scale && next.crisp === fit.crisp && fit.ratio === ratio) return;
    next.ratio = ratio;
    fit = next;
    // Scaled as one, its place in the page's flow scaled with it.
    window_.style.transform = fit.scale === 1 ? '' : `scale(${fit.scale})`;
    window_.style.marginRight = fit.scale === 1 ? '' : `${(fit.scale - 1) * width}px`;
    window_.style.marginBottom = fit.scale === 1 ? '' : `${(fit.scale - 1) * height}px`;
    // Its line then ends at its scaled foot, not at the baseline of its text.
    window_.style.verticalAlign = fit.scale === 1 ? '' : 'top';
    document.documentElement.classList.toggle('fit-smooth', !fit.crisp);
    document.documentElement.dataset.scale = String(fit.scale);
    // The canvases' pixels again at the new density.
    for (const entry of canvases) {
      // A view of memory that has grown since is empty: the next refresh shows the surface.
      if (entry && entry.shownRgba && entry.shownRgba.length) {
        showPixels(canvases.indexOf(entry), entry.shownRgba, entry.shownWidth, entry.shownHeight);
      }
    }
  }
  window.addEventListener('resize', fitWindow);
  window.addEventListener('orientationchange', fitWindow);
  document.addEventListener('DOMContentLoaded', fitWindow);
  window.addEventListener('load', fitWindow);
  if (window.matchMedia) {
    // A change of density alone (the window dragged to another screen) fires no resize.
    const watchDensity = () => {
      window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
          .addEventListener('change', () => { fitWindow(); watchDensity(); }, {once: true});
    };
    watchDensity();
  }

  // A point of the window in its own pixels, from a point of the view.
  function windowPoint(clientX, clientY) {
    const rect = document.querySelector('main.window').getBoundingClientRect();
    return [(clientX - rect.left) / fit.scale, (clientY - rect.top) / fit.scale];
  }

  // ---- touch: a tap is a left click, a long press (with a sign that it is held) a right one
  const kHoldMs = 500;
  const kSlopPx = 10;
  let holdSign = null;

  function hideHoldSign() {
    if (holdSign) holdSign.remove();
    holdSign = null;
  }

  // Touch and pen presses on `element` (the mouse keeps its own handlers): `tap(event)` when
  // the finger lifts where it went down, `hold(event)` once it has stayed there a long press's
  // time, `drag(event)` for each move while it is down. Returns nothing; no press reacts twice.
  function onTouch(element, {tap, hold, down, drag, holdHere = () => true}) {
    let pressed = null;
    const end = () => {
      if (pressed) clearTimeout(pressed.timer);
      pressed = null;
      hideHoldSign();
    };
    element.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'mouse' || !event.isPrimary) return;
      end();
      pressed = {id: event.pointerId, x: event.clientX, y: event.clientY, first: event, timer: 0};
      if (down) down(event);
      if (hold && holdHere(event)) {
        event.preventDefault();
        hideHoldSign();
        holdSign = document.createElement('div');
        holdSign.className = 'hold-sign';
        holdSign.setAttribute('aria-hidden', 'true');
        holdSign.style.left = `${event.clientX}px`;
        holdSign.style.top = `${event.clientY}px`;
        document.body.append(holdSign);
        const first = event;
        pressed.timer = setTimeout(() => {
          if (!pressed) return;
          pressed.held = true;
          if (holdSign) holdSign.classList.add('held');
          hold(first);
        }, kHoldMs);
      }
    });
    element.addEventListener('pointermove', (event) => {
      if (!pressed || event.pointerId !== pressed.id) return;
      if (Math.hypot(event.clientX - pressed.x, event.clientY - pressed.y) > kSlopPx) {
        pressed.moved = true;
        clearTimeout(pressed.timer);
        hideHoldSign();
      }
      if (drag) drag(event);
    });
    element.addEventListener('pointerup', (event) => {
      if (!pressed || event.pointerId !== pressed.id) return;
      const wasTap = !pressed.held && !pressed.moved;
      const first = pressed.first;
      end();
      if (wasTap && tap) tap(first);
    });
    element.addEventListener('pointercancel', end);
  }

  // The last press's kind: the browser's own context menu after a touch is the long press's.
  let lastPointer = 'mouse';
  document.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; }, true);

  function showCursor(index, x, y) {
    const entry = canvases[index];
    if (!entry || !entry.cursor) return;
    entry.cursor.hidden = x < 0;
    if (x >= 0) {
      entry.cursor.style.left = `${entry.canvas.offsetLeft + x}px`;
      entry.cursor.style.top = `${entry.canvas.offsetTop + y}px`;
    }
  }

  // Texts from the module end their lines with CR LF.
  function plainLines(text) {
    return text.replace(/\r\n/g, '\n');
  }

  // What each element was last given: a redraw sets the counters again to the same figures.
  const shownTexts = new Map();

  function setText(id, text) {
    const element = document.getElementById(id);
    if (!element) return;
    if (element.tagName !== 'INPUT' && shownTexts.get(id) === text) return;
    shownTexts.set(id, text);
    if ('value' in element && element.tagName === 'INPUT') {
      element.value = text;
    } else {
      element.textContent = plainLines(text);
    }
  }

  function setEnabled(id, enabled) {
    const element = document.getElementById(id);
    if (!element) return;
    element.disabled = !enabled;
    element.setAttribute('aria-disabled', enabled ? 'false' : 'true');
  }

  // What a screen reader reads as an element's value: a live text beside it.
  function setValue(id, text) {
    const element = document.getElementById(id);
    if (!element || element.dataset.value === text) return;
    element.dataset.value = text;
    const live = document.getElementById(`${id}-value`);
    if (live) live.textContent = text;
  }

  function elementText(id) {
    const element = document.getElementById(id);
    return element ? element.value : '';
  }

  const kIcons = ['', 'information', 'warning', 'question'];
  const kIconMarks = ['', 'i', '!', '?'];
  const openBoxes = [];

  // A modal box with `title`, `content` (elements) and buttons [text, class, answer], the first
  // one focused unless `focusAt` says which; resolves with the answer of the button pressed, or
  // `escapeAnswer` when Escape closed it.
  function modalBox(title, content, buttons, escapeAnswer, focusAt = 0) {
    return new Promise((resolve) => {
      const box = document.createElement('dialog');
      box.className = 'message';
      box.setAttribute('aria-labelledby', 'message-title');
      const heading = document.createElement('div');
      heading.className = 'message-title';
      heading.id = 'message-title';
      heading.textContent = title;
      const row = document.createElement('div');
      row.className = 'message-buttons';
      let answer = escapeAnswer;
      const pressed = buttons.map(([text, className, value]) => {
        const button = document.createElement('button');
        button.className = className;
        button.textContent = text;
        button.addEventListener('click', () => {
          answer = value;
          box.close();
        });
        row.append(button);
        return button;
      });
      box.append(heading, ...content, row);
      box.addEventListener('close', () => {
        box.remove();
        openBoxes.splice(openBoxes.indexOf(box), 1);
        resolve(answer);
      });
      document.body.append(box);
      openBoxes.push(box);
      box.showModal();
      box.answer = (value) => {
        answer = value;
        box.close();
      };
      if (pressed[focusAt]) pressed[focusAt].focus();
    });
  }

  function messageBody(icon, text) {
    const body = document.createElement('div');
    body.className = 'message-body';
    if (kIcons[icon]) {
      const mark = document.createElement('span');
      mark.className = `message-icon ${kIcons[icon]}`;
      mark.setAttribute('aria-hidden', 'true');
      mark.textContent = kIconMarks[icon];
      body.append(mark);
    }
    const words = document.createElement('p');
    words.className = 'message-text';
    words.textContent = plainLines(text);
    body.append(words);
    return body;
  }

  // A modal box with the title, the text and OK; resolves when it is closed by any means.
  function showMessage(icon, title, text) {
    return modalBox(title, [messageBody(icon, text)], [['OK', 'message-ok', true]], true);
  }

  // The desktop's question: はい and いいえ, いいえ the default and Escape's.
  function ask(title, question) {
    return modalBox(title, [messageBody(3, question)],
                    [['はい', 'message-yes', true], ['いいえ', 'message-no', false]], false, 1);
  }

  // The code of a paste asked for by a press, not by the paste key: the browser asks the user
  // first, and where it refuses, a box takes the code typed or pasted into it. Null when the
  // box was closed.
  async function pastedCode() {
    let text = null;
    try {
      text = await navigator.clipboard.readText();
    } catch (error) {
      text = await askText('コードを貼り付け', 'コードかリンクを貼り付けてください。');
    }
    return text === null ? null : codeOfText(text);
  }

  // A box with a text field, for what the browser would not let the page read itself.
  async function askText(title, lead) {
    const field = document.createElement('input');
    field.type = 'text';
    field.className = 'message-field';
    field.setAttribute('aria-label', lead);
    const shown = modalBox(title, [messageBody(0, lead), field],
                           [['OK', 'message-ok', true], ['やめる', 'message-no', false]], false);
    field.focus();
    field.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') field.closest('dialog').answer(true);
    });
    return (await shown) ? field.value : null;
  }

  // A list of boards to choose one from, as the desktop's lists: a picture of each board and
  // its words; the action's button (or Enter, or a double click) takes the chosen one. Resolves
  // with its place in `lines`, or -1 when the list was closed.
  function chooseFromPictureList(title, leadText, action, lines, chosenAt, id) {
    const lead = document.createElement('p');
    lead.className = 'message-text stage-list-lead';
    lead.id = `${id}-lead`;
    lead.textContent = leadText;
    const list = document.createElement('div');
    list.className = 'stage-list';
    list.id = id;
    list.tabIndex = 0;
    list.setAttribute('role', 'listbox');
    list.setAttribute('aria-labelledby', lead.id);
    let chosen = Math.max(0, chosenAt);
    const kTake = -2;
    const items = lines.map((line, index) => {
      const item = document.createElement('div');
      item.className = 'stage-line';
      item.setAttribute('role', 'option');
      Object.assign(item.dataset, line.data || {});
      const picture = document.createElement('canvas');
      picture.width = line.width;
      picture.height = line.height;
      picture.getContext('2d').putImageData(
          new ImageData(new Uint8ClampedArray(line.rgba.buffer, line.rgba.byteOffset,
                                              line.rgba.length), line.width, line.height), 0, 0);
      const words = document.createElement('span');
      words.className = 'stage-words';
      words.textContent = line.words;
      item.append(picture, words);
      item.addEventListener('click', () => choose(index));
      item.addEventListener('dblclick', () => list.closest('dialog').answer(index));
      return item;
    });
    function choose(index) {
      chosen = index;
      items.forEach((item, at) => item.setAttribute('aria-selected', at === index ? 'true' : 'false'));
      items[index].scrollIntoView({block: 'nearest'});
    }
    // A line of its own above each part of the list (a chapter, the days' stages), which
    // cannot be chosen.
    let heading = '';
    lines.forEach((line, index) => {
      if (line.heading && line.heading !== heading) {
        const title = document.createElement('div');
        title.className = 'stage-heading';
        title.setAttribute('role', 'presentation');
        title.textContent = line.heading;
        list.append(title);
      }
      heading = line.heading || '';
      list.append(items[index]);
    });
    list.addEventListener('keydown', (event) => {
      const step = {ArrowDown: 1, ArrowUp: -1}[event.key];
      if (step) {
        event.preventDefault();
        choose(Math.min(items.length - 1, Math.max(0, chosen + step)));
      } else if (event.key === 'Enter') {
        event.preventDefault();
        list.closest('dialog').answer(chosen);
      }
    });
    const shown = modalBox(title, [lead, list],
                           [[action, 'message-ok stage-play', kTake], ['閉じる', 'message-no', -1]], -1);
    if (items.length) choose(chosen);
    list.focus();
    return shown.then((answer) => (answer === kTake ? (lines[chosen] ? chosen : -1) : answer));
  }

  // The stage list of a practice run, as the desktop's: each board's name, its least count and
  // whether it was cleared; resolves with the stage to play, or 0.
  let listLines = [];

  function stageListAdd(stage, name, leastMoves, cleared, current, rgba, width, height, heading) {
    listLines.push({
      data: {stage: String(stage)}, current, rgba, width, height, stage, heading,
      words: `${stage}. ${name}\n最少 ${leastMoves} 手` + (cleared ? '\nクリア済み ✓' : ''),
    });
  }

  async function stageListChoose() {
    const lines = listLines.splice(0);
    const at = await chooseFromPictureList(
        'ステージ一覧', '遊ぶステージを選んでください。', '遊ぶ', lines,
        lines.findIndex((line) => line.current), 'stage-list');
    return at >= 0 ? lines[at].stage : 0;
  }

  // The editor's kept boards, newest first: the name each had and when it was kept, in local
  // time; resolves with the place of the one to paint, or -1.
  let keptLines = [];

  function keptTimeText(time) {
    const date = new Date(time);
    const two = (number) => String(number).padStart(2, '0');
    return `${date.getFullYear()}/${two(date.getMonth() + 1)}/${two(date.getDate())} ` +
           `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
  }

  function keptListAdd(name, time, rgba, width, height) {
    // The name as it was, a line break or an escape in it made harmless.
    const shown = name.replace(/[\p{Cc}\p{Cf}]/gu, '?');
    keptLines.push({rgba, width, height,
                    words: `${shown === '' ? '（名前なし）' : shown}\n${keptTimeText(time)}`});
  }

  function keptListChoose() {
    return chooseFromPictureList(
        '最近の盤面', '閉じる前や置き換える前の盤面と、Output で上書きした\nファイルの元の盤面です。' +
        '盤面に描くものを選んでください。', '盤面に描く', keptLines.splice(0), 0, 'kept-list');
  }

  // The board's text: the page names its Japanese faces, the browser takes the first it has.
  const kBoardFont = '12px "IPAPGothic", "IPA PGothic", "Noto Sans CJK JP", sans-serif';

  function printLine(rgba, width, height, x, y, text) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {alpha: false});
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
    context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    context.font = kBoardFont;
    context.fillStyle = '#000';
    context.textBaseline = 'top';
    context.fillText(text, x, y + 1);
    pixels.set(context.getImageData(0, 0, width, height).data);
  }

  // The effect timer: an interval that, like the desktop's, restarts when its interval changes.
  let timer = null;
  let interval = 25;
  let onTick = null;
  let tickWaiting = false;

  function tick() {
    // A tick that could not run yet is not piled up behind a box.
    if (tickWaiting || !onTick) return;
    tickWaiting = true;
    call(onTick).finally(() => { tickWaiting = false; });
  }

  function startTimer() {
    if (timer === null) timer = setInterval(tick, interval);
  }

  function stopTimer() {
    if (timer !== null) clearInterval(timer);
    timer = null;
  }

  function setTimerInterval(milliseconds) {
    interval = milliseconds;
    if (timer !== null) {
      clearInterval(timer);
      timer = setInterval(tick, interval);
    }
  }

  // Local storage keeps text; each byte is one character, so the entry holds the file's bytes.
  function readStored(key) {
    let entry = null;
    try {
      entry = window.localStorage.getItem(key);
    } catch (error) {
      return null;
    }
    if (entry === null) return null;
    const bytes = [];
    for (const character of entry) {
      const code = character.codePointAt(0);
      if (code < 256) {
        bytes.push(code);
      } else {
        bytes.push(...new TextEncoder().encode(character));
      }
    }
    return new Uint8Array(bytes);
  }

  function storedKeys(prefix) {
    try {
      const keys = [];
      for (let i = 0; i < window.localStorage.length; i += 1) {
        const key = window.localStorage.key(i);
        if (key !== null && key.startsWith(prefix)) keys.push(key.slice(prefix.length));
      }
      // Only keys that could be a kept board's cross; anything else is no board of ours.
      return keys.filter((key) => /^[A-Za-z0-9_%-]+$/.test(key));
    } catch (error) {
      return [];
    }
  }

  function removeStored(key) {
    try {
      window.localStorage.removeItem(key);
    } catch (error) {
      // Storage switched off: there is nothing to remove.
    }
  }

  function writeStored(key, bytes) {
    try {
      window.localStorage.setItem(key, String.fromCharCode(...bytes));
      return true;
    } catch (error) {
      return false;
    }
  }

  // The names the browser saves exactly as written: it replaces control and format characters
  // (such as U+202E), the characters no file system of its own takes, and dots and spaces at
  // either end, and it renames names that are only dots or a device's name on Windows.
  const kRefusedAnywhere = /[\p{Cc}\p{Cf}"~*/:<>?\\|]/u;
  const kRefusedAtEnds = /^[.\s]|[.\s]$/u;
  const kDeviceNames = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\..*)?$/i;

  function savesAsWritten(name) {
    return name !== '' && !kRefusedAnywhere.test(name) && !kRefusedAtEnds.test(name) &&
           !kDeviceNames.test(name);
  }

  function download(name, bytes) {
    if (!savesAsWritten(name)) return false;
    const address = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = document.createElement('a');
    link.href = address;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(address), 60000);
    return true;
  }

  // Held until the page goes away. A page being left or reloaded may hold it a moment longer,
  // so a page waits a little before it takes the lock for another's.
  const locks = new Map();

  // The first request starts the wait; every later one, such as エンド opening the start screen
  // again in the same page, gets the same answer.
  function acquireInstance(name) {
    if (!navigator.locks) return Promise.resolve(true);
    if (!locks.has(name)) {
      locks.set(name, new Promise((resolve) => {
        const giveUp = new AbortController();
        const timer = setTimeout(() => giveUp.abort(), 2000);
        navigator.locks.request(name, {signal: giveUp.signal}, () => {
          clearTimeout(timer);
          resolve(true);
          return new Promise((release) => releases.push(release));
        }).catch(() => resolve(false));
      }));
    }
    return locks.get(name);
  }

  // A page that is left lets go of its locks at once, also when the browser keeps it for the
  // back button; brought back, it starts afresh and asks again.
  const releases = [];
  window.addEventListener('pagehide', () => {
    for (const release of releases.splice(0)) release();
  });
  window.addEventListener('pageshow', (event) => {
    if (event.persisted && locks.size) window.location.reload();
  });

  // The two lines the game's and the editor's paste read: the code, then the link to play it.
  async function copyStage(code, link) {
    const address = new URL(link, window.location.href).href;
    try {
      await navigator.clipboard.writeText(`${code}\n${address}`);
      return `1${address}`;
    } catch (error) {
      return `0${address}`;
    }
  }

  // The least count the editor proved for the board of a test play, for the game page the
  // test play opens: only for that very code, never trusted for another.
  const kProvedKey = 'tessary.proved';

  function keepProvedLeast(code, least) {
    try {
      window.localStorage.setItem(kProvedKey, `${code} ${least}`);
    } catch (error) {
      // The game proves the board itself then.
    }
  }

  function provedLeast(code) {
    let entry = null;
    try {
      entry = window.localStorage.getItem(kProvedKey);
    } catch (error) {
      return 0;
    }
    const match = /^(\S+) ([1-9][0-9]{0,4})$/.exec(entry || '');
    return match && match[1] === code ? Number(match[2]) : 0;
  }

  // A fragment or a pasted text as a code: the part after a link's "#", or the first line of
  // the copy's two lines; a fragment that is no valid percent-encoding stays as it is, and the
  // decoder says what is wrong with it.
  function decodedFragment(fragment) {
    try {
      return decodeURIComponent(fragment);
    } catch (error) {
      return fragment;
    }
  }

  function codeOfText(text) {
    const first = (text || '').trim().split(/\s+/)[0] || '';
    const hash = first.indexOf('#');
    return hash >= 0 ? decodedFragment(first.slice(hash + 1)) : first;
  }

  // The keys of both pages, in one table. CursorKey: Up, Down, Left, Right, Press, Cancel.
  const kCursorKeys = {
    ArrowUp: 0, ArrowDown: 1, ArrowLeft: 2, ArrowRight: 3,
    ' ': 4, Enter: 4, Backspace: 5, Delete: 5,
  };
  const kKeypadSteps = {Numpad8: 0, Numpad2: 1, Numpad4: 2, Numpad6: 3};

  function cursorKeyOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
    let key = kCursorKeys[event.key];
    if (key === undefined && event.code === 'NumpadEnter') key = 4;
    if (key === undefined && event.code in kKeypadSteps && /^[0-9]$/.test(event.key)) {
      key = kKeypadSteps[event.code];
    }
    return key;
  }

  // A key with its modifiers as the tables name it: "Ctrl+Shift+Z", "H", "F5".
  function shortcutOf(event) {
    const key = event.key.length === 1 ? event.key.toUpperCase() : event.key;
    return (event.ctrlKey || event.metaKey ? 'Ctrl+' : '') + (event.altKey ? 'Alt+' : '') +
           (event.shiftKey && key.length === 1 && /[A-Z]/.test(key) ? 'Shift+' : '') + key;
  }

  // A page whose script tag names a lock asks for it as the script loads, before anything else
  // of the page: the built-in run's, which a page with a fragment (a custom run) never takes.
  const early = document.currentScript && document.currentScript.dataset.lock;
  if (early && !window.location.hash) acquireInstance(early);

  function openPage(address) {
    return window.open(address, '_blank') !== null;
  }

  // Runs one exported function after every call before it has finished, boxes included.
  function call(name, ...args) {
    const run = () => {
      calls += 1;
      const types = args.map((arg) => (typeof arg === 'string' ? 'string' : 'number'));
      return Promise.resolve(module.ccall(name, null, types, args, {async: true}))
          .finally(() => { calls -= 1; });
    };
    const result = queue.then(run);
    queue = result.catch((error) => console.error(error));
    return result;
  }

  function busy() {
    return calls > 0 || openBoxes.length > 0;
  }

  // While the solver works on the page's own thread it pauses now and then, and this panel
  // says so: after a moment, so that a quick check does not flash, inside the window as on the
  // desktop, with the keyboard left where it was. Escape or the button cancels.
  const kBusyDelayMs = 200;
  let busyPanel = null;
  let busyTimer = 0;
  let busyCancel = 0;  // the address of the work's cancel flag in the module's memory

  function cancelWork() {
    // A byte the solver reads after each pause: no call into the module while one is paused.
    if (busyCancel) module.HEAPU8[busyCancel] = 1;
  }

  function cancelOnEscape(event) {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    cancelWork();
  }

  function showBusy(detail, cancelFlag) {
    hideBusy();
    // When the work began, for the benchmark of the panel's delay.
    window.tessaryWorkSince = performance.now();
    busyCancel = cancelFlag;
    busyPanel = document.createElement('div');
    busyPanel.className = 'busy';
    busyPanel.id = 'busy-box';
    busyPanel.setAttribute('role', 'status');
    busyPanel.setAttribute('aria-label', '確かめています');
    busyPanel.hidden = true;
    const title = document.createElement('div');
    title.className = 'busy-title';
    title.textContent = '確かめています…';
    busyPanel.append(title);
    if (detail) {
      const line = document.createElement('div');
      line.className = 'busy-detail';
      line.textContent = detail;
      busyPanel.append(line);
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.id = 'busy-cancel';
    button.textContent = 'やめる (Esc)';
    button.tabIndex = -1;
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', cancelWork);
    busyPanel.append(button);
    (document.querySelector('main.window .client') || document.body).append(busyPanel);
    document.addEventListener('keydown', cancelOnEscape, true);
    busyTimer = setTimeout(() => { if (busyPanel) busyPanel.hidden = false; }, kBusyDelayMs);
  }

  // A pause of work on the page's thread: until the browser has drawn its next frame (and taken
  // the input that came meanwhile), or at once in a tab nobody sees, which draws no frames.
  const resumeChannel = new MessageChannel();
  let resumeWork = null;
  resumeChannel.port1.onmessage = () => {
    const resume = resumeWork;
    resumeWork = null;
    if (resume) resume();
  };

  // A tab hidden while the work waits for a frame would wait until it is seen again.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && resumeWork) resumeChannel.port2.postMessage(0);
  });

  function breathe() {
    return new Promise((resolve) => {
      resumeWork = resolve;
      if (document.hidden) {
        resumeChannel.port2.postMessage(0);
      } else {
        requestAnimationFrame(() => resumeChannel.port2.postMessage(0));
      }
    });
  }

  function hideBusy() {
    clearTimeout(busyTimer);
    document.removeEventListener('keydown', cancelOnEscape, true);
    if (busyPanel) busyPanel.remove();
    busyPanel = null;
    busyCancel = 0;
  }

  // The pictures the desktop programs embed, decoded here into RGBA for the module.
  const kPictures = ['pictures/tiles.png', 'pictures/good.png', 'pictures/out.png'];

  async function decodePicture(address) {
    const response = await fetch(address);
    if (!response.ok) throw new Error(`${address}: ${response.status}`);
    const bitmap = await createImageBitmap(await response.blob(),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }

  function handPicture(index, image) {
    const buffer = module._web_buffer(image.data.length);
    module.HEAPU8.set(image.data, buffer);
    module._web_set_picture(index, buffer, image.width, image.height);
  }

  // Starts the module; `loadPictures()` then decodes and hands it the pictures, the first
  // `pictureCount` of them (the editor needs only the atlas).
  async function start(pictureCount) {
    const handlers = {
      showPixels, showCursor, setText, setEnabled, setValue, elementText, showMessage, ask,
      printLine, setTimerInterval, startTimer, stopTimer, readStored, writeStored, storedKeys,
      removeStored, keptListAdd, keptListChoose, download,
      openPage, acquireInstance, showBusy, hideBusy, breathe, stageListAdd, stageListChoose, copyStage,
      keepProvedLeast,
    };
    module = await TessaryModule({page: handlers});
    const loadPictures = () => Promise.all(
        kPictures.slice(0, pictureCount).map((address) => decodePicture(address))).then((images) => {
      images.forEach((image, index) => handPicture(index, image));
    });
    return {module, loadPictures};
  }

  // Installable and offline: the worker keeps the whole site once it has been seen. It is
  // registered once the page has loaded, so that its fetches wait for the page's own.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('worker.js', {updateViaCache: 'none'})
          .catch((error) => console.warn('Tessary: no offline copy:', error));
    });
  }

  return {
    onTouch, windowPoint, lastPointer: () => lastPointer,
    windowScale: () => fit.scale,
    addCanvas, call, busy, start, showMessage, askText, pastedCode, acquireInstance, provedLeast,
    decodedFragment, codeOfText, cursorKeyOf, shortcutOf,
    setTickHandler(name) { onTick = name; },
    module: () => module,
  };
})();
