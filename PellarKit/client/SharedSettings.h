#pragma once

#include "Defaults.h"

#include <QString>

namespace PellarKit {

// The settings that every application of the platform on this machine shares.
namespace SharedSettings {

// "group.com.ardenwick.pellar"
QString group();

// The group's shared settings, opened afresh on every call so that a change
// made by another application is seen; this application's own settings when
// the shared file cannot be opened.
Defaults defaults();

} // namespace SharedSettings

} // namespace PellarKit
