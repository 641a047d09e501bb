// The "chat" object of the configuration, checked like the rest: every
// member falls back to a default when it is missing or of the wrong type,
// and lengths are only taken in the forms the host writes them.

import { DEFAULT_REASONING } from '../core/config.js';

const AUTO_SCROLL = new Set(['never', 'always', 'nearBottom']);
const PRESENTATIONS = new Set(['immediate', 'smooth']);
const ACTIONS = new Set(['copy', 'retry', 'edit']);
const LENGTH = /^\d+(?:\.\d+)?(?:e[+-]?\d+)?(?:px|%)$/;
const MIN_WIDTH = /^min\(\d+(?:\.\d+)?(?:e[+-]?\d+)?%, \d+(?:\.\d+)?(?:e[+-]?\d+)?px\)$/;

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const bool = (v, fallback) => (typeof v === 'boolean' ? v : fallback);
const nonEmpty = (v, fallback) => (typeof v === 'string' && v.length > 0 ? v : fallback);
const number = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : fallback);
const length = (v, fallback) => (typeof v === 'string' && (LENGTH.test(v) || MIN_WIDTH.test(v)) ? v : fallback);

function actions(v) {
  return Object.freeze(Array.isArray(v) ? [...new Set(v.filter((a) => ACTIONS.has(a)))] : []);
}

function readReasoning(v, fallback) {
  if (!isObject(v)) return fallback;
  const labels = isObject(v.labels) ? v.labels : {};
  const tags = Array.isArray(v.tags) ? v.tags.filter((t) => typeof t === 'string' && /^[A-Za-z][\w-]*$/.test(t)) : null;
  return Object.freeze({
    enabled: bool(v.enabled, fallback.enabled),
    inlineTags: bool(v.inlineTags, fallback.inlineTags),
    tags: Object.freeze(tags ?? fallback.tags),
    autoCollapse: bool(v.autoCollapse, fallback.autoCollapse),
    defaultExpanded: bool(v.defaultExpanded, fallback.defaultExpanded),
    labels: Object.freeze({
      thinking: nonEmpty(labels.thinking, fallback.labels.thinking),
      done: nonEmpty(labels.done, fallback.labels.done),
      duration: nonEmpty(labels.duration, fallback.labels.duration),
    }),
  });
}

export function readChatConfig(raw, markdownReasoning = DEFAULT_REASONING) {
  const c = isObject(raw) ? raw : {};
  const a = isObject(c.messageActions) ? c.messageActions : {};
  const labels = isObject(a.labels) ? a.labels : {};
  return Object.freeze({
    autoScroll: AUTO_SCROLL.has(c.autoScroll) ? c.autoScroll : 'nearBottom',
    preserveUserScroll: bool(c.preserveUserScroll, true),
    bottomThreshold: number(c.bottomThreshold, 48),
    streamingPresentation: PRESENTATIONS.has(c.streamingPresentation) ? c.streamingPresentation : 'immediate',
    playoutLagMs: Math.min(number(c.playoutLagMs, 220), 5000),
    messageSpacing: length(c.messageSpacing, '16.0px'),
    maxMessageWidth: length(c.maxMessageWidth, '100%'),
    userMessageMaxWidth: length(c.userMessageMaxWidth, '80.0%'),
    messageActions: Object.freeze({
      enabled: bool(a.enabled, false),
      assistant: actions(a.assistant),
      user: actions(a.user),
      labels: Object.freeze({
        copy: nonEmpty(labels.copy, 'Copy response'),
        copied: nonEmpty(labels.copied, 'Copied'),
        retry: nonEmpty(labels.retry, 'Try again'),
        edit: nonEmpty(labels.edit, 'Edit message'),
      }),
    }),
    reasoning: readReasoning(c.reasoning, markdownReasoning),
  });
}
