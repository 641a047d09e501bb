#pragma once

#include <QString>
#include <QUrl>

// The platform's notes application, which the reader points people to.
namespace PellarKit::PellarApp {

// The identifier under which the installed notes application is looked for.
QString bundleID();

// The "/open" page of the production web site. Fixed whichever environment
// the reader talks to, so a link shared from a test build still works.
const QUrl &openURL();

} // namespace PellarKit::PellarApp
