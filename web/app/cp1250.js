// Program and room files are code page 1250 with CR LF, byte for byte as the desktop
// writes them. Files in UTF-8 (typed in another editor) are accepted on open.

const decoder1250 = new TextDecoder('windows-1250');
const toByte = new Map();
{
  const all = new Uint8Array(256);
  for (let i = 0; i < 256; ++i) all[i] = i;
  const chars = decoder1250.decode(all);
  for (let i = 0; i < 256; ++i) if (!toByte.has(chars[i])) toByte.set(chars[i], i);
}

// One byte for every UTF-16 unit, so offsets in the text and in the bytes agree;
// what code page 1250 cannot hold becomes "?".
export function encode1250(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    bytes[i] = c < 128 ? c : (toByte.get(text[i]) ?? 63);
  }
  return bytes;
}

export function decode1250(bytes) {
  return decoder1250.decode(bytes);
}

// Bytes of a file as editor text: UTF-8 when the bytes are valid UTF-8 beyond plain
// ASCII (or carry its byte-order mark), code page 1250 otherwise; line ends become "\n".
export function decodeProgramFile(bytes) {
  let text;
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) {
    text = new TextDecoder('utf-8').decode(bytes.subarray(3));
  } else {
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
      text = decode1250(bytes);
    }
  }
  return text.replace(/\r\n?/g, '\n');
}

// Editor text as the desktop saves it: every line, the last one too, ends in CR LF;
// an empty text is an empty file.
export function encodeProgramFile(text) {
  if (text === '') return new Uint8Array(0);
  const lines = text.split('\n');
  return encode1250(lines.map((line) => line + '\r\n').join(''));
}
