#pragma once

#include <QString>

#include <stdexcept>

namespace PellarKit {

// A reply or stored document did not have the shape a record needs: a required
// key missing, a value of the wrong type, or text that is not JSON at all.
class DecodingError final : public std::runtime_error {
public:
    explicit DecodingError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

} // namespace PellarKit
