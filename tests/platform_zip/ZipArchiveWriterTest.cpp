// The ZIP writer: entries in the order added under their relative names, read back by
// minizip and by Info-ZIP's unzip; ZIP64 for many entries and for an entry past 4 GiB;
// and failures that say what went wrong.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <zlib.h>

#include "ZipReadBack.h"
#include "platform/zip/ZipArchiveWriter.h"
#include "support/TestDirs.h"

namespace {

using platform::zip::ZipArchiveWriter;

// Bytes that deflate can hardly shrink. The same seed gives the same bytes on every run, and
// different seeds keep the files of one test distinct.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

// Repetitive text that deflates well. Whole lines are added until the size is reached, then the
// surplus is cut: text(100) builds four lines of 29 bytes, 116 in all, and keeps the first 100.
QByteArray text(qsizetype size)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < size; ++line)
        bytes += "frame " + QByteArray::number(line) + " of a long time lapse\n";
    return bytes.left(size);
}

// Returns void because ASSERT macros need it. A failed ASSERT leaves just this function; the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates "src" and folders below it, such as "inner", which opening a file would not do.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file of zeros that takes no room on disk.
bool makeSparse(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// The archive lies beside the "src" folder, not in it, so the output never mixes with the input
// files.
class ZipArchiveWriterTest : public ::testing::Test {
protected:
    QString archive() const { return scratch.filePath(QStringLiteral("out.zip")); }
    // An empty name gives the path of the "src" folder itself, which tests pass as the base that
    // entry names are relative to.
    QString source(const QString& name) const { return scratch.filePath(QStringLiteral("src/") + name); }

    testing_support::ScratchDir scratch;
};

TEST_F(ZipArchiveWriterTest, EntriesComeBackInTheOrderAddedUnderTheirRelativeNames)
{
    // Mixes what could upset order or content: large and tiny files, data that compresses and data
    // that doesn't, an empty file, a name outside ASCII and one in a subfolder.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("Image1.jpg"), noise(300 * 1024, 1)},
        {QStringLiteral("notes.txt"), text(1024 * 1024)},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("Déjà vu.txt"), text(100)},
        {QStringLiteral("Image2.jpg"), noise(77, 2)},
        {QStringLiteral("inner/Image3.jpg"), noise(5000, 3)},
    };
    for (const auto& [name, bytes] : files)
        writeFile(source(name), bytes);

    // One thread, fewer threads than files, and more threads than the six files: the order of
    // entries must not depend on which file is compressed first. Each round creates the archive
    // again at the same path.
    for (int threads : {1, 3, 16}) {
        SCOPED_TRACE(threads);
        ZipArchiveWriter writer(threads);
        ASSERT_TRUE(writer.create(archive()));
        for (const auto& file : files)
            ASSERT_TRUE(writer.addFile(source(file.first), scratch.filePath(QStringLiteral("src"))));
        // The archive is read back only after a successful close.
        ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
        EXPECT_EQ(writer.entryCount(), files.size());

        QString error;
        const QList<zip_testing::ReadEntry> entries = zip_testing::readArchive(archive(), true, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(entries.size(), files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            EXPECT_EQ(entries[i].name, files[i].first);
            EXPECT_EQ(entries[i].data, files[i].second) << files[i].first.toStdString();
            // Holds for the empty file too: it is written as a deflate stream, not as a stored
            // entry.
            EXPECT_TRUE(entries[i].deflated);
        }
        QString output;
        EXPECT_EQ(zip_testing::unzipTest(archive(), &output), 0) << output.toStdString();
    }
}

TEST_F(ZipArchiveWriterTest, ALargeFileIsStreamedAndReadsBackWhole)
{
    // 68,161,536 bytes: 65 MiB of text with 4096 bytes of noise at the end, so that a lost or
    // misplaced tail shows in the comparison.
    const QByteArray bytes = text(65 * 1024 * 1024) + noise(4096, 9);
    writeFile(source(QStringLiteral("big.bin")), bytes);
    writeFile(source(QStringLiteral("after.jpg")), noise(1000, 4));
    ZipArchiveWriter writer;
    ASSERT_TRUE(writer.create(archive()));
    ASSERT_TRUE(writer.addFile(source(QStringLiteral("big.bin")), scratch.filePath(QStringLiteral("src"))));
    // A small entry behind the big one shows that the writer carries on at the right place
    // afterwards.
    ASSERT_TRUE(writer.addFile(source(QStringLiteral("after.jpg")), scratch.filePath(QStringLiteral("src"))));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    QString error;
    const QList<zip_testing::ReadEntry> entries = zip_testing::readArchive(archive(), true, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("big.bin"));
    // Compared inside EXPECT_TRUE so that a failure doesn't print 65 MiB of bytes.
    EXPECT_TRUE(entries[0].data == bytes);
    EXPECT_EQ(entries[1].name, QStringLiteral("after.jpg"));
    EXPECT_EQ(zip_testing::unzipTest(archive()), 0);
}

TEST_F(ZipArchiveWriterTest, MoreThan65535EntriesGetZip64Records)
{
    // 65600 entries. The classic end record counts in 16 bits, which can't hold this number.
    constexpr int count = 65536 + 64;
    // Made once here, since the loop opens its files directly and not through writeFile.
    QDir().mkpath(source(QString()));
    ZipArchiveWriter writer;
    ASSERT_TRUE(writer.create(archive()));
    for (int i = 1; i <= count; ++i) {
        const QString path = source(QStringLiteral("Image%1.jpg").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(i));
        file.close();
        ASSERT_TRUE(writer.addFile(path, source(QString())));
    }
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
    EXPECT_EQ(zip_testing::entryCountOf(archive()), quint64(count));
    QString output;
    // With this many entries the messages could run very long, so the first 2000 characters have
    // to do.
    EXPECT_EQ(zip_testing::unzipTest(archive(), &output), 0) << output.left(2000).toStdString();
}

TEST_F(ZipArchiveWriterTest, AnEntryPast4GiBGetsZip64Sizes)
{
    // 4,296,015,872 bytes, 1 MiB more than 4 GiB and so beyond a 32-bit size field, whose largest
    // value is 4,294,967,295.
    constexpr qint64 size = (4LL << 30) + (1 << 20);
    const QString path = source(QStringLiteral("sparse.raw"));
    if (!makeSparse(path, size))
        GTEST_SKIP() << "no sparse file of 4 GiB here";
    writeFile(source(QStringLiteral("tail.txt")), text(1000));
    // The second argument is the compression level. At 1 the zeros still shrink to very little, so
    // the uncompressed size passes 4 GiB while the archive stays small.
    ZipArchiveWriter writer(0, 1);
    ASSERT_TRUE(writer.create(archive()));
    ASSERT_TRUE(writer.addFile(path, source(QString())));
    ASSERT_TRUE(writer.addFile(source(QStringLiteral("tail.txt")), source(QString())));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    QString output;
    // The space after the number makes sure the listed size ends there and isn't just the start of
    // a longer one.
    EXPECT_TRUE(zip_testing::unzipListing(archive()).contains(QStringLiteral("%1 ").arg(size)));
    // unzip checks the data as a stream; readArchive with data would hold more than 4 GiB in
    // memory.
    EXPECT_EQ(zip_testing::unzipTest(archive(), &output), 0) << output.toStdString();
}

TEST_F(ZipArchiveWriterTest, FailuresSayWhatWentWrongAndStopTheWork)
{
    writeFile(source(QStringLiteral("Image1.jpg")), noise(1000, 5));
    struct Case {
        const char* name;
        QString archivePath;
        QString addedPath;
        const char* errorMentions;
        // Whether the failure must show in addFile or may wait until close.
        bool addFails;
    };
    // /dev/full opens normally but refuses each write for lack of space, so create succeeds and
    // the failure comes later.
    const Case cases[] = {
        {"a missing file", archive(), source(QStringLiteral("gone.jpg")), "gone.jpg", true},
        {"a folder", archive(), source(QString()), "not a readable file", true},
        {"a full disk", QStringLiteral("/dev/full"), source(QStringLiteral("Image1.jpg")), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZipArchiveWriter writer(2);
        ASSERT_TRUE(writer.create(c.archivePath));
        if (c.addFails) {
            EXPECT_FALSE(writer.addFile(c.addedPath, source(QString())));
            // This file is readable and would be accepted by a fresh writer; it is refused because
            // the one before it failed.
            EXPECT_FALSE(writer.addFile(source(QStringLiteral("Image1.jpg")), source(QString())))
                << "nothing is added after a failure";
        } else {
            writer.addFile(c.addedPath, source(QString()));  // written to a buffer, or not
        }
        // A failure in addFile is not forgotten: close reports it again, and the message is still
        // there to read.
        EXPECT_FALSE(writer.close());
        EXPECT_FALSE(writer.errorString().isEmpty());
        EXPECT_TRUE(writer.errorString().contains(QString::fromUtf8(c.errorMentions))) << writer.errorString().toStdString();
    }
}

}  // namespace

namespace {

// Free room where the scratch folder lies, in bytes.
quint64 freeBytes(const QString& folder)
{
    return quint64(QStorageInfo(folder).bytesAvailable());
}

TEST_F(ZipArchiveWriterTest, AnotherReaderFindsTheUtf8FlagSizesCrcsAndTimes)
{
    // The odd second is deliberate: DOS times count in steps of two, so 31 is kept as 15 steps and
    // reads back as 30.
    const QDateTime taken(QDate(2013, 12, 24), QTime(10, 15, 31));
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("Image1.jpg"), noise(70 * 1024, 11)},
        {QStringLiteral("Nuit étoilée ✓.txt"), text(5000)},
        {QStringLiteral("empty"), QByteArray()},
    };
    for (const auto& [name, bytes] : files) {
        // The time is set after the content, because writing would move it to now. ReadWrite opens
        // the file without emptying it.
        writeFile(source(name), bytes);
        QFile file(source(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(taken, QFileDevice::FileModificationTime));
    }
    ZipArchiveWriter writer;
    ASSERT_TRUE(writer.create(archive()));
    for (const auto& file : files)
        ASSERT_TRUE(writer.addFile(source(file.first), scratch.filePath(QStringLiteral("src"))));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    QString error;
    const QList<zip_testing::ReadEntry> entries = zip_testing::readArchive(archive(), true, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(entries.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].first.toStdString());
        const QByteArray& bytes = files[i].second;
        EXPECT_EQ(entries[i].name, files[i].first);
        EXPECT_TRUE(entries[i].flags & (1u << 11)) << "names are marked UTF-8";
        EXPECT_EQ(entries[i].size, quint64(bytes.size()));
        // True even for the empty file, since a deflate stream without data still takes up a few
        // bytes.
        EXPECT_GT(entries[i].compressedSize, 0u);
        // Computed with zlib from the source bytes, independently of the writer; for the empty
        // file the result is 0.
        EXPECT_EQ(entries[i].crc, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()))));
        EXPECT_EQ(entries[i].dosDate, zip_testing::dosDateOf(taken));
        EXPECT_EQ(entries[i].data, bytes);
    }
    QString output;
    EXPECT_EQ(zip_testing::unzipTest(archive(), &output), 0) << output.toStdString();
}

TEST_F(ZipArchiveWriterTest, AnArchivePast4GiBReadsBackWholeWithItsLaterEntries)
{
    // 4 GiB and 16 MiB, so with level 0 the first entry alone carries the archive past the 32-bit
    // limit.
    constexpr qint64 size = (4LL << 30) + (16 << 20);
    // Allows for the source and the archive at full size plus 2 GiB to spare, about 10 GiB
    // together.
    if (freeBytes(scratch.path()) < quint64(2 * size + (2LL << 30)))
        GTEST_SKIP() << "not enough free room for an archive past 4 GiB";
    if (!makeSparse(source(QStringLiteral("sparse.raw")), size))
        GTEST_SKIP() << "no sparse file of 4 GiB here";
    const QByteArray later = noise(300 * 1024, 12);
    writeFile(source(QStringLiteral("later.jpg")), later);
    writeFile(source(QStringLiteral("last.txt")), text(2000));
    // Level 0: stored blocks inside deflate, so the archive is as large as the data.
    ZipArchiveWriter writer(0, 0);
    ASSERT_TRUE(writer.create(archive()));
    // The big file goes first, so that the local headers of the other two start beyond 4 GiB.
    for (const char* name : {"sparse.raw", "later.jpg", "last.txt"})
        ASSERT_TRUE(writer.addFile(source(QString::fromLatin1(name)), source(QString())));
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
    // Block and entry headers come on top of the stored data, hence larger than the source.
    ASSERT_GT(QFileInfo(archive()).size(), size);

    // Info-ZIP's tools read it (minizip's reader stops at an entry whose compressed
    // size passes 4 GiB): every entry tests good, the later ones lie past 4 GiB and
    // come out as they went in.
    QString output;
    EXPECT_EQ(zip_testing::unzipTest(archive(), &output), 0) << output.toStdString();
    const QList<quint64> offsets = zip_testing::localHeaderOffsets(archive());
    ASSERT_EQ(offsets.size(), 3);
    // This offset no longer fits a 32-bit field, so a reader finds the entry through its ZIP64
    // value.
    EXPECT_GT(offsets[1], 0xffffffffULL);
    EXPECT_GT(offsets[2], offsets[1]);
    EXPECT_EQ(zip_testing::unzipEntry(archive(), QStringLiteral("later.jpg")), later);
    EXPECT_EQ(zip_testing::unzipEntry(archive(), QStringLiteral("last.txt")), text(2000));
}

}  // namespace
