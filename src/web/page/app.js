// The page: the pattern, the word list, the works, the concordance and the
// reading view, kept in the address (every view has a link).
import { ask } from './api.js';
import { fillHelp } from './help.js';
import { el, shortCitation, kwicRow, wordAfter, toTsv, toText, download } from './views.js';

const $ = (id) => document.getElementById(id);
const PAGE_LINES = 30;
const LINES_ABOVE = 5;

const state = {
  titles: new Map(),   // "author.work" -> title
  works: [],           // the works list, in order
  workIndex: -1,       // the chosen work of the list
  rows: [],            // the concordance, in walk order
  walk: 0,
  walking: false,
  matchIndex: -1,      // the match shown in the reading view
  reading: null,       // {author, work, authorName, title, lines, atStart, atEnd, current}
  saved: [],
  hash: '',
};

function message(text, error = false) { $('message').textContent = text || ''; $('message').classList.toggle('error', error); }
function notices(body) { if (body && body.notices && body.notices.length) message(body.notices.join(' · ')); }
function failed(r) { message(r.body.message || `error ${r.status}`, true); }
function pattern() { return $('pattern').value.trim(); }
function options() { return { pattern: pattern(), diacritics: $('diacritics').checked ? 1 : 0, context: $('context').value }; }
function titleOf(r) { return state.titles.get(`${r.author}.${r.work}`) || `work ${r.work}`; }

// ---- The address.

function linkTo(params) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== undefined && v !== '' && v !== null) q.set(k, v);
  return '#' + q.toString();
}
function searchLink() {
  return linkTo({ view: 'kwic', pattern: pattern(), d: $('diacritics').checked ? 1 : '', c: $('context').value });
}
function readLink(author, work, cit) {
  return linkTo({ view: 'read', author, work, cit, pattern: pattern(), d: $('diacritics').checked ? 1 : '', c: $('context').value });
}
function setHash(h) { state.hash = h; if (location.hash !== h) history.pushState(null, '', h); }

async function route() {
  if (location.hash === state.hash && state.hash !== '') return;
  state.hash = location.hash;
  const q = new URLSearchParams(location.hash.slice(1));
  if (q.has('pattern')) { $('pattern').value = q.get('pattern'); showGreek(); }
  $('diacritics').checked = q.get('d') === '1';
  if (q.has('c')) $('context').value = q.get('c');
  if (q.get('view') === 'read' && q.has('author') && q.has('work')) {
    showView('read');
    if (pattern() && state.rows.length === 0) concordance(false);
    await openAt(Number(q.get('author')), Number(q.get('work')), q.get('cit') || '');
  } else if (pattern()) {
    await concordance(true);
  }
}

// ---- The pattern as Greek while it is typed.

let greekAsked = 0;
async function showGreek() {
  const text = pattern();
  const n = ++greekAsked;
  if (!text) { $('greek').textContent = ''; return; }
  const r = await ask('greek', { beta: text });
  if (n !== greekAsked) return;
  $('greek').textContent = r.ok ? r.body.unicode : '';
  if (!r.ok) message(r.body.message, true); else message('');
}

// ---- F1, F2, F3.

async function words() {
  if (!pattern()) return message('Type a pattern first');
  const { context, ...wordOptions } = options();
  const r = await ask('words', wordOptions);
  if (!r.ok) return failed(r);
  notices(r.body);
  const list = $('words');
  list.replaceChildren();
  $('words-count').textContent = r.body.words.length ? `(${r.body.words.length})` : '';
  // The first hundred, as the workstation's list.
  for (const w of r.body.words.slice(0, 100)) {
    list.append(el('li', { title: w.word_beta, onclick: () => { $('pattern').value = w.word_beta.toLowerCase(); showGreek(); concordance(true); } },
      el('span', {}, w.word), el('span', { class: 'freq' }, String(w.frequency))));
  }
}

async function works() {
  if (!pattern()) return message('Type a pattern first');
  const r = await ask('works', options());
  if (!r.ok) { failed(r); return false; }
  notices(r.body);
  state.works = r.body.works;
  state.workIndex = -1;
  for (const w of r.body.works) state.titles.set(`${w.author}.${w.work}`, w.title);
  const box = $('works');
  box.replaceChildren();
  $('works-total').textContent = r.body.works.length ? `(${r.body.total} in ${r.body.works.length} works)` : '';
  let group = null;
  let last = -1;
  r.body.works.forEach((w, i) => {
    if (w.author !== last) {
      group = el('div', { class: 'author-group' }, el('strong', {}, w.author_name));
      box.append(group);
      last = w.author;
    }
    group.append(el('div', { class: 'work', 'data-index': String(i), onclick: () => chooseWork(i, true) },
      el('span', {}, w.title), el('span', { class: 'count' }, String(w.count))));
  });
  return true;
}

function chooseWork(i, open) {
  state.workIndex = i;
  for (const e of document.querySelectorAll('#works .work')) e.classList.toggle('active', Number(e.dataset.index) === i);
  const w = state.works[i];
  if (open && w) {
    const m = state.rows.findIndex((r) => r.author === w.author && r.work === w.work);
    if (m >= 0) return showMatch(m);
    openAt(w.author, w.work, '');
  }
}

async function authors() {
  const prefix = $('author-prefix').value.trim();
  if (!prefix) return message('Type the start of an author\'s name');
  const r = await ask('authors', { prefix });
  if (!r.ok) return failed(r);
  notices(r.body);
  $('titles').replaceChildren();
  $('authors').replaceChildren(...r.body.authors.map((a) => el('li', { onclick: () => titles(a.author) }, `${a.name} (${a.author})`)));
}

async function titles(author) {
  const r = await ask('titles', { author });
  if (!r.ok) return failed(r);
  for (const t of r.body.titles) state.titles.set(`${author}.${t.work}`, t.title);
  $('titles').replaceChildren(...r.body.titles.map((t) => el('li', { onclick: () => openAt(author, t.work, '') }, `— ${t.title}`)));
}

// ---- The concordance: the walk, paged as it comes.

async function concordance(show) {
  if (!pattern()) return message('Type a pattern first');
  stopWalk();
  if (show) { showView('kwic'); setHash(searchLink()); }
  state.rows = [];
  state.matchIndex = -1;
  renderKwic();
  if (!(await works())) return;
  const r = await ask('matches', options());
  if (!r.ok) return failed(r);
  const walk = r.body.walk;
  state.walk = walk;
  state.walking = true;
  let page = r.body;
  for (;;) {
    if (state.walk !== walk) return;
    state.rows.push(...page.matches);
    notices(page);
    progress(page);
    renderKwic();
    // A page holds at most a hundred rows: a walk may be done before all are read.
    if (page.done && state.rows.length >= page.count) break;
    const more = await ask('matches/more', { walk, from: state.rows.length });
    if (!more.ok) { failed(more); break; }
    page = more.body;
  }
  if (state.walk === walk) state.walking = false;
  $('stop').hidden = true;
}

function progress(page) {
  const n = state.rows.length;
  page = { ...page, done: page.done && n >= page.count };
  const what = n === 1 ? 'match' : 'matches';
  $('progress').textContent = page.done
    ? `${n} ${what}${page.stopped ? ' (stopped)' : ''}${page.limited ? ' (the first ones only)' : ''}` +
      (page.fell_short ? ` (${page.fell_short.message})` : '')
    : `Searching… ${n} ${what} so far`;
  $('stop').hidden = page.done;
}

function stopWalk() {
  if (state.walking && state.walk) ask('matches/stop', { walk: state.walk }, 'POST');
}

function sortedRows() {
  const rows = state.rows.map((r, i) => ({ r, i }));
  if ($('sort').value === 'after') rows.sort((a, b) => wordAfter(a.r).localeCompare(wordAfter(b.r)) || a.i - b.i);
  return rows;
}

function renderKwic() {
  const body = $('kwic').tBodies[0];
  const rows = [];
  for (const { r, i } of sortedRows()) {
    const tr = kwicRow(r, i, titleOf(r), readLink(r.author, r.work, shortCitation(r.citation)));
    tr[0].addEventListener('click', (e) => { if (!e.target.closest('a')) showMatch(i); });
    rows.push(...tr);
  }
  body.replaceChildren(...rows);
}

// ---- The reading view.

function showView(which) {
  $('kwic-view').hidden = which !== 'kwic';
  $('read-view').hidden = which !== 'read';
  $('tab-kwic').classList.toggle('active', which === 'kwic');
  $('tab-read').classList.toggle('active', which === 'read');
}

async function showMatch(i) {
  const r = state.rows[i];
  if (!r) return message(i < 0 ? 'No earlier match' : 'No More Matches');
  state.matchIndex = i;
  await openAt(r.author, r.work, shortCitation(r.citation));
}

// Opens a work at the citation (the work's start when none), a few lines
// above it on the page and its line marked.
async function openAt(author, work, cit) {
  showView('read');
  let current = '';
  if (cit) {
    const g = await ask('goto', { author, work, citation: cit });
    if (!g.ok) return failed(g);
    current = g.body.citation;
  }
  await readPage(author, work, cit, cit ? -LINES_ABOVE : 0, current);
}

async function readPage(author, work, citation, offset, current) {
  const r = await ask('text', { author, work, citation, offset, lines: PAGE_LINES });
  if (!r.ok) return failed(r);
  notices(r.body);
  if (!state.titles.has(`${author}.${work}`)) {
    const t = await ask('titles', { author });
    if (t.ok) for (const x of t.body.titles) state.titles.set(`${author}.${x.work}`, x.title);
  }
  const lines = r.body.lines;
  current = current || (lines[0] && lines[0].citation);
  state.reading = { author, work, lines, atStart: r.body.at_start, atEnd: r.body.at_end, current };
  $('read-title').textContent = `${r.body.author_name}, ${titleOf({ author, work })}`;
  $('cit').value = shortCitation(current);
  const marked = new Set(state.rows.filter((m) => m.author === author && m.work === work).map((m) => m.citation));
  $('text').tBodies[0].replaceChildren(...lines.map((l) => {
    const tr = el('tr', { 'data-cit': shortCitation(l.citation) }, el('td', { class: 'margin' }, shortCitation(l.citation)), el('td', {}, l.text));
    if (l.citation === current) tr.classList.add('current');
    if (marked.has(l.citation)) tr.classList.add('has-match');
    return tr;
  }));
  const link = readLink(author, work, shortCitation(current));
  $('read-link').href = link;
  setHash(link);
  $('canon').hidden = true;
  $('page-up').disabled = r.body.at_start;
  $('page-down').disabled = r.body.at_end;
}

function page(direction) {
  const rd = state.reading;
  if (!rd || rd.lines.length === 0) return;
  if (direction > 0 && rd.atEnd) return message('The end of the work');
  if (direction < 0 && rd.atStart) return message('The start of the work');
  const first = shortCitation(rd.lines[0].citation);
  readPage(rd.author, rd.work, first, direction > 0 ? rd.lines.length - 1 : -(PAGE_LINES - 1), '');
}

async function gotoCitation() {
  const rd = state.reading;
  const cit = $('cit').value.trim();
  if (!rd) return message('Open a work first');
  if (!cit) { $('cit').focus(); return; }
  await openAt(rd.author, rd.work, cit);
}

async function canon() {
  const rd = state.reading;
  if (!rd) return;
  const box = $('canon');
  if (!box.hidden) { box.hidden = true; return; }
  const r = await ask('canon', { author: rd.author, work: rd.work });
  if (!r.ok) return failed(r);
  box.textContent = r.body.lines.join('\n');
  box.hidden = false;
}

function nextMatch(step) {
  if (state.rows.length === 0) return message('No matches: search first');
  const rd = state.reading;
  let i = state.matchIndex;
  if (i < 0 && rd) {
    // From the reading position: the first match after it in walk order.
    i = state.rows.findIndex((r) => r.author === rd.author && r.work === rd.work) - (step > 0 ? 1 : 0);
  }
  showMatch(i + step);
}

function nextWork() {
  if (state.works.length === 0) return message('No works: F2 first');
  const i = state.workIndex + 1;
  if (i >= state.works.length) return message('No more works');
  chooseWork(i, true);
}

function saveCitation() {
  const rd = state.reading;
  if (!rd) return message('Open a work first');
  const line = rd.lines.find((l) => l.citation === rd.current) || rd.lines[0];
  const entry = `${rd.author}.${rd.work} ${titleOf(rd)} ${shortCitation(rd.current)}\t${line ? line.text : ''}\t${location.origin}/${readLink(rd.author, rd.work, shortCitation(rd.current))}`;
  state.saved.push(entry);
  $('saved-box').hidden = false;
  $('saved').append(el('li', { class: 'greek' }, entry.split('\t').slice(0, 2).join(' ')));
  message('Citation saved');
}

// ---- Keys and buttons.

function keydown(e) {
  const inInput = e.target.matches('input, select, textarea');
  const actions = {
    F1: words, F2: works, F3: authors,
    F4: () => chooseWork(Math.max(0, state.workIndex), true),
    F5: nextWork,
    F6: () => nextMatch(e.shiftKey ? -1 : 1),
    F7: gotoCitation,
    F8: () => window.print(),
    F9: saveCitation,
  };
  if (actions[e.key]) { e.preventDefault(); actions[e.key](); return; }
  if (e.key === 'Escape') { stopWalk(); $('help').close(); return; }
  if (!inInput && !$('read-view').hidden && (e.key === 'PageDown' || e.key === 'PageUp')) {
    e.preventDefault();
    page(e.key === 'PageDown' ? 1 : -1);
  }
}

function start() {
  fillHelp($('help-body'));
  $('pattern').addEventListener('input', showGreek);
  $('search').addEventListener('submit', (e) => { e.preventDefault(); concordance(true); });
  $('btn-words').addEventListener('click', words);
  $('btn-works').addEventListener('click', works);
  $('btn-help').addEventListener('click', () => $('help').showModal());
  $('author-form').addEventListener('submit', (e) => { e.preventDefault(); authors(); });
  $('stop').addEventListener('click', stopWalk);
  $('sort').addEventListener('change', renderKwic);
  $('export-tsv').addEventListener('click', () => download('concordance.tsv', toTsv(sortedRows().map((x) => x.r), titleOf), 'text/tab-separated-values;charset=utf-8'));
  $('export-text').addEventListener('click', () => download('concordance.txt', toText(sortedRows().map((x) => x.r), titleOf), 'text/plain;charset=utf-8'));
  $('tab-kwic').addEventListener('click', () => showView('kwic'));
  $('tab-read').addEventListener('click', () => showView('read'));
  $('page-up').addEventListener('click', () => page(-1));
  $('page-down').addEventListener('click', () => page(1));
  $('cit-form').addEventListener('submit', (e) => { e.preventDefault(); gotoCitation(); });
  $('next-match').addEventListener('click', () => nextMatch(1));
  $('prev-match').addEventListener('click', () => nextMatch(-1));
  $('canon-btn').addEventListener('click', canon);
  $('saved-export').addEventListener('click', () => download('citations.tsv', state.saved.join('\n') + '\n', 'text/tab-separated-values;charset=utf-8'));
  document.addEventListener('keydown', keydown);
  window.addEventListener('popstate', route);
  window.addEventListener('hashchange', route);
  route();
}

start();
