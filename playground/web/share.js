// Share links: the files and options of the page in the URL's fragment,
// "#s1=" and the state as JSON, compressed (raw deflate, the browser's own
// CompressionStream) and in base64url. Where the browser has no
// CompressionStream, "#u1=" and the same JSON uncompressed; both open
// anywhere. The fragment never reaches a server.
(function (root) {
  'use strict';

  const COMPRESSED = '#s1=';
  const PLAIN = '#u1=';

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function through(stream, bytes) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }

  const canCompress = typeof CompressionStream === 'function' &&
                      typeof DecompressionStream === 'function';

  // The fragment for `state`, a value that JSON holds.
  async function linkFragment(state) {
    const json = new TextEncoder().encode(JSON.stringify(state));
    if (!canCompress) return PLAIN + base64url(json);
    return COMPRESSED + base64url(await through(new CompressionStream('deflate-raw'), json));
  }

  // The state of a fragment that linkFragment made; null for any other.
  async function stateOfFragment(fragment) {
    try {
      let json;
      if (fragment.startsWith(COMPRESSED)) {
        if (!canCompress) return null;
        const bytes = fromBase64url(fragment.slice(COMPRESSED.length));
        json = await through(new DecompressionStream('deflate-raw'), bytes);
      } else if (fragment.startsWith(PLAIN)) {
        json = fromBase64url(fragment.slice(PLAIN.length));
      } else {
        return null;
      }
      return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(json));
    } catch (broken) {
      return null;
    }
  }

  root.modegenShare = { linkFragment, stateOfFragment };
})(window);
