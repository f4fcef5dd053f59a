// Rendering: plain DOM, text always set as text (never as HTML).
export function el(tag, attrs = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === 'class') e.className = v;
    else if (k.startsWith('on')) e.addEventListener(k.slice(2), v);
    else e.setAttribute(k, v);
  }
  for (const c of children) e.append(c instanceof Node ? c : document.createTextNode(String(c)));
  return e;
}

// "...1.1" as the Cit. entry shows it, without its empty upper levels.
export function shortCitation(citation) {
  return String(citation || '').replace(/^\.+/, '');
}

// The line's text before the first match, the match, and after it.
export function splitMatch(row) {
  const runs = row.runs || [{ text: row.text, beta: row.text_beta, mark: false }];
  const first = runs.findIndex((r) => r.mark);
  if (first < 0) return { before: row.text, match: '', after: '', afterBeta: '' };
  const join = (list, key) => list.map((r) => r[key]).join('');
  return {
    before: join(runs.slice(0, first), 'text'),
    match: runs[first].text,
    after: join(runs.slice(first + 1), 'text'),
    afterBeta: join(runs.slice(first + 1), 'beta'),
  };
}

// The first word after the match, for sorting (Beta Code without marks).
export function wordAfter(row) {
  const after = splitMatch(row).afterBeta.replace(/[^A-Za-z\s]/g, '').trim();
  return (after.split(/\s+/)[0] || '').toUpperCase();
}

export function lineWithMarks(row) {
  const span = el('span', { class: 'greek' });
  for (const r of row.runs || [{ text: row.text, mark: false }]) {
    span.append(r.mark ? el('mark', {}, r.text) : document.createTextNode(r.text));
  }
  return span;
}

export function kwicRow(row, index, title, link) {
  const parts = splitMatch(row);
  const tr = el('tr', { 'data-index': String(index) });
  tr.append(
    el('td', { class: 'n' }, String(index + 1)),
    el('td', { class: 'cit' }, shortCitation(row.citation)),
    el('td', {}, row.author_name),
    el('td', {}, title),
    el('td', { class: 'left greek' }, el('span', {}, parts.before)),
    el('td', { class: 'greek' }, el('mark', {}, parts.match)),
    el('td', { class: 'right greek' }, parts.after),
    el('td', {}, el('a', { href: link, class: 'match-link', title: 'A link to this match' }, 'link')),
  );
  const around = [];
  if ((row.before || []).length || (row.after || []).length) {
    const ctx = el('tr', { class: 'around' });
    const cell = el('td', { colspan: '8', class: 'greek around' });
    for (const l of row.before || []) cell.append(el('div', {}, l.unicode));
    cell.append(el('div', {}, lineWithMarks(row)));
    for (const l of row.after || []) cell.append(el('div', {}, l.unicode));
    ctx.append(cell);
    around.push(ctx);
  }
  return [tr, ...around];
}

// The concordance as tab-separated lines: a header, then one row a match.
export function toTsv(rows, titleOf) {
  const clean = (s) => String(s ?? '').replace(/[\t\r\n]/g, ' ');
  const lines = [['citation', 'author', 'work', 'author_name', 'title', 'before', 'match', 'after', 'text', 'text_beta'].join('\t')];
  for (const r of rows) {
    const p = splitMatch(r);
    lines.push([shortCitation(r.citation), r.author, r.work, r.author_name, titleOf(r), p.before, p.match, p.after, r.text, r.text_beta].map(clean).join('\t'));
  }
  return lines.join('\n') + '\n';
}

// The concordance as plain Unicode text with citations.
export function toText(rows, titleOf) {
  return rows.map((r) => {
    const head = `${r.author_name}, ${titleOf(r)} ${shortCitation(r.citation)}`;
    const before = (r.before || []).map((l) => '    ' + l.unicode);
    const after = (r.after || []).map((l) => '    ' + l.unicode);
    return [head, ...before, '  > ' + r.text, ...after].join('\n');
  }).join('\n\n') + '\n';
}

export function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const a = el('a', { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
