#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <variant>

namespace Scrivlet {

// The format of the packaged render page and diagram script: AES-256-GCM, so
// that a damaged or altered package is refused instead of shown. It guards
// integrity only; whoever has the library has the key.
//
// A package reads: "SCRVPKG" and the format version 1 (8 bytes), the key's
// identifier (8 bytes), the nonce (12 bytes), the enciphered content, and
// the 16-byte tag. The tag also covers the header and the package's name, so
// a package renamed into another one's place fails as altered. The
// identifier tells a package made with another key from a damaged one.
//
// Built into the library and into the build's packing tool, so it uses Qt
// Core and OpenSSL only.
class MarkdownPackageCipher final {
public:
    enum class Failure {
        // The key is not 32 bytes, or the package was made with another key.
        invalidKey,
        // Not a package, truncated, or altered.
        decryptionFailed,
    };

    static constexpr qsizetype keySize = 32;

    MarkdownPackageCipher() = delete;

    // Nothing for a key of the wrong size or a failing random source.
    static std::optional<QByteArray> seal(QByteArrayView content, QByteArrayView key, QByteArrayView packageName);
    static std::variant<QByteArray, Failure> open(QByteArrayView package, QByteArrayView key,
                                                  QByteArrayView packageName);

    // Reads a key file: 64 hexadecimal digits, white space around them
    // allowed. Nothing when the text is anything else.
    static std::optional<QByteArray> keyFromText(QByteArrayView text);
};

} // namespace Scrivlet
