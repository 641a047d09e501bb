/*
 * Seals content into an AES-256-GCM package and opens it again. A package is a header of magic,
 * key id and nonce, then the cipher text, then the tag. The header and the package name are
 * authenticated but not encrypted, and the name is not stored, so open needs the name that seal
 * was given. Both directions must feed OpenSSL the same data in the same order, or the tag does
 * not match.
 */
#include "MarkdownPackageCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

namespace Scrivlet {

namespace {

// The length is explicit: seven letters and the byte 1, without the literal's closing zero.
constexpr QByteArrayView magic("SCRVPKG\x01", 8);
constexpr qsizetype keyIdSize = 8;
constexpr qsizetype nonceSize = 12;
constexpr qsizetype tagSize = 16;
// The 8 is the length of magic. The header takes 28 bytes, so a package of empty content has 44.
constexpr qsizetype headerSize = 8 + keyIdSize + nonceSize;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char *bytes(QByteArrayView view) { return reinterpret_cast<const unsigned char *>(view.data()); }

unsigned char *bytes(QByteArray &array) { return reinterpret_cast<unsigned char *>(array.data()); }

// A digest of the key under a label of its own, so that it says nothing of
// the key that the key does not already say to anyone holding the library.
QByteArray keyId(QByteArrayView key)
{
    QByteArray input = QByteArrayLiteral("scrivlet package key id");
    input.append('\0');
    input.append(key);
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    // An empty result marks failure: seal checks the size, and in open it cannot equal the eight
    // bytes of a stored id.
    if (EVP_Digest(input.constData(), size_t(input.size()), bytes(digest), &length, EVP_sha256(), nullptr) != 1)
        return {};
    return digest.left(keyIdSize);
}

// Call this after the key and nonce are set and before any content. The null output pointer is
// what tells OpenSSL that the input is only to be authenticated.
bool addAuthenticatedData(EVP_CIPHER_CTX *context, QByteArrayView header, QByteArrayView packageName, bool encrypting)
{
    int length = 0;
    const auto update = encrypting ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    if (update(context, nullptr, &length, bytes(header), int(header.size())) != 1)
        return false;
    // An empty name adds nothing. The header has a fixed length, so its bytes and the name's
    // cannot be mistaken for each other.
    return packageName.isEmpty() || update(context, nullptr, &length, bytes(packageName), int(packageName.size())) == 1;
}

} // namespace

std::optional<QByteArray> MarkdownPackageCipher::seal(QByteArrayView content, QByteArrayView key,
                                                      QByteArrayView packageName)
{
    // OpenSSL takes lengths as int. The header and tag are subtracted from the limit, not added to
    // the size, so the test cannot overflow, and a sealed package stays within the size that open
    // accepts.
    if (key.size() != keySize || content.size() > INT_MAX - headerSize - tagSize || packageName.size() > INT_MAX)
        return std::nullopt;
    const QByteArray id = keyId(key);
    QByteArray nonce(nonceSize, Qt::Uninitialized);
    // GCM must not use a nonce twice under one key, so each package draws a new random one;
    // sealing the same content again gives different bytes.
    if (id.size() != keyIdSize || RAND_bytes(bytes(nonce), int(nonceSize)) != 1)
        return std::nullopt;

    QByteArray package;
    package.reserve(headerSize + content.size() + tagSize);
    package.append(magic).append(id).append(nonce);
    // Taken before the body is appended, so that exactly the 28 header bytes are authenticated.
    const QByteArray header = package;

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // The cipher is chosen first without key or nonce, because the nonce length has to be set
    // before the nonce is handed over.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceSize), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || !addAuthenticatedData(context.get(), header, packageName, true))
        return std::nullopt;

    QByteArray body(content.size() + tagSize, Qt::Uninitialized);
    int written = 0;
    if (!content.isEmpty()
        && EVP_EncryptUpdate(context.get(), bytes(body), &written, bytes(content), int(content.size())) != 1)
        return std::nullopt;
    int finished = 0;
    // The tag exists only after the final step and goes right behind the cipher text. GCM adds no
    // padding: 100 bytes of content make a body of 116.
    if (EVP_EncryptFinal_ex(context.get(), bytes(body) + written, &finished) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize), bytes(body) + written + finished)
            != 1)
        return std::nullopt;
    body.truncate(written + finished + tagSize);
    package.append(body);
    return package;
}

std::variant<QByteArray, MarkdownPackageCipher::Failure> MarkdownPackageCipher::open(QByteArrayView package,
                                                                                     QByteArrayView key,
                                                                                     QByteArrayView packageName)
{
    if (key.size() != keySize)
        return Failure::invalidKey;
    // The size is tested before the magic, which keeps this and the slices below within the
    // package.
    if (package.size() < headerSize + tagSize || package.size() > INT_MAX || packageName.size() > INT_MAX
        || package.first(magic.size()) != magic)
        return Failure::decryptionFailed;
    // Compared before any decryption, so a package sealed under another key is reported as
    // invalidKey and not as damaged.
    if (package.sliced(magic.size(), keyIdSize) != QByteArrayView(keyId(key)))
        return Failure::invalidKey;

    const QByteArrayView header = package.first(headerSize);
    const QByteArrayView nonce = package.sliced(magic.size() + keyIdSize, nonceSize);
    const QByteArrayView cipherText = package.sliced(headerSize, package.size() - headerSize - tagSize);
    // A copy, because the control call below takes a pointer to writable bytes.
    QByteArray tag = package.last(tagSize).toByteArray();

    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceSize), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) != 1
        || !addAuthenticatedData(context.get(), header, packageName, false))
        return Failure::decryptionFailed;

    QByteArray content(cipherText.size(), Qt::Uninitialized);
    int written = 0;
    if (!cipherText.isEmpty()
        && EVP_DecryptUpdate(context.get(), bytes(content), &written, bytes(cipherText), int(cipherText.size())) != 1)
        return Failure::decryptionFailed;
    int finished = 0;
    // The tag is set before the final step, which checks it. The plain text is already in content
    // by then, but it is returned only once the check has succeeded.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), bytes(tag)) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(content) + written, &finished) != 1)
        return Failure::decryptionFailed;
    content.truncate(written + finished);
    return content;
}

std::optional<QByteArray> MarkdownPackageCipher::keyFromText(QByteArrayView text)
{
    // Trimming lets the text end in a line break. After it, two hex digits are needed for each
    // byte of the key.
    const QByteArray digits = text.toByteArray().trimmed();
    if (digits.size() != 2 * keySize)
        return std::nullopt;
    // fromHex skips characters that are not hex digits, so a bad one has to be refused here or the
    // key would come out short.
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return QByteArray::fromHex(digits);
}

} // namespace Scrivlet
