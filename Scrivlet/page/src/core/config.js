// Reads the configuration object the host assigns to `MarkdownWebViewConfig`
// before any page script runs. The host is trusted, but the object crosses a
// process boundary as JSON and older hosts send fewer keys, so every member is
// checked and replaced by a default when it is missing or of the wrong type.
// The result is a frozen plain object; nothing else in the page reads the raw
// configuration.

const POLICIES = new Set(['automatic', 'handledByHost', 'disabled']);
const MODES = new Set(['auto', 'light', 'dark']);
const PRESETS = new Set(['system', 'github']);
const LONG_BLOCK_MODES = new Set(['throttled', 'deferred']);
const BODY_WORDS = new Set(['word', 'alnum', 'letter', 'upper', 'upperdigit']);

const CSS_LENGTH = /^-?\d+(?:\.\d+)?px$/;
const CSS_PADDING = /^-?\d+(?:\.\d+)?px(?: -?\d+(?:\.\d+)?px){0,3}$/;
const TOKEN_NAME = /^--[A-Za-z0-9_-]{1,80}$/;
// A language tag as BCP 47 writes it; anything else would only confuse the
// font fallback that `lang` drives.
const LANG_TAG = /^[A-Za-z]{2,8}(?:-[A-Za-z0-9]{1,8})*$/;

export const DEFAULT_TEXTS = Object.freeze({
  copy: 'Copy',
  copied: 'Copied',
  copyFailed: 'Copy failed',
  diagramFailed: "This diagram couldn't be drawn. Here is its source.",
});

export const DEFAULT_REASONING = Object.freeze({
  enabled: true,
  inlineTags: true,
  tags: Object.freeze(['think', 'thinking', 'thought', 'reasoning', 'reason']),
  autoCollapse: true,
  defaultExpanded: false,
  labels: Object.freeze({
    thinking: 'Thinking\u2026',
    done: 'Thought process',
    duration: 'Thought for {seconds}s',
  }),
});

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const bool = (v, fallback) => (typeof v === 'boolean' ? v : fallback);
const str = (v, fallback) => (typeof v === 'string' ? v : fallback);
const nonEmpty = (v) => (typeof v === 'string' && v.length > 0 ? v : undefined);
const oneOf = (set, v, fallback) => (typeof v === 'string' && set.has(v) ? v : fallback);
const positiveInt = (v) => (Number.isInteger(v) && v > 0 ? v : undefined);

// Token maps become CSS custom properties. Names are checked so that a map
// can only ever set custom properties, never a real property; values are
// limited in length and may not hold control characters.
function tokenMap(v) {
  const out = {};
  if (!isObject(v)) return Object.freeze(out);
  for (const [name, value] of Object.entries(v)) {
    if (!TOKEN_NAME.test(name) || typeof value !== 'string') continue;
    if (value.length > 1024 || /[\u0000-\u001f\u007f]/.test(value)) continue;
    out[name] = value.trim();
  }
  return Object.freeze(out);
}

function readTheme(v) {
  const theme = isObject(v) ? v : {};
  const tokens = isObject(theme.tokens) ? theme.tokens : {};
  const code = isObject(tokens.code) ? tokens.code : {};
  return Object.freeze({
    preset: oneOf(PRESETS, theme.preset, 'system'),
    mode: oneOf(MODES, theme.mode, 'auto'),
    light: tokenMap(tokens.light),
    dark: tokenMap(tokens.dark),
    metrics: tokenMap(tokens.metrics),
    codeLight: tokenMap(code.light),
    codeDark: tokenMap(code.dark),
  });
}

function readLayout(v) {
  const layout = isObject(v) ? v : {};
  const pick = (value, re) => (typeof value === 'string' && re.test(value.trim()) ? value.trim() : null);
  return Object.freeze({
    padding: pick(layout.padding, CSS_PADDING),
    bottomGap: pick(layout.bottomGap, CSS_LENGTH),
    fontSize: pick(layout.fontSize, CSS_LENGTH),
    transparent: layout.background === 'transparent',
  });
}

function readTexts(v) {
  const t = isObject(v) ? v : {};
  const out = {};
  for (const key of Object.keys(DEFAULT_TEXTS)) out[key] = nonEmpty(t[key]) ?? DEFAULT_TEXTS[key];
  return Object.freeze(out);
}

function readDiagrams(v) {
  if (!isObject(v) || typeof v.src !== 'string' || v.src.length === 0) return null;
  return Object.freeze({ src: v.src });
}

function readReasoning(v) {
  const r = isObject(v) ? v : {};
  const labels = isObject(r.labels) ? r.labels : {};
  const tags = Array.isArray(r.tags) ? r.tags.filter((t) => typeof t === 'string' && /^[A-Za-z][\w-]*$/.test(t)) : null;
  return Object.freeze({
    enabled: bool(r.enabled, DEFAULT_REASONING.enabled),
    inlineTags: bool(r.inlineTags, DEFAULT_REASONING.inlineTags),
    tags: Object.freeze(tags ?? DEFAULT_REASONING.tags),
    autoCollapse: bool(r.autoCollapse, DEFAULT_REASONING.autoCollapse),
    defaultExpanded: bool(r.defaultExpanded, DEFAULT_REASONING.defaultExpanded),
    labels: Object.freeze({
      thinking: nonEmpty(labels.thinking) ?? DEFAULT_REASONING.labels.thinking,
      done: nonEmpty(labels.done) ?? DEFAULT_REASONING.labels.done,
      duration: nonEmpty(labels.duration) ?? DEFAULT_REASONING.labels.duration,
    }),
  });
}

function readMarkdown(v) {
  const m = isObject(v) ? v : {};
  const upe = m.imageUnitsPerEm;
  return Object.freeze({
    allowRawHTML: bool(m.allowRawHTML, false),
    linkify: bool(m.linkify, true),
    typographer: bool(m.typographer, false),
    breaks: bool(m.breaks, false),
    taskLists: bool(m.taskLists, true),
    emoji: bool(m.emoji, true),
    math: bool(m.math, true),
    imageUnitsPerEm: typeof upe === 'number' && Number.isFinite(upe) && upe > 0 ? upe : null,
    reasoning: readReasoning(m.reasoning),
  });
}

function readImageSources(v) {
  // A prototype-free map, so that a reference such as "constructor" or
  // "__proto__" in an article never finds an inherited member.
  const out = Object.create(null);
  if (!isObject(v)) return Object.freeze(out);
  for (const [key, value] of Object.entries(v)) {
    if (!isObject(value) || typeof value.url !== 'string' || value.url.length === 0) continue;
    const width = positiveInt(value.width);
    const height = positiveInt(value.height);
    out[key] = Object.freeze(width && height ? { url: value.url, width, height } : { url: value.url });
  }
  return Object.freeze(out);
}

function readInteraction(v) {
  const i = isObject(v) ? v : {};
  return Object.freeze({
    links: oneOf(POLICIES, i.links, 'automatic'),
    images: oneOf(POLICIES, i.images, 'automatic'),
    codeCopy: i.codeCopy !== false,
  });
}

function readStreaming(v) {
  const s = isObject(v) ? v : {};
  const threshold = s.longBlockThreshold;
  return Object.freeze({
    incremental: bool(s.incremental, true),
    longBlockMode: oneOf(LONG_BLOCK_MODES, s.longBlockMode, 'throttled'),
    longBlockThreshold: Number.isInteger(threshold) && threshold > 0 ? threshold : 512,
  });
}

function readDataset(v) {
  const out = {};
  if (!isObject(v)) return Object.freeze(out);
  for (const [key, value] of Object.entries(v)) if (typeof value === 'string') out[key] = value;
  return Object.freeze(out);
}

function readExtension(v) {
  if (!isObject(v) || !nonEmpty(v.name)) return null;
  const common = {
    name: v.name,
    action: str(v.action, ''),
    display: nonEmpty(v.display) ?? null,
    className: nonEmpty(v.className) ?? null,
    dataset: readDataset(v.dataset),
  };
  if (v.type === 'delimiter') {
    if (!nonEmpty(v.open) || !nonEmpty(v.close)) return null;
    return Object.freeze({ ...common, type: 'delimiter', open: v.open, close: v.close });
  }
  if (v.type === 'prefix') {
    if (!nonEmpty(v.trigger)) return null;
    const body = nonEmpty(v.body) ?? 'word';
    return Object.freeze({
      ...common,
      type: 'prefix',
      trigger: v.trigger,
      // A body that is not one of the class words lists the characters allowed.
      body: BODY_WORDS.has(body) ? body : { chars: body },
      includeTrigger: bool(v.includeTrigger, true),
      requireBoundary: bool(v.requireBoundary, true),
    });
  }
  return null;
}

function readLang(v) {
  if (typeof v !== 'string') return null;
  const lang = v.trim();
  return LANG_TAG.test(lang) ? lang : null;
}

export function readConfig(raw) {
  const c = isObject(raw) ? raw : {};
  return Object.freeze({
    theme: readTheme(c.theme),
    layout: readLayout(c.layout),
    i18n: readTexts(c.i18n),
    diagrams: readDiagrams(c.diagrams),
    markdown: readMarkdown(c.markdown),
    imageSources: readImageSources(c.imageSources),
    interaction: readInteraction(c.interaction),
    streaming: readStreaming(c.streaming),
    extensions: Object.freeze(Array.isArray(c.extensions) ? c.extensions.map(readExtension).filter(Boolean) : []),
    lang: readLang(c.lang),
  });
}
