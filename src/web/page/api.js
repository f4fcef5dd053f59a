// The server's questions. Every answer is JSON; an error is {message, status}.
export async function ask(path, params = {}, method = 'GET') {
  const query = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) {
    if (v !== undefined && v !== null && v !== '') query.set(k, String(v));
  }
  const url = '/api/' + path + (query.toString() ? '?' + query : '');
  let response;
  try {
    response = await fetch(url, { method, cache: 'no-store' });
  } catch (e) {
    return { ok: false, status: 0, body: { message: 'the server does not answer' } };
  }
  let body;
  try {
    body = await response.json();
  } catch (e) {
    body = { message: 'the server answered what is not JSON' };
  }
  return { ok: response.ok, status: response.status, body };
}
