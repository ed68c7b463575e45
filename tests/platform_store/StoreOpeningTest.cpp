// Opening store files: what is created, what is kept, and what is refused without a
// single byte of the file changing.
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

#include "ShelfStore.h"
#include "SqliteProbe.h"
#include "support/TestDirs.h"

namespace {

using namespace platform::store;
using namespace store_testing;

// Puts a file into a known state, opens it as a store and checks the outcome from outside with
// SqliteProbe or by comparing the raw bytes. Files that should open go through ShelfStore. Those
// that should be refused use a bare PersistentStoreCoordinator, because ShelfStore reports a
// failed open as a test failure. The table-driven tests share one path, so each case removes the
// previous file before its prepare() runs. An ASSERT in a helper such as writeFile ends that
// helper only, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The store is closed on return, so callers can change the file directly. The long labels make 400
// boxes spread over many pages, which the damage tests need.
void makeStore(const QString& path, int boxes)
{
    ShelfStore store(path);
    for (int i = 0; i < boxes; ++i)
        insertBox(*store.context, QStringLiteral("box %1 with a label long enough to fill pages").arg(i));
    ASSERT_TRUE(store.context->save());
}

// In a URI "#" starts a fragment and "?" a query, so a path passed on unescaped would be cut to
// "shelf ".
class StoreOpeningTest : public ::testing::Test {
protected:
    testing_support::ScratchDir dir;
    // Characters that mean something in a file URI.
    QString path = dir.filePath(QStringLiteral("shelf #1?.sqlite"));
};

struct OpenableFile {
    const char* name;
    std::function<void(const QString&)> prepare;
    qint64 boxes;  // found after opening
};

TEST_F(StoreOpeningTest, OpensMissingEmptyAndExistingStores)
{
    const OpenableFile cases[] = {
        {"missing file", [](const QString&) {}, 0},
        {"empty file", [](const QString& p) { writeFile(p, {}); }, 0},
        {"existing store", [](const QString& p) { makeStore(p, 2); }, 2},
    };
    for (const OpenableFile& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.prepare(path);
        {
            // The inner scope closes the store before the probe looks, so the checks below see
            // what opening left in the file.
            ShelfStore store(path);
            ASSERT_TRUE(store.openError.isEmpty());
            EXPECT_EQ(store.context->fetch(QStringLiteral("Box"), {QStringLiteral("label")}).size(), c.boxes);
        }
        SqliteProbe probe(path);
        EXPECT_EQ(probe.number(QStringLiteral("PRAGMA user_version")), 3);
        EXPECT_EQ(probe.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        // Box, Item and Tag. The count holds for the missing and empty files too, so opening alone
        // must create the tables, without a save.
        EXPECT_EQ(probe.number(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table'")), 3);
    }
}

struct UnusableFile {
    const char* name;
    std::function<void(const QString&)> prepare;
    const char* error;
};

// The first is for content that cannot be read as a database, the second for a readable database
// whose schema does not match the model.
const char* const kDamaged = "The store file is damaged or is not a store";
const char* const kIncompatible = "The store was made by an incompatible model";

TEST_F(StoreOpeningTest, RefusesUnusableFilesAndLeavesThemUntouched)
{
    const UnusableFile cases[] = {
        {"random bytes",
         [](const QString& p) {
             // A fixed seed gives the same bytes on every run, so a failure can be repeated.
             QRandomGenerator random(7);
             QByteArray bytes(8192, '\0');
             for (char& byte : bytes)
                 byte = char(random.bounded(256));
             writeFile(p, bytes);
         },
         kDamaged},
        {"truncated store",
         [](const QString& p) {
             makeStore(p, 400);
             QFile file(p);
             // The first page survives, so the file still begins like a database while half of its
             // content is gone.
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         kDamaged},
        {"other schema version",
         [](const QString& p) {
             makeStore(p, 1);
             // The tables still match the model, so only the version, 4 against 3, can give the
             // mismatch away.
             SqliteProbe(p).exec(QStringLiteral("PRAGMA user_version = 4"));
         },
         kIncompatible},
        {"database of another program",
         [](const QString& p) { SqliteProbe(p).exec(QStringLiteral("CREATE TABLE notes(text TEXT)")); },
         kIncompatible},
        {"table without a column",
         [](const QString& p) {
             makeStore(p, 1);
             // Here the version is still 3, so the refusal has to come from comparing the columns.
             SqliteProbe(p).exec(QStringLiteral("ALTER TABLE Box DROP COLUMN note"));
         },
         kIncompatible},
    };
    for (const UnusableFile& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.prepare(path);
        const QByteArray before = fileBytes(path);
        // Without this a prepare() that wrote nothing would pass the later comparison, empty
        // against empty.
        ASSERT_FALSE(before.isEmpty());

        auto model = createShelfModel();
        PersistentStoreCoordinator coordinator(*model);
        QString error;
        QString details;
        EXPECT_FALSE(coordinator.addSQLiteStore(path, &error, &details));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_TRUE(details.startsWith(path + QStringLiteral(": "))) << details.toStdString();
        EXPECT_FALSE(coordinator.hasStore());
        EXPECT_TRUE(fileBytes(path) == before) << "the file was changed";
        // SQLite puts these files beside a WAL database that it opens for use, so a refusal must
        // leave neither of them behind.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    }
}

// Opening must succeed here, since the first page is intact. The damage comes to light only when a
// fetch reads the boxes, and it has to reach both the caller's error and the handler.
TEST_F(StoreOpeningTest, ADamagedPageIsFoundWhenReadAndReportedToTheHandler)
{
    makeStore(path, 400);
    {
        // Every page after the first (the header and the schema) turned to noise.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = SqliteProbe(path).number(QStringLiteral("PRAGMA page_size"));
        // Makes sure there are pages beyond the first to damage.
        ASSERT_GT(file.size(), 3 * pageSize);
        QRandomGenerator random(3);
        // One page shorter than the file and written from the second page on, so the size stays
        // the same: a file of 20 pages gets 19 pages of noise.
        QByteArray noise(int(file.size() - pageSize), '\0');
        for (char& byte : noise)
            byte = char(random.bounded(256));
        file.seek(pageSize);
        file.write(noise);
    }
    const QByteArray before = fileBytes(path);

    auto model = createShelfModel();
    PersistentStoreCoordinator coordinator(*model);
    QStringList reports;
    // Set before the store is opened, so a report made at any later point would be caught. Error
    // and details are joined with a comma, and the check below relies on that.
    coordinator.setDamagedStoreHandler(
        [&reports](const QString& error, const QString& details) { reports.append(error + QStringLiteral(", ") + details); });
    QString error;
    QString details;
    ASSERT_TRUE(coordinator.addSQLiteStore(path, &error, &details)) << details.toStdString();
    ManagedObjectContext context(coordinator);
    EXPECT_TRUE(context.fetch(QStringLiteral("Box"), {QStringLiteral("label")}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // One failed fetch must give exactly one report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.front().startsWith(QString::fromLatin1(kDamaged) + QStringLiteral(", ") + path +
                                           QStringLiteral(": ")))
        << reports.front().toStdString();
    // Finding the damage must not start a repair or any other write to the main file.
    EXPECT_TRUE(fileBytes(path) == before) << "the file was changed";
}

TEST_F(StoreOpeningTest, ReportsAStoreThatCannotBeCreated)
{
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened.
    const QString unreachable = dir.filePath(QStringLiteral("no such folder/shelf.sqlite"));
    auto model = createShelfModel();
    PersistentStoreCoordinator coordinator(*model);
    QString error;
    QString details;
    EXPECT_FALSE(coordinator.addSQLiteStore(unreachable, &error, &details));
    EXPECT_EQ(error, QStringLiteral("The store file could not be created"));
    EXPECT_TRUE(details.startsWith(unreachable)) << details.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

}  // namespace
