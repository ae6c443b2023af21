// Which pupils handed in the same program, or nearly: each program is normalised (comments
// and blank lines dropped, upper case, every run of blanks one space), then split into
// tokens (words, numbers and single signs). Two programs are "rovnaké" when the normalised
// texts are equal, "podobné" when the token edit distance (insert, delete or change one
// token) is at most a tenth of the longer program's tokens.
export const SimilarShare = 0.1;

// Drops // line comments and { brace } comments (one never closed runs to the end), but not
// inside "strings".
export function stripComments(text) {
  let out = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (c === '"') {
      const end = text.indexOf('"', i + 1);
      const stop = end < 0 ? text.length : end + 1;
      out += text.slice(i, stop);
      i = stop - 1;
    } else if (c === '/' && text[i + 1] === '/') {
      while (i < text.length && text[i] !== '\n') ++i;
      out += '\n';
    } else if (c === '{') {
      while (i < text.length && text[i] !== '}') {
        if (text[i] === '\n') out += '\n';
        ++i;
      }
    } else {
      out += c;
    }
  }
  return out;
}

export function normaliseProgram(text) {
  return stripComments(text.replace(/\r\n?/g, '\n'))
    .split('\n')
    .map((line) => line.replace(/\s+/g, ' ').trim().toUpperCase())
    .filter((line) => line)
    .join('\n');
}

export function tokens(normalised) {
  return normalised.match(/"[^"\n]*"?|[\p{L}\p{N}_]+|[^\s\p{L}\p{N}_]/gu) ?? [];
}

// The edit distance of two token lists when it is at most `limit`, else limit + 1: only a
// band of 2 * limit + 1 diagonals is filled, so long programs cost length × limit.
export function boundedDistance(a, b, limit) {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  const inf = limit + 1;
  let prev = new Array(b.length + 1).fill(inf);
  for (let j = 0; j <= Math.min(b.length, limit); ++j) prev[j] = j;
  for (let i = 1; i <= a.length; ++i) {
    const cur = new Array(b.length + 1).fill(inf);
    if (i <= limit) cur[0] = i;
    const from = Math.max(1, i - limit);
    const to = Math.min(b.length, i + limit);
    let best = cur[0];
    for (let j = from; j <= to; ++j) {
      const change = prev[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1);
      cur[j] = Math.min(change, prev[j] + 1, cur[j - 1] + 1, inf);
      best = Math.min(best, cur[j]);
    }
    if (best > limit) return inf;
    prev = cur;
  }
  return Math.min(prev[b.length], inf);
}

// programs: [{pupilId, text}] of one task, one each. Gives the pairs that match:
// [{a, b, kind: 'same'|'similar', distance}] with a, b the pupils' ids.
export function similarPairs(programs) {
  const prepared = programs.map((p) => {
    const normal = normaliseProgram(p.text);
    return { pupilId: p.pupilId, normal, tokens: tokens(normal) };
  }).filter((p) => p.tokens.length > 0);
  const pairs = [];
  for (let i = 0; i < prepared.length; ++i) {
    for (let j = i + 1; j < prepared.length; ++j) {
      const a = prepared[i], b = prepared[j];
      if (a.normal === b.normal) {
        pairs.push({ a: a.pupilId, b: b.pupilId, kind: 'same', distance: 0 });
        continue;
      }
      const limit = Math.floor(SimilarShare * Math.max(a.tokens.length, b.tokens.length));
      const distance = boundedDistance(a.tokens, b.tokens, limit);
      if (distance <= limit) pairs.push({ a: a.pupilId, b: b.pupilId, kind: 'similar', distance });
    }
  }
  return pairs;
}
