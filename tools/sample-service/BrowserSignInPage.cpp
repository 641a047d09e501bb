/*
 * Answers the start of a browser sign-in in one of two ways, chosen by the request's Accept
 * header. A client that accepts text/html gets a small page whose two links lead back through the
 * given URL scheme, one with the code and one with an error. Other clients get a 302 straight to
 * the code link. Nothing is kept between calls.
 */
#include "BrowserSignInPage.h"

namespace PellarSample {

namespace {

// Works in one pass over the input, so the ampersand that starts a replacement is not escaped
// again. Both quote characters are covered, which lets the result stand inside a quoted attribute
// as well as in text.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string page(const std::string &provider, const std::string &continueUrl, const std::string &cancelUrl)
{
    // The match is case-sensitive; any other provider is shown as it was passed in, escaped.
    const std::string name = provider == "apple" ? "Apple" : escaped(provider);
    return R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Sign in with )"
        + name + R"( (sample)</title>
<style>
  :root { color-scheme: light dark; font-family: system-ui, sans-serif; }
  body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: Canvas; color: CanvasText; }
  main { width: min(360px, 90vw); text-align: center; }
  h1 { font-size: 20px; font-weight: 600; margin: 0 0 8px; }
  p { font-size: 13px; opacity: 0.7; margin: 0 0 24px; line-height: 1.45; }
  a { display: block; padding: 9px 0; border-radius: 8px; font-size: 14px; text-decoration: none; margin-top: 10px; }
  #continue { background: CanvasText; color: Canvas; font-weight: 600; }
  #cancel { border: 1px solid rgba(128, 128, 128, 0.45); color: CanvasText; }
</style>
</head>
<body>
<main>
  <h1>Sign in with )"
        + name + R"(</h1>
  <p>This is the sample service's stand-in for the provider's page. Continue signs you in as a new reader.</p>
  <a id="continue" href=")"
        + escaped(continueUrl) + R"(">Continue</a>
  <a id="cancel" href=")"
        + escaped(cancelUrl) + R"(">Cancel</a>
</main>
</body>
</html>
)";
}

} // namespace

Reply browserSignInStart(const Call &call, const std::string &provider, const std::string &scheme,
                         const std::string &code)
{
    const std::string callback = scheme + "://sign-in?code=" + code;
    const auto accept = call.header("accept");
    if (accept && accept->find("text/html") != std::string::npos) {
        Reply reply = Reply::text(200, page(provider, callback, scheme + "://sign-in?error=user_cancelled_authorize"),
                                  "text/html; charset=utf-8");
        // The page carries this call's code, so a stored copy would offer an old one.
        reply.header("cache-control", "no-store");
        return reply;
    }
    Reply reply = Reply::text(302, "", "text/plain");
    reply.header("location", callback);
    return reply;
}

} // namespace PellarSample
