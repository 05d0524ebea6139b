/*
 * Digests the bytes in one OpenSSL call and throws where that fails, so callers never get an empty
 * fingerprint.
 */
#include "platform/rtl/files/ContentHash.h"

#include <openssl/evp.h>

#include "platform/rtl/Exception.h"

std::string ContentHash(std::string_view content)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(content.data(), content.size(), digest, &size, EVP_sha256(), nullptr))
        throw Exception("Die Prüfsumme eines Dateiinhalts kann nicht berechnet werden.");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < 16 && i < size; ++i) {
        // High half first, zeros kept: byte 0x0a gives "0a", so 16 bytes make 32 characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}
