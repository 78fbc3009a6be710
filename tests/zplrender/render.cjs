// Renders every label format of a ZPL II stream to PNG files:
//   node render.cjs <stream file> <output prefix> <width mm> <height mm> <dots per mm>
// writes <prefix>0.png, <prefix>1.png, ... and prints their number.
'use strict';
const fs = require('fs');
// Debian's Node 18 has Web Crypto only behind a flag; the renderer needs it global.
if (!globalThis.crypto) globalThis.crypto = require('crypto').webcrypto;
const { ready } = require('zpl-renderer-js');

(async () => {
  const [stream, prefix, width, height, dpmm] = process.argv.slice(2);
  const zpl = fs.readFileSync(stream, 'latin1');
  const { api } = await ready;
  const labels = await api.zplToBase64MultipleAsync(zpl, Number(width), Number(height), Number(dpmm));
  labels.forEach((png, i) => fs.writeFileSync(`${prefix}${i}.png`, Buffer.from(png, 'base64')));
  console.log(labels.length);
  process.exit(0);
})().catch((error) => {
  console.error(String(error));
  process.exit(1);
});
