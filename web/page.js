// The page around the show: reads the program's options from the URL
// fragment, loads the program and its data with a progress bar, starts on a
// click, tap or key (at once with /nosound), draws the frames the program
// hands it on the canvas, plays its sound through Web Audio, and offers a
// control bar for the mouse and touch screens.
'use strict';

const KEY_SPACE = 0x20;
const BAR_IDLE_MS = 2000;
const SOUND_BLOCK_FRAMES = 2048;   // what Web Audio asks for at a time (about 43 ms at 48 kHz)

const words = decodeURIComponent(location.hash.slice(1)).split(/\s+/).filter(w => w.length > 0);
const has = word => words.some(w => w.toLowerCase() === word);
const windowed = has('--window');
const silent = has('/nosound') || has('--headless') || has('--bench') || has('--help') || has('--version');

const byId = id => document.getElementById(id);
const canvas = byId('screen');
const cover = byId('cover');
const coverText = byId('cover-text');
const output = byId('output');
const progressFill = byId('progress-fill');
const bar = byId('bar');
const seek = byId('seek');
const seekFill = byId('seek-fill');
const marksBox = byId('marks');
const timeText = byId('time');
const playButton = byId('play');
const note = byId('note');
const context2d = canvas.getContext('2d', { alpha: false });

// What the tests read: where the page is, and what the program said.
const corvane = window.corvane = {
  state: 'loading', exitCode: null, output: [], firstFrameMs: null, frames: 0,
};

let image = null;
let pixels32 = null;
let audio = null;          // the AudioContext, made on the starting gesture
let soundNode = null;
let clockFromAudio = false;
let lastClock = 0;
let ready = false;
let started = false;
let wantStart = silent;

function say(line) {
  corvane.output.push(line);
  output.textContent += line + '\n';
}

function formatTime(t) {
  const s = Math.max(0, Math.floor(t));
  return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
}

// The canvas fills the window with its aspect kept; with --window it sits at
// three times its size in the top-left corner, in whole device pixels.
function layout() {
  const w = canvas.width, h = canvas.height;
  const ratio = window.devicePixelRatio || 1;
  let cssW, cssH, left = 0, top = 0;
  if (windowed) {
    const scale = 3 * Math.max(1, Math.round(ratio)) / ratio;
    cssW = w * scale; cssH = h * scale;
  } else {
    const scale = Math.min(innerWidth / w, innerHeight / h);
    cssW = w * scale; cssH = h * scale;
    left = (innerWidth - cssW) / 2; top = (innerHeight - cssH) / 2;
  }
  Object.assign(canvas.style, { width: cssW + 'px', height: cssH + 'px', left: left + 'px', top: top + 'px' });
}
addEventListener('resize', layout);
layout();

function clockSeconds() {
  let t;
  if (clockFromAudio) {
    // The audio clock, between its updates carried on by the page's clock.
    const stamp = audio.getOutputTimestamp();
    t = stamp.performanceTime > 0
      ? stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000
      : audio.currentTime;
  } else {
    t = performance.now() / 1000;
  }
  lastClock = Math.max(lastClock, t);
  return lastClock;
}

var Module = {
  canvas,
  print: say,
  printErr: say,
  setStatus(text) {
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
    if (m) progressFill.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
  },
  onRuntimeInitialized() {
    ready = true;
    progressFill.style.width = '100%';
    coverText.textContent = silent ? 'Starting…' : 'Click, tap or press a key to start';
    corvane.state = 'ready';
    if (wantStart) start();
  },
  onExit(code) { ended(code); },
  clockSeconds,
  startMode(w, h) {
    canvas.width = w; canvas.height = h;
    image = context2d.createImageData(w, h);
    pixels32 = new Uint32Array(image.data.buffer);
    layout();
  },
  // The program's 0x00RRGGBB words into the canvas's R, G, B, A bytes.
  showFrame(address, pitch) {
    if (!image) return;
    const w = canvas.width, h = canvas.height;
    const heap = new Uint32Array(Module.HEAPU8.buffer);
    for (let y = 0; y < h; y++) {
      const from = (address + y * pitch) >> 2, to = y * w;
      for (let x = 0; x < w; x++) {
        const v = heap[from + x];
        pixels32[to + x] = 0xff000000 | ((v & 0xff) << 16) | (v & 0xff00) | ((v >>> 16) & 0xff);
      }
    }
    context2d.putImageData(image, 0, 0);
    corvane.frames++;
    if (corvane.firstFrameMs === null) corvane.firstFrameMs = performance.now();
  },
  openSound() {
    if (!audio) return 0;
    soundNode = audio.createScriptProcessor(SOUND_BLOCK_FRAMES, 0, 2);
    soundNode.onaudioprocess = event => {
      const left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      const address = started && corvane.state === 'playing' ? Module._corvane_mix_sound(left.length) : 0;
      if (!address) { left.fill(0); right.fill(0); return; }
      const samples = new Int16Array(Module.HEAPU8.buffer, address, left.length * 2);
      for (let i = 0; i < left.length; i++) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
    };
    soundNode.connect(audio.destination);
    return audio.sampleRate;
  },
  closeSound() {
    if (soundNode) { soundNode.disconnect(); soundNode = null; }
  },
  showMessage(caption, text) {
    note.textContent = text.trim();
    note.hidden = false;
    setTimeout(() => { note.hidden = true; }, 5000);
  },
};

function start() {
  if (started) return;
  started = true;
  corvane.state = 'playing';
  cover.classList.add('gone');
  clockFromAudio = audio !== null && audio.state === 'running';
  try {
    Module.callMain(words);
  } catch (e) {
    if (e !== 'unwind' && !(e && e.name === 'ExitStatus')) throw e;
  }
  if (corvane.state === 'playing') showMarks();
}

function ended(code) {
  if (corvane.state === 'ended') return;
  corvane.state = 'ended';
  corvane.exitCode = code;
  if (audio) audio.close();
  bar.hidden = true;
  cover.classList.remove('gone');
  byId('progress').hidden = true;
  coverText.textContent = code === 0 ? 'The show has ended.' : 'The show could not go on (exit code ' + code + ').';
  byId('again').hidden = false;
}

// The first click, tap or key starts the show: only then may it make sound.
function gesture(event) {
  if (started || corvane.state === 'ended') return;
  if (event.type === 'keydown' && (event.ctrlKey || event.metaKey || event.altKey)) return;
  event.preventDefault();
  if (!silent && !audio) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (Context) { audio = new Context({ latencyHint: 'interactive' }); audio.resume(); }
  }
  wantStart = true;
  coverText.textContent = ready ? 'Starting…' : 'Loading…';
  if (ready) start();
}
cover.addEventListener('pointerdown', gesture);
addEventListener('keydown', gesture, true);
byId('again').addEventListener('click', () => location.reload());

// Alt+Enter, as on the desktop: full screen or not.
function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
}
addEventListener('keydown', event => {
  if (event.altKey && event.key === 'Enter') { event.preventDefault(); toggleFullScreen(); }
});

// The control bar: shown on movement or a tap, hidden after two idle seconds.
let idleTimer = 0;
function wake() {
  if (!started || corvane.state !== 'playing' || has('--bench') || has('--headless')) return;
  bar.hidden = false;
  document.body.classList.remove('idle');
  clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    if (!dragging) { bar.hidden = true; document.body.classList.add('idle'); }
  }, BAR_IDLE_MS);
}
addEventListener('pointermove', wake);
addEventListener('pointerdown', wake);

playButton.addEventListener('click', () => Module._corvane_press_key(KEY_SPACE));
byId('full').addEventListener('click', toggleFullScreen);

function showMarks() {
  const length = Module._corvane_show_length();
  if (!(length > 0)) { requestAnimationFrame(showMarks); return; }
  marksBox.textContent = '';
  const count = Module._corvane_mark_count();
  for (let i = 0; i < count; i++) {
    const mark = document.createElement('span');
    mark.style.left = (100 * Module._corvane_mark(i) / length) + '%';
    marksBox.appendChild(mark);
  }
}

// Dragging or clicking the seek bar seeks there (to the exact time, as every seek is).
let dragging = false;
function seekTo(event) {
  const box = seek.getBoundingClientRect();
  const fraction = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
  Module._corvane_seek(fraction * Module._corvane_show_length());
}
seek.addEventListener('pointerdown', event => { dragging = true; seek.setPointerCapture(event.pointerId); seekTo(event); });
seek.addEventListener('pointermove', event => { if (dragging) seekTo(event); });
seek.addEventListener('pointerup', () => { dragging = false; wake(); });
seek.addEventListener('pointercancel', () => { dragging = false; });

function updateBar() {
  if (started && corvane.state === 'playing' && !bar.hidden) {
    const t = Module._corvane_show_time(), length = Module._corvane_show_length();
    timeText.textContent = formatTime(t) + ' / ' + formatTime(length);
    seekFill.style.width = (length > 0 ? 100 * Math.min(1, t / length) : 0) + '%';
    playButton.textContent = Module._corvane_paused() ? '▶' : '❚❚';
  }
  requestAnimationFrame(updateBar);
}
requestAnimationFrame(updateBar);

// For the tests: the SHA-256 of the screen surface as 8-bit RGB rows, and of
// a file the program wrote.
async function sha256(bytes) {
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(digest), b => b.toString(16).padStart(2, '0')).join('');
}
corvane.surfaceHash = async () => {
  const size = Module._malloc(12);
  const address = Module._corvane_surface(size, size + 4, size + 8);
  const [w, h, pitch] = new Int32Array(Module.HEAPU8.buffer, size, 3);
  Module._free(size);
  if (!address) return null;
  const rgb = new Uint8Array(w * h * 3);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const p = address + y * pitch + 4 * x, q = 3 * (y * w + x);
      rgb[q] = Module.HEAPU8[p + 2]; rgb[q + 1] = Module.HEAPU8[p + 1]; rgb[q + 2] = Module.HEAPU8[p];
    }
  return { width: w, height: h, sha256: await sha256(rgb) };
};
corvane.fileHash = async path => sha256(Module.FS.readFile(path));
