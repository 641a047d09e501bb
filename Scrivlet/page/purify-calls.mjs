// DOMPurify reaches every DOM property and built-in it uses through
// wrappers made when it loads, so that nothing a document does later to the
// prototypes can change what the sanitiser calls. Its wrapper gathers the
// arguments into a fresh array and calls Reflect.apply; in this engine that
// is a third of the sanitiser's time on a long article, one call per
// property read of every node. The same guarantee holds with
// Function.prototype.call bound to the function once, at load, which the
// engine calls without the array: this build step makes that one change
// (and the same for its RegExp test), and fails the build if the package's
// text is not what it expects, so that a newer DOMPurify is looked at again
// rather than built unchanged or half changed.

import { readFile } from 'node:fs/promises';

const WRAPPER = `function unapply(func) {
	return function(thisArg) {
		for (var _len = arguments.length, args = new Array(_len > 1 ? _len - 1 : 0), _key = 1; _key < _len; _key++) args[_key - 1] = arguments[_key];
		return apply(func, thisArg, args);
	};
}`;

const CHANGES = [
  // Taken from the intact built-ins before any wrapper is made.
  ['const apply = Reflect.apply;\n', 'const apply = Reflect.apply;\nconst bindCall = Function.prototype.bind.bind(Function.prototype.call);\n'],
  [WRAPPER, 'function unapply(func) {\n\treturn bindCall(func);\n}'],
  ['const regExpTestRaw = RegExp.prototype.test;\n', 'const regExpTestRaw = RegExp.prototype.test;\nconst regExpTestCall = bindCall(regExpTestRaw);\n'],
  ['return apply(regExpTestRaw, regExp, [value]);', 'return regExpTestCall(regExp, value);'],
];

// The DOMPurify module source with its calls made directly.
export function directPurifyCalls(source) {
  let text = source.replaceAll('\r\n', '\n');
  for (const [from, to] of CHANGES) {
    const at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + from.length) >= 0) {
      throw new Error(`DOMPurify's module is not the one this build knows (looking for ${JSON.stringify(from.slice(0, 40))}); check purify-calls.mjs against the new version.`);
    }
    text = text.slice(0, at) + to + text.slice(at + from.length);
  }
  return text;
}

// The module the page's bundle takes from the package.
export const PURIFY_MODULE = /[\\/]dompurify[\\/]dist[\\/]purify\.es\.mjs$/;

export function purifyCallsPlugin() {
  return {
    name: 'purify-calls',
    setup(build) {
      build.onLoad({ filter: PURIFY_MODULE }, async (args) => ({
        contents: directPurifyCalls(await readFile(args.path, 'utf8')),
        loader: 'js',
      }));
    },
  };
}
