// The keys of the page, as the workstation's function keys.
export const keys = [
  ['F1', 'Words: the word list\'s words that match the pattern, with their frequencies'],
  ['F2', 'Works: the works that contain the pattern, by author, with counts and the total'],
  ['F3', 'Authors: the authors whose names begin as typed'],
  ['F4', 'Open the chosen work in the reading view'],
  ['F5', 'The next work of the list'],
  ['F6', 'The next match (Shift+F6: the previous one)'],
  ['F7', 'Go to the citation typed in Cit.'],
  ['F8', 'Print the reading view'],
  ['F9', 'Save the current citation (the list can be downloaded)'],
  ['Enter', 'In the pattern box: the concordance of every match'],
  ['PgUp / PgDn', 'In the reading view: the page before / after'],
  ['Esc', 'Stop a running search; close this help'],
];

export function fillHelp(element) {
  const table = document.createElement('table');
  for (const [key, what] of keys) {
    const row = table.insertRow();
    const k = row.insertCell();
    k.innerHTML = '<kbd></kbd>';
    k.firstChild.textContent = key;
    row.insertCell().textContent = what;
  }
  const p = document.createElement('p');
  p.textContent = 'Patterns are Beta Code: mh=nin is μῆνιν. Between patterns, & finds both near one another, ' +
    '% the first without the second near it, ~ either. Every match and every reading position has a link ' +
    'that opens the same view when pasted into the address bar.';
  element.replaceChildren(p, table);
}
