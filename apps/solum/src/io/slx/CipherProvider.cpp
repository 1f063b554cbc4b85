// The MAC keeps its two keyed hash states as plain structures, copied per
// page; the digest objects cost more to copy than a page costs to hash.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "io/slx/CipherProvider.h"

#include "io/slx/SqlCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

// The library's crypto provider table (version 3 layout: twenty entries) and
// the calls that install one; its headers do not declare them.
extern "C" {
struct HueloomCipherProviderTable
{
    int (*activate)(void *ctx);
    int (*deactivate)(void *ctx);
    const char *(*getProviderName)(void *ctx);
    int (*addRandom)(void *ctx, void *buffer, int length);
    int (*random)(void *ctx, void *buffer, int length);
    int (*hmac)(void *ctx, unsigned char *key, int keySize, unsigned char *in, int inSize, unsigned char *in2,
                int in2Size, unsigned char *out);
    int (*kdf)(void *ctx, const unsigned char *pass, int passSize, unsigned char *salt, int saltSize, int workFactor,
               int keySize, unsigned char *key);
    int (*cipher)(void *ctx, int mode, unsigned char *key, int keySize, unsigned char *iv, unsigned char *in,
                  int inSize, unsigned char *out);
    int (*setCipher)(void *ctx, const char *name);
    const char *(*getCipher)(void *ctx);
    int (*getKeySize)(void *ctx);
    int (*getIvSize)(void *ctx);
    int (*getBlockSize)(void *ctx);
    int (*getHmacSize)(void *ctx);
    int (*ctxCopy)(void *target, void *source);
    int (*ctxCompare)(void *first, void *second);
    int (*ctxInit)(void **ctx);
    int (*ctxFree)(void **ctx);
    int (*fipsStatus)(void *ctx);
    const char *(*getProviderVersion)(void *ctx);
};
static_assert(sizeof(HueloomCipherProviderTable) == 20 * sizeof(void *), "the library's table has twenty entries");

void sqlcipher_activate(void);
int sqlcipher_register_provider(HueloomCipherProviderTable *provider);
void *sqlcipher_malloc(int size);
}

namespace Hueloom {
namespace Solum {

namespace {

constexpr int kOk = 0;
constexpr int kError = 1;
constexpr int kEncrypt = 1;
constexpr int kMaxKey = 64;

// One direction of the page cipher, keyed once and given a new IV per page.
constexpr int kBlock = 16;
constexpr int kShaBlock = 64;

// One direction of the page cipher, keyed once. It runs as one CBC chain
// from page to page: chain is the block the context will chain from next,
// and each page's first block is corrected for the page's own IV.
struct KeyedCipher
{
    EVP_CIPHER_CTX *context = nullptr;
    unsigned char key[kMaxKey] = {};
    int keySize = -1;
    unsigned char chain[kBlock] = {};
};

// HMAC-SHA1 as its inner and outer hash states after the padded key.
struct KeyedMac
{
    SHA_CTX inner{};
    SHA_CTX outer{};
    unsigned char key[kMaxKey] = {};
    int keySize = -1;
};

// Random bytes drawn in blocks: one generator call per page (its IV) costs
// more than the page's encryption. The bytes are handed out once each.
constexpr int kRandomBlock = 4096;

struct ProviderContext
{
    unsigned char random[kRandomBlock] = {};
    int randomLeft = 0;
    EVP_CIPHER *cipher = nullptr;
    KeyedCipher encrypt;
    KeyedCipher decrypt;
    KeyedMac mac;
};

void forgetKey(KeyedCipher &keyed)
{
    OPENSSL_cleanse(keyed.key, sizeof keyed.key);
    OPENSSL_cleanse(keyed.chain, sizeof keyed.chain);
    keyed.keySize = -1;
}

void forgetMacKey(KeyedMac &mac)
{
    OPENSSL_cleanse(&mac.inner, sizeof mac.inner);
    OPENSSL_cleanse(&mac.outer, sizeof mac.outer);
    OPENSSL_cleanse(mac.key, sizeof mac.key);
    mac.keySize = -1;
}

void forgetKeys(ProviderContext &context)
{
    forgetKey(context.encrypt);
    forgetKey(context.decrypt);
    forgetMacKey(context.mac);
}

void freeContext(ProviderContext *context)
{
    if (!context)
        return;
    forgetKeys(*context);
    OPENSSL_cleanse(context->random, sizeof context->random);
    EVP_CIPHER_CTX_free(context->encrypt.context);
    EVP_CIPHER_CTX_free(context->decrypt.context);
    EVP_CIPHER_free(context->cipher);
    delete context;
}

int noOp(void *)
{
    return kOk;
}

const char *providerName(void *)
{
    return "openssl";
}

const char *providerVersion(void *)
{
    return OpenSSL_version(OPENSSL_VERSION);
}

int fipsStatus(void *)
{
    return 0;
}

int addRandom(void *, void *buffer, int length)
{
    RAND_add(buffer, length, 0);
    return kOk;
}

int randomBytes(void *ctx, void *buffer, int length)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    if (length < 0)
        return kError;
    if (!context || length > kRandomBlock / 4)
        return RAND_bytes(static_cast<unsigned char *>(buffer), length) == 1 ? kOk : kError;
    if (context->randomLeft < length) {
        if (RAND_bytes(context->random, kRandomBlock) != 1) {
            context->randomLeft = 0;
            return kError;
        }
        context->randomLeft = kRandomBlock;
    }
    unsigned char *taken = context->random + (kRandomBlock - context->randomLeft);
    std::memcpy(buffer, taken, size_t(length));
    OPENSSL_cleanse(taken, size_t(length));
    context->randomLeft -= length;
    return kOk;
}

bool setMacKey(KeyedMac &mac, const unsigned char *key, int keySize)
{
    forgetMacKey(mac);
    unsigned char padded[kShaBlock] = {};
    if (keySize > kShaBlock)
        SHA1(key, size_t(keySize), padded);
    else
        std::memcpy(padded, key, size_t(keySize));
    unsigned char inner[kShaBlock];
    unsigned char outer[kShaBlock];
    for (int i = 0; i < kShaBlock; ++i) {
        inner[i] = padded[i] ^ 0x36;
        outer[i] = padded[i] ^ 0x5c;
    }
    const bool keyed = SHA1_Init(&mac.inner) == 1 && SHA1_Update(&mac.inner, inner, kShaBlock) == 1
                       && SHA1_Init(&mac.outer) == 1 && SHA1_Update(&mac.outer, outer, kShaBlock) == 1;
    OPENSSL_cleanse(padded, sizeof padded);
    OPENSSL_cleanse(inner, sizeof inner);
    OPENSSL_cleanse(outer, sizeof outer);
    if (!keyed || keySize > kMaxKey) {
        forgetMacKey(mac);
        return keyed;
    }
    std::memcpy(mac.key, key, size_t(keySize));
    mac.keySize = keySize;
    return true;
}

int pageHmac(void *ctx, unsigned char *key, int keySize, unsigned char *in, int inSize, unsigned char *in2, int in2Size,
             unsigned char *out)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    if (!context || !key || keySize < 0 || !in || inSize < 0)
        return kError;
    KeyedMac &mac = context->mac;
    const bool sameKey = keySize == mac.keySize && CRYPTO_memcmp(key, mac.key, size_t(keySize)) == 0;
    if (!sameKey && (!setMacKey(mac, key, keySize) || mac.keySize < 0))
        return kError;
    SHA_CTX state = mac.inner;
    unsigned char innerHash[SHA_DIGEST_LENGTH];
    bool done = SHA1_Update(&state, in, size_t(inSize)) == 1
                && (!in2 || in2Size <= 0 || SHA1_Update(&state, in2, size_t(in2Size)) == 1)
                && SHA1_Final(innerHash, &state) == 1;
    state = mac.outer;
    done = done && SHA1_Update(&state, innerHash, sizeof innerHash) == 1 && SHA1_Final(out, &state) == 1;
    OPENSSL_cleanse(&state, sizeof state);
    OPENSSL_cleanse(innerHash, sizeof innerHash);
    return done ? kOk : kError;
}

// The page key's derivation is most of a container's opening, and the same
// container is opened again and again in a session (the project, its saves,
// its thumbnails): the last few derivations are kept, keyed by all they
// depend on. They hold no more than the open containers' key schedules do.
class DerivedKeys
{
public:
    bool find(const QByteArray &input, unsigned char *key, int keySize)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->input.size() != input.size() || it->key.size() != keySize
                || CRYPTO_memcmp(it->input.constData(), input.constData(), size_t(input.size())) != 0)
                continue;
            std::memcpy(key, it->key.constData(), size_t(keySize));
            // The newest at the front.
            std::rotate(m_entries.begin(), it, it + 1);
            return true;
        }
        return false;
    }

    void add(QByteArray input, const unsigned char *key, int keySize)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.size() >= kKept) {
            forget(m_entries.back());
            m_entries.pop_back();
        }
        m_entries.insert(m_entries.begin(),
                         Entry{std::move(input), QByteArray(reinterpret_cast<const char *>(key), keySize)});
    }

    ~DerivedKeys()
    {
        for (Entry &entry : m_entries)
            forget(entry);
    }

private:
    struct Entry
    {
        QByteArray input;
        QByteArray key;
    };
    static constexpr size_t kKept = 8;

    static void forget(Entry &entry)
    {
        OPENSSL_cleanse(entry.input.data(), size_t(entry.input.size()));
        OPENSSL_cleanse(entry.key.data(), size_t(entry.key.size()));
    }

    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

DerivedKeys &derivedKeys()
{
    static DerivedKeys keys;
    return keys;
}

int kdf(void *, const unsigned char *pass, int passSize, unsigned char *salt, int saltSize, int workFactor, int keySize,
        unsigned char *key)
{
    if (!pass || passSize < 0 || !salt || saltSize < 0 || !key || keySize <= 0)
        return PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(pass), passSize, salt, saltSize, workFactor,
                                      keySize, key)
                       == 1
                   ? kOk
                   : kError;
    // The sizes first, so that no two inputs run together the same.
    QByteArray input;
    input.reserve(int(3 * sizeof(int)) + passSize + saltSize);
    for (const int number : {passSize, saltSize, workFactor})
        input.append(reinterpret_cast<const char *>(&number), int(sizeof number));
    input.append(reinterpret_cast<const char *>(pass), passSize);
    input.append(reinterpret_cast<const char *>(salt), saltSize);
    if (derivedKeys().find(input, key, keySize)) {
        OPENSSL_cleanse(input.data(), size_t(input.size()));
        return kOk;
    }
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char *>(pass), passSize, salt, saltSize, workFactor, keySize, key)
        != 1) {
        OPENSSL_cleanse(input.data(), size_t(input.size()));
        return kError;
    }
    derivedKeys().add(std::move(input), key, keySize);
    return kOk;
}

int pageCipher(void *ctx, int mode, unsigned char *key, int keySize, unsigned char *iv, unsigned char *in, int inSize,
               unsigned char *out)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    if (!context || !context->cipher || !key || keySize < 0 || keySize > kMaxKey || !iv || inSize < 0
        || inSize % kBlock != 0 || EVP_CIPHER_get_block_size(context->cipher) != kBlock
        || EVP_CIPHER_get_iv_length(context->cipher) != kBlock
        || EVP_CIPHER_get_mode(context->cipher) != EVP_CIPH_CBC_MODE)
        return kError;
    if (inSize == 0)
        return kOk;
    const int encrypting = mode == kEncrypt ? 1 : 0;
    KeyedCipher &keyed = encrypting ? context->encrypt : context->decrypt;
    if (!keyed.context && !(keyed.context = EVP_CIPHER_CTX_new()))
        return kError;
    const bool sameKey = keySize == keyed.keySize && CRYPTO_memcmp(key, keyed.key, size_t(keySize)) == 0;
    if (!sameKey) {
        forgetKey(keyed);
        if (EVP_CipherInit_ex2(keyed.context, context->cipher, key, keyed.chain, encrypting, nullptr) != 1
            || EVP_CIPHER_CTX_set_padding(keyed.context, 0) != 1)
            return kError;
        std::memcpy(keyed.key, key, size_t(keySize));
        keyed.keySize = keySize;
    }
    // In CBC the IV meets only the first block: encrypting, the first block
    // goes in masked with the chain and the page's IV; decrypting, the first
    // block comes out unmasked from the chain and masked with the IV. Without
    // padding every update gives all its blocks.
    unsigned char first[kBlock];
    unsigned char nextChain[kBlock];
    int written = 0;
    int rest = 0;
    bool done;
    if (encrypting) {
        for (int i = 0; i < kBlock; ++i)
            first[i] = in[i] ^ iv[i] ^ keyed.chain[i];
        done = EVP_CipherUpdate(keyed.context, out, &written, first, kBlock) == 1 && written == kBlock
               && EVP_CipherUpdate(keyed.context, out + kBlock, &rest, in + kBlock, inSize - kBlock) == 1
               && rest == inSize - kBlock;
        if (done)
            std::memcpy(keyed.chain, out + inSize - kBlock, kBlock);
    } else {
        std::memcpy(first, keyed.chain, kBlock);
        std::memcpy(nextChain, in + inSize - kBlock, kBlock);
        done = EVP_CipherUpdate(keyed.context, out, &written, in, inSize) == 1 && written == inSize;
        if (done) {
            for (int i = 0; i < kBlock; ++i)
                out[i] = out[i] ^ first[i] ^ iv[i];
            std::memcpy(keyed.chain, nextChain, kBlock);
        }
    }
    OPENSSL_cleanse(first, sizeof first);
    if (!done) {
        forgetKey(keyed);
        return kError;
    }
    return kOk;
}

int setCipher(void *ctx, const char *name)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    if (!context || !name)
        return kError;
    EVP_CIPHER *fetched = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!fetched)
        return kError;
    EVP_CIPHER_free(context->cipher);
    context->cipher = fetched;
    forgetKeys(*context);
    return kOk;
}

const char *getCipher(void *ctx)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    return context && context->cipher ? EVP_CIPHER_get0_name(context->cipher) : nullptr;
}

int getKeySize(void *ctx)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    return context && context->cipher ? EVP_CIPHER_get_key_length(context->cipher) : 0;
}

int getIvSize(void *ctx)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    return context && context->cipher ? EVP_CIPHER_get_iv_length(context->cipher) : 0;
}

int getBlockSize(void *ctx)
{
    auto *context = static_cast<ProviderContext *>(ctx);
    return context && context->cipher ? EVP_CIPHER_get_block_size(context->cipher) : 0;
}

int getHmacSize(void *)
{
    return EVP_MD_get_size(EVP_sha1());
}

int ctxCopy(void *target, void *source)
{
    auto *to = static_cast<ProviderContext *>(target);
    auto *from = static_cast<ProviderContext *>(source);
    if (!to || !from)
        return kError;
    if (to == from)
        return kOk;
    if (from->cipher && EVP_CIPHER_up_ref(from->cipher) != 1)
        return kError;
    EVP_CIPHER_free(to->cipher);
    to->cipher = from->cipher;
    forgetKeys(*to);
    return kOk;
}

int ctxCompare(void *first, void *second)
{
    auto *a = static_cast<ProviderContext *>(first);
    auto *b = static_cast<ProviderContext *>(second);
    if (!a || !b || !a->cipher || !b->cipher)
        return a && b && a->cipher == b->cipher;
    return std::strcmp(EVP_CIPHER_get0_name(a->cipher), EVP_CIPHER_get0_name(b->cipher)) == 0;
}

int ctxInit(void **ctx)
{
    if (!ctx)
        return kError;
    *ctx = new ProviderContext();
    return kOk;
}

int ctxFree(void **ctx)
{
    if (!ctx)
        return kError;
    freeContext(static_cast<ProviderContext *>(*ctx));
    *ctx = nullptr;
    return kOk;
}

std::atomic<bool> g_installed{false};

// The table above is laid out as in the library's version 3; under any other
// version the library keeps its own cipher.
bool libraryHasThisTable()
{
    sqlite3 *db = nullptr;
    bool matches = false;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char *version = sqlite3_column_text(statement, 0);
            matches = version && version[0] == '3' && version[1] == '.';
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return matches;
}

} // namespace

void installContainerCipher()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!libraryHasThisTable())
            return;
        // The table is the library's to free, so it comes from its
        // allocator. The activation taken here is never given back: the
        // library then never frees the table nor puts its own back while
        // the process runs.
        auto *table
            = static_cast<HueloomCipherProviderTable *>(sqlcipher_malloc(int(sizeof(HueloomCipherProviderTable))));
        if (!table)
            return;
        table->activate = noOp;
        table->deactivate = noOp;
        table->getProviderName = providerName;
        table->addRandom = addRandom;
        table->random = randomBytes;
        table->hmac = pageHmac;
        table->kdf = kdf;
        table->cipher = pageCipher;
        table->setCipher = setCipher;
        table->getCipher = getCipher;
        table->getKeySize = getKeySize;
        table->getIvSize = getIvSize;
        table->getBlockSize = getBlockSize;
        table->getHmacSize = getHmacSize;
        table->ctxCopy = ctxCopy;
        table->ctxCompare = ctxCompare;
        table->ctxInit = ctxInit;
        table->ctxFree = ctxFree;
        table->fipsStatus = fipsStatus;
        table->getProviderVersion = providerVersion;
        sqlcipher_activate();
        sqlcipher_register_provider(table);
        g_installed = true;
    });
}

bool containerCipherInstalled()
{
    return g_installed;
}

} // namespace Solum
} // namespace Hueloom
