// Share links: the program and the room packed into the address's fragment (after '#'),
// which the browser never sends to a server. Packed as one block of bytes, compressed with
// the browser's own deflate (CompressionStream 'deflate-raw') and written in base64url.
//
// The block: 1 byte version (1), 1 byte the robot's direction (room files do not hold it),
// 4 bytes the program's length (little-endian), the program in UTF-8, then the room file's
// bytes as the core saves them.
export const FragmentKey = 'z=';
// Longer links are refused: mail and chat programs cut them, some browsers refuse them.
export const MaxLinkLength = 32000;

const Version = 1;

async function pipe(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x2000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x2000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  const binary = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// {text, room: Uint8Array, direction} → the fragment, without '#'.
export async function encodeShare({ text, room, direction = 0 }) {
  const program = new TextEncoder().encode(text);
  const block = new Uint8Array(6 + program.length + room.length);
  const view = new DataView(block.buffer);
  block[0] = Version;
  block[1] = direction & 3;
  view.setUint32(2, program.length, true);
  block.set(program, 6);
  block.set(room, 6 + program.length);
  return FragmentKey + toBase64Url(await pipe(block, new CompressionStream('deflate-raw')));
}

// The fragment (with or without '#') → {text, room, direction}; throws Error with a Slovak
// text when it is not a share link of this version or is damaged.
export async function decodeShare(fragment) {
  const body = fragment.replace(/^#/, '');
  if (!body.startsWith(FragmentKey)) throw new Error('Odkaz neobsahuje program.');
  let block;
  try {
    block = await pipe(fromBase64Url(body.slice(FragmentKey.length)), new DecompressionStream('deflate-raw'));
  } catch {
    throw new Error('Odkaz je poškodený (možno sa pri kopírovaní skrátil).');
  }
  if (block.length < 6 || block[0] !== Version) throw new Error('Odkaz je z inej verzie Zubala.');
  const length = new DataView(block.buffer, block.byteOffset).getUint32(2, true);
  if (6 + length > block.length) throw new Error('Odkaz je poškodený (možno sa pri kopírovaní skrátil).');
  return {
    text: new TextDecoder('utf-8', { fatal: true }).decode(block.subarray(6, 6 + length)),
    room: block.slice(6 + length),
    direction: block[1],
  };
}

// The whole address of the page with the fragment.
export function shareUrl(pageUrl, fragment) {
  const url = new URL(pageUrl);
  url.hash = fragment;
  return url.href;
}

export function isShareFragment(hash) {
  return hash.replace(/^#/, '').startsWith(FragmentKey);
}
