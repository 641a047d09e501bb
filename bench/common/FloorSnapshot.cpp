/*
 * Turns a live page into one standalone HTML text in two steps: a script run inside the page
 * gathers its parts as JSON text, and html() joins the parts of the parsed object. The two share
 * only the key names, which must agree, since a key that is absent reads as an empty string.
 */
#include "FloorSnapshot.h"

using namespace Qt::StringLiterals;

namespace FloorSnapshot {

QString script()
{
    // The marks come off a clone, so the live page keeps its own. A sheet that refuses access to
    // its rules throws and is skipped.
    return uR"((() => {
  const escape = (v) => v.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  const attrs = (el) => Array.from(el.attributes).map((a) => ' ' + a.name + '="' + escape(a.value) + '"').join('');
  const rules = [];
  for (const sheet of [...document.styleSheets, ...(document.adoptedStyleSheets || [])]) {
    try { for (const rule of sheet.cssRules) rules.push(rule.cssText); } catch (e) { }
  }
  const frame = document.getElementById('kyv-document')?.cloneNode(true);
  for (const group of frame ? frame.querySelectorAll('.md-sealed') : []) {
    group.classList.remove('md-sealed', 'md-stale');
    group.removeAttribute('style');
  }
  for (const el of frame ? frame.querySelectorAll('.md-edge-start, .md-edge-end') : []) {
    el.classList.remove('md-edge-start', 'md-edge-end');
    if (el.classList.length === 0) el.removeAttribute('class');
  }
  return JSON.stringify({
    root: attrs(document.documentElement),
    body: attrs(document.body),
    css: rules.join('\n'),
    frame: frame ? frame.outerHTML : '',
    blocks: document.querySelectorAll('#kyv-content > *').length,
  });
})())"_s;
}

QByteArray html(const QJsonObject &snapshot)
{
    // The root and body attributes arrive escaped and with a leading space each, so they go
    // straight after the tag name.
    const QString text = u"<!DOCTYPE html>\n<html"_s + snapshot.value(u"root"_s).toString()
        + u">\n<head>\n<meta charset=\"utf-8\">\n<style>\n"_s + snapshot.value(u"css"_s).toString()
        + u"\n</style>\n</head>\n<body"_s + snapshot.value(u"body"_s).toString() + u">\n"_s
        + snapshot.value(u"frame"_s).toString() + u"\n</body>\n</html>\n"_s;
    return text.toUtf8();
}

} // namespace FloorSnapshot
