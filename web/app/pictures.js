// The desktop's pictures (imgs/*.bmp), each drawn with its top-left pixel's colour
// transparent, exactly as the workbench loads them. Each canvas also keeps the file's own
// pixels (rgba) for the core, which composes the room's image from them.

// In the order the core numbers them: brick, mark, the robot facing 0 to 3.
export const PictureNames = ['tehla', 'znacka', 'vozad0', 'vozad1', 'vozad2', 'vozad3'];

async function loadPicture(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Obrázok ${url} sa nedá načítať.`);
  const bitmap = await createImageBitmap(await response.blob(), {
    colorSpaceConversion: 'none',
    premultiplyAlpha: 'none',
  });
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(bitmap, 0, 0);
  const data = ctx.getImageData(0, 0, canvas.width, canvas.height);
  const p = data.data;
  canvas.rgba = new Uint8Array(p);
  const [r, g, b] = [p[0], p[1], p[2]];
  for (let i = 0; i < p.length; i += 4) {
    if (p[i] === r && p[i + 1] === g && p[i + 2] === b) p[i + 3] = 0;
  }
  ctx.putImageData(data, 0, 0);
  return canvas;
}

export async function loadPictures(base) {
  const list = await Promise.all(PictureNames.map((n) => loadPicture(`${base}${n}.bmp`)));
  return Object.fromEntries(PictureNames.map((n, i) => [n, list[i]]));
}
