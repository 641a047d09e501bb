#pragma once

#include <QString>

#include <stdexcept>

namespace PellarKit {

// A value that JSON cannot hold (a number that is not finite) was to be sent;
// the call ends before anything goes out.
class EncodingError final : public std::runtime_error {
public:
    explicit EncodingError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

} // namespace PellarKit
