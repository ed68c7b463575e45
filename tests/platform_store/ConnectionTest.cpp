// One connection under load: live queries that share their SQL, and another
// connection's write lock that is let go while a save waits for it.
#include <QSemaphore>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

#include "ShelfStore.h"
#include "SqliteProbe.h"
#include "platform/store/SqliteConnection.h"
#include "support/TestDirs.h"

namespace {

using namespace platform::store;
using namespace store_testing;

TEST(ConnectionTest, LiveQueriesOfTheSameSqlStepApart)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.sqlite"));
    SqliteProbe(path).exec(QStringLiteral("CREATE TABLE n(v INTEGER); INSERT INTO n VALUES (1), (2), (3), (4)"));
    QString error;
    auto connection = detail::SqliteConnection::open(path, SQLITE_OPEN_READWRITE, &error);
    ASSERT_TRUE(connection) << error.toStdString();

    const QString sql = QStringLiteral("SELECT v FROM n WHERE v >= ? ORDER BY v");
    detail::Query low(*connection, sql);
    low.bindInt64(1, 1);
    ASSERT_TRUE(low.next());
    EXPECT_EQ(low.int64(0), 1);
    QList<qint64> inner;
    {
        detail::Query high(*connection, sql);
        high.bindInt64(1, 3);
        while (high.next())
            inner.append(high.int64(0));
        EXPECT_FALSE(high.failed());
    }
    EXPECT_EQ(inner, (QList<qint64>{3, 4}));
    QList<qint64> outer{low.int64(0)};
    while (low.next())
        outer.append(low.int64(0));
    EXPECT_FALSE(low.failed());
    EXPECT_EQ(outer, (QList<qint64>{1, 2, 3, 4}));

    // A statement given back serves the next query of its SQL from the start.
    detail::Query again(*connection, sql);
    again.bindInt64(1, 4);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.int64(0), 4);
    EXPECT_FALSE(again.next());
}

TEST(ConnectionTest, ASaveWaitsForAnotherConnectionsCommit)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("shelf.sqlite"));
    ShelfStore store(path);
    insertBox(*store.context, QStringLiteral("mine"));

    QSemaphore locked;
    QSemaphore saving;
    std::thread other([&] {
        SqliteProbe probe(path);
        probe.exec(QStringLiteral("BEGIN IMMEDIATE"));
        probe.exec(QStringLiteral("INSERT INTO Tag(_id, name) VALUES (100, 'theirs')"));
        locked.release();
        saving.acquire();
        // Held a little past the save's first attempt; far less than the busy timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        probe.exec(QStringLiteral("COMMIT"));
    });
    locked.acquire();
    saving.release();
    QString error;
    EXPECT_TRUE(store.context->save(&error)) << error.toStdString();
    other.join();

    SqliteProbe probe(path);
    EXPECT_EQ(probe.text(QStringLiteral("SELECT label FROM Box")), QStringLiteral("mine"));
    EXPECT_EQ(probe.text(QStringLiteral("SELECT name FROM Tag")), QStringLiteral("theirs"));
}

}  // namespace
