// Which program a class task opens with when this browser and the class server each keep
// one: this browser's copy {text, saved, server} (saved: when it was typed, by this
// computer's clock; server: the server's time of the draft it last matched) and the
// server's newest {text, time} (a draft or a submission, by the server's clock).

// A program as the server gives it back, as editor text: the page saves every line with
// CR LF, the last one too, so that line end is the saving's, not the pupil's.
export function serverText(program) {
  return program.replace(/\r\n?/g, '\n').replace(/\n$/, '');
}

// {text, from: 'browser'|'server'|'none', other}: other is the program not taken, when it
// has text and differs, so that it stays in reach.
export function chooseTaskWork(local, server) {
  if (!local && !server) return { text: '', from: 'none', other: null };
  if (!server) return { text: local.text, from: 'browser', other: null };
  if (!local) return { text: server.text, from: 'server', other: null };
  if (local.text === server.text) return { text: local.text, from: 'browser', other: null };
  // Nothing reached the server since this browser last matched it: what differs here is
  // newer. Only when both changed do the two clocks decide.
  const browserNewer = (local.server && server.time <= local.server) || local.saved > server.time;
  const [text, other] = browserNewer ? [local.text, server.text] : [server.text, local.text];
  return { text, from: browserNewer ? 'browser' : 'server', other: other.trim() ? other : null };
}
