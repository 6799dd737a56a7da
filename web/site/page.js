// What both pages share: the module and its pictures, the canvases, the boxes, storage and the
// one queue through which every call into the module goes.
'use strict';

const TessaryPage = (() => {
  // The module's calls wait for boxes; one call at a time, in the order the events came.
  let module = null;
  let queue = Promise.resolve();
  let calls = 0;

  const canvases = [];

  // Whole device pixels only: a board square stays a crisp block of pixels at any zoom.
  function deviceScale() {
    return Math.max(1, Math.floor(window.devicePixelRatio || 1));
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

  const kIcons = ['', 'information', 'warning'];
  const openBoxes = [];

  // A modal box with the title, the text and OK; resolves when it is closed by any means.
  function showMessage(icon, title, text) {
    return new Promise((resolve) => {
      const box = document.createElement('dialog');
      box.className = 'message';
      box.setAttribute('aria-labelledby', 'message-title');
      const heading = document.createElement('div');
      heading.className = 'message-title';
      heading.id = 'message-title';
      heading.textContent = title;
      const body = document.createElement('div');
      body.className = 'message-body';
      if (kIcons[icon]) {
        const mark = document.createElement('span');
        mark.className = `message-icon ${kIcons[icon]}`;
        mark.setAttribute('aria-hidden', 'true');
        mark.textContent = icon === 1 ? 'i' : '!';
        body.append(mark);
      }
      const words = document.createElement('p');
      words.className = 'message-text';
      words.textContent = plainLines(text);
      body.append(words);
      const ok = document.createElement('button');
      ok.className = 'message-ok';
      ok.textContent = 'OK';
      ok.addEventListener('click', () => box.close());
      const buttons = document.createElement('div');
      buttons.className = 'message-buttons';
      buttons.append(ok);
      box.append(heading, body, buttons);
      box.addEventListener('close', () => {
        box.remove();
        openBoxes.splice(openBoxes.indexOf(box), 1);
        resolve();
      });
      document.body.append(box);
      openBoxes.push(box);
      box.showModal();
      ok.focus();
    });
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

  function writeStored(key, bytes) {
    try {
      window.localStorage.setItem(key, String.fromCharCode(...bytes));
      return true;
    } catch (error) {
      return false;
    }
  }

  function download(name, bytes) {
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
    const early = window.tessaryEarlyLock;
    if (!locks.has(name) && early && early.name === name) {
      locks.set(name, early.granted);
      releases.push(() => early.releases.splice(0).forEach((release) => release()));
    }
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

  function hideBusy() {
    clearTimeout(busyTimer);
    document.removeEventListener('keydown', cancelOnEscape, true);
    if (busyPanel) busyPanel.remove();
    busyPanel = null;
    busyCancel = 0;
  }

  // Calls `name` with a string the module reads back as a C string.
  function rawCall(name, returns, types, args) {
    return module.ccall(name, returns, types, args);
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
      showPixels, showCursor, setText, setEnabled, setValue, elementText, showMessage,
      printLine, setTimerInterval, startTimer, stopTimer, readStored, writeStored, download,
      openPage, acquireInstance, showBusy, hideBusy,
    };
    module = await TessaryModule({page: handlers});
    const loadPictures = () => Promise.all(
        kPictures.slice(0, pictureCount).map((address) => decodePicture(address))).then((images) => {
      images.forEach((image, index) => handPicture(index, image));
    });
    return {module, loadPictures};
  }

  return {
    addCanvas, call, busy, rawCall, start, showMessage, acquireInstance,
    setTickHandler(name) { onTick = name; },
    module: () => module,
  };
})();
