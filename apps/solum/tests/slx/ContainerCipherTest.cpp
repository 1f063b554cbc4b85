// The pages of a container checked and rewritten with OpenSSL alone, in the
// database library's version 3 layout with its default settings: 1,024-byte
// pages ending in 48 reserved bytes (IV, HMAC-SHA1, padding), the first page
// starting with the 16-byte salt, AES-256-CBC under a key of 64,000 PBKDF2
// rounds and a MAC key of 2 rounds over the salt masked with 0x3a.
#include "ContainerTestSupport.h"

#include "io/slx/CipherProvider.h"
#include "io/slx/SolumtintFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <vector>

using namespace Hueloom::Solum;
using namespace ContainerTest;

namespace {

constexpr int kPage = 1024;
constexpr int kSalt = 16;
constexpr int kReserve = 48;
constexpr int kIv = 16;
constexpr int kMac = 20;

struct PageKeys
{
    QByteArray cipher;
    QByteArray mac;
};

PageKeys pageKeys(const QByteArray &file)
{
    const QByteArray passphrase = expectedKey(file, false);
    const QByteArray salt = file.mid(kContainerHeaderSize, kSalt);
    PageKeys keys{QByteArray(32, '\0'), QByteArray(32, '\0')};
    PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), passphrase.size(),
                           reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), 64000, 32,
                           reinterpret_cast<unsigned char *>(keys.cipher.data()));
    QByteArray macSalt = salt;
    for (char &c : macSalt)
        c = char(c ^ 0x3a);
    PKCS5_PBKDF2_HMAC_SHA1(keys.cipher.constData(), keys.cipher.size(),
                           reinterpret_cast<const unsigned char *>(macSalt.constData()), macSalt.size(), 2, 32,
                           reinterpret_cast<unsigned char *>(keys.mac.data()));
    return keys;
}

// Where a page's encrypted part starts: behind the salt on the first page.
int bodyStart(int pageNumber)
{
    return pageNumber == 1 ? kSalt : 0;
}

QByteArray pageMac(const PageKeys &keys, const QByteArray &page, int pageNumber)
{
    const int start = bodyStart(pageNumber);
    QByteArray input = page.mid(start, kPage - kReserve + kIv - start);
    for (int i = 0; i < 4; ++i)
        input.append(char((pageNumber >> (8 * i)) & 0xff));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), keys.mac.constData(), keys.mac.size(), reinterpret_cast<const unsigned char *>(input.constData()),
         size_t(input.size()), out, &length);
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

QByteArray aes(const PageKeys &keys, const QByteArray &iv, const QByteArray &in, bool encrypt)
{
    QByteArray out(in.size() + 16, '\0');
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    int written = 0;
    int finished = 0;
    EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr,
                      reinterpret_cast<const unsigned char *>(keys.cipher.constData()),
                      reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_CipherUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                     reinterpret_cast<const unsigned char *>(in.constData()), in.size());
    EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()) + written, &finished);
    EVP_CIPHER_CTX_free(context);
    out.resize(written + finished);
    return out;
}

QByteArray decryptPage(const PageKeys &keys, const QByteArray &page, int pageNumber)
{
    const int start = bodyStart(pageNumber);
    const int end = kPage - kReserve;
    return aes(keys, page.mid(end, kIv), page.mid(start, end - start), false);
}

// The page with a new body, a fresh IV and its MAC.
QByteArray encryptPage(const PageKeys &keys, const QByteArray &oldPage, const QByteArray &body, int pageNumber)
{
    const int start = bodyStart(pageNumber);
    const int end = kPage - kReserve;
    QByteArray iv(kIv, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), kIv);
    QByteArray page = oldPage;
    page.replace(start, end - start, aes(keys, iv, body, true));
    page.replace(end, kIv, iv);
    page.replace(end + kIv, kMac, pageMac(keys, page, pageNumber));
    return page;
}

std::vector<QByteArray> pagesOf(const QByteArray &file)
{
    std::vector<QByteArray> pages;
    for (int at = kContainerHeaderSize; at + kPage <= file.size(); at += kPage)
        pages.push_back(file.mid(at, kPage));
    return pages;
}

const QByteArray kMarker("marker: the small entry's own bytes");

class ContainerCipherTest : public ::testing::Test
{
protected:
    QString makeProject()
    {
        const QString path = m_dir.filePath(QStringLiteral("a.slx"));
        SolumtintFile container(path.toStdString());
        std::string error;
        EXPECT_TRUE(container.create(error)) << error;
        EXPECT_TRUE(container.addFile(error, "Project.xml", kMarker.constData(), kMarker.size())) << error;
        const QByteArray large(300000, 'L');
        EXPECT_TRUE(container.addFile(error, "Textures/1", large.constData(), large.size())) << error;
        EXPECT_TRUE(containerCipherInstalled()) << "the container's own page cipher wrote these pages";
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ContainerCipherTest, EveryPageIsInTheLibrarysDefaultLayout)
{
    const QByteArray file = readAll(makeProject());
    ASSERT_EQ((file.size() - kContainerHeaderSize) % kPage, 0);
    const PageKeys keys = pageKeys(file);
    const std::vector<QByteArray> pages = pagesOf(file);
    ASSERT_GT(pages.size(), size_t(300));
    int pageNumber = 0;
    for (const QByteArray &page : pages) {
        ++pageNumber;
        SCOPED_TRACE(pageNumber);
        ASSERT_EQ(page.mid(kPage - kReserve + kIv, kMac), pageMac(keys, page, pageNumber));
    }
    // Behind the salt, the first page reads as the database header from its
    // page size on: 1,024 bytes, 48 reserved per page.
    const QByteArray header = decryptPage(keys, pages.front(), 1);
    EXPECT_EQ(quint8(header.at(0)), 0x04);
    EXPECT_EQ(quint8(header.at(1)), 0x00);
    EXPECT_EQ(quint8(header.at(4)), kReserve);
    // The stored bytes are on a page, and only decrypted.
    bool found = false;
    for (size_t i = 0; i < pages.size() && !found; ++i)
        found = decryptPage(keys, pages[i], int(i) + 1).contains(kMarker);
    EXPECT_TRUE(found);
    EXPECT_FALSE(file.contains(kMarker));
}

// Pages written elsewhere, with another IV, are read like the container's
// own: the entry comes back as the outside writer changed it.
TEST_F(ContainerCipherTest, PagesEncryptedElsewhereAreRead)
{
    const QString path = makeProject();
    QByteArray file = readAll(path);
    const PageKeys keys = pageKeys(file);
    const std::vector<QByteArray> pages = pagesOf(file);
    QByteArray changed = kMarker;
    changed.replace("marker", "MARKER");
    int rewritten = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int pageNumber = int(i) + 1;
        QByteArray body = decryptPage(keys, pages[i], pageNumber);
        if (!body.contains(kMarker))
            continue;
        body.replace(kMarker, changed);
        file.replace(kContainerHeaderSize + int(i) * kPage, kPage, encryptPage(keys, pages[i], body, pageNumber));
        ++rewritten;
    }
    ASSERT_EQ(rewritten, 1);
    writeAll(path, file);

    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        SolumtintFile container(path.toStdString());
        std::string error;
        ASSERT_TRUE(container.open(error, readOnly)) << error;
        QByteArray read(changed.size(), '\0');
        EXPECT_EQ(container.readFile(error, "Project.xml", read.data(), read.size()), changed.size()) << error;
        EXPECT_EQ(read, changed);
        QByteArray large(300000, '\0');
        EXPECT_EQ(container.readFile(error, "Textures/1", large.data(), large.size()), large.size()) << error;
        EXPECT_EQ(large, QByteArray(300000, 'L'));
    }
}

// A page whose MAC no longer matches is refused, not decrypted into garbage.
TEST_F(ContainerCipherTest, APageWithAWrongMacIsNotRead)
{
    const QString path = makeProject();
    QByteArray file = readAll(path);
    const std::vector<QByteArray> pages = pagesOf(file);
    const PageKeys keys = pageKeys(file);
    int target = -1;
    for (size_t i = 0; i < pages.size() && target < 0; ++i) {
        if (decryptPage(keys, pages[i], int(i) + 1).contains(kMarker))
            target = int(i);
    }
    ASSERT_GE(target, 0);
    const int macAt = kContainerHeaderSize + target * kPage + kPage - kReserve + kIv;
    file[macAt] = char(file.at(macAt) ^ 0x01);
    writeAll(path, file);

    SolumtintFile container(path.toStdString());
    std::string error;
    // The opening reads the schema, not the entry's page.
    ASSERT_TRUE(container.open(error, true)) << error;
    QByteArray read(kMarker.size(), '\0');
    EXPECT_NE(container.readFile(error, "Project.xml", read.data(), read.size()), kMarker.size());
    EXPECT_NE(read, kMarker);
}

// Page keys are kept from one opening to the next: more containers than are
// kept, opened round after round, each read with its own key; and a key salt
// changed in a header is not answered with the key kept for the old one.
TEST_F(ContainerCipherTest, EachOpeningUsesItsOwnContainersKey)
{
    std::vector<QString> paths;
    for (int i = 0; i < 11; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("c%1.slx").arg(i));
        SolumtintFile container(path.toStdString());
        std::string error;
        ASSERT_TRUE(container.create(error)) << error;
        const QByteArray own = kMarker + QByteArray::number(i);
        ASSERT_TRUE(container.addFile(error, "Project.xml", own.constData(), own.size())) << error;
        paths.push_back(path);
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " container " << i);
            SolumtintFile container(paths[i].toStdString());
            std::string error;
            ASSERT_TRUE(container.open(error, true)) << error;
            const QByteArray own = kMarker + QByteArray::number(int(i));
            QByteArray read(own.size(), '\0');
            EXPECT_EQ(container.readFile(error, "Project.xml", read.data(), read.size()), own.size()) << error;
            EXPECT_EQ(read, own);
        }
    }

    // The key salt is the header's 32 bytes from offset 16.
    QByteArray file = readAll(paths.front());
    file[16] = char(file.at(16) ^ 0x01);
    writeAll(paths.front(), file);
    SolumtintFile container(paths.front().toStdString());
    std::string error;
    EXPECT_FALSE(container.open(error, true));
    EXPECT_EQ(error, "Failed to decrypt data");
}
