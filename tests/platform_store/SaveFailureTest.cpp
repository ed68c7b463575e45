// A save that fails writes nothing and keeps every change for the next save.
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ShelfStore.h"
#include "SqliteProbe.h"
#include "support/TestDirs.h"

namespace {

using namespace platform::store;
using namespace store_testing;

// Makes a save fail, checks that the file is unchanged and the changes are still pending, then
// removes the cause and expects the same changes to go through. Each Failure has a cause() that
// runs just before the first save and returns the function that undoes it, which runs before the
// second. labels() reads through a connection of its own, so it sees committed rows only, and its
// sorted subquery gives a text that can be compared directly.
QString labels(const QString& path)
{
    return SqliteProbe(path).text(
        QStringLiteral("SELECT group_concat(label) FROM (SELECT label FROM Box ORDER BY label)"));
}

struct Failure {
    const char* name;
    // Makes the next save fail; gives what undoes that.
    std::function<std::function<void()>(const QString& path, ManagedObject* box)> cause;
    const char* error;
};

TEST(SaveFailureTest, KeepsChangesPendingUntilASaveSucceeds)
{
    const Failure cases[] = {
        {"another connection holds the write lock",
         [](const QString& path, ManagedObject*) {
             // The returned function holds a copy of this pointer, which keeps the connection and
             // its lock alive until the repair. A plain local would close on return and release
             // the lock before the save. std::function needs a copyable callable, so a unique_ptr
             // would not do.
             auto other = std::make_shared<SqliteProbe>(path);
             // Takes the write lock at once without writing anything. The store uses WAL, so
             // labels() can still read while the lock is held.
             other->exec(QStringLiteral("BEGIN IMMEDIATE"));
             return std::function<void()>([other] { other->exec(QStringLiteral("ROLLBACK")); });
         },
         "database is locked"},
        {"a required value is missing",
         [](const QString&, ManagedObject* box) {
             // "made" is not optional, so the failing row is the new box, in the same save as a
             // valid update and a delete.
             box->setValue(QStringLiteral("made"), QVariant());
             return std::function<void()>(
                 [box] { box->setValue(QStringLiteral("made"), QDateTime::fromMSecsSinceEpoch(5)); });
         },
         "NOT NULL constraint failed: Box.made"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        const QString path = dir.filePath(QStringLiteral("shelf.sqlite"));
        {
            ShelfStore store(path);
            ManagedObject* old = insertBox(*store.context, QStringLiteral("old"));
            ManagedObject* renamed = insertBox(*store.context, QStringLiteral("to rename"));
            ASSERT_TRUE(store.context->save());

            // One of each change: an insert with a member, an update and a delete.
            ManagedObject* later = insertBox(*store.context, QStringLiteral("later"));
            insertNamed(*store.context, QStringLiteral("Item"), QStringLiteral("one"))
                ->setObject(QStringLiteral("box"), later);
            renamed->setValue(QStringLiteral("label"), QStringLiteral("renamed"));
            store.context->deleteObject(old);

            const std::function<void()> repair = c.cause(path, later);
            QString error;
            EXPECT_FALSE(store.context->save(&error));
            EXPECT_EQ(error, QString::fromLatin1(c.error));
            EXPECT_TRUE(store.context->hasChanges());
            // The rename and the delete are missing from the file along with the insert, so the
            // save is all or nothing.
            EXPECT_EQ(labels(path), QStringLiteral("old,to rename"));

            repair();
            EXPECT_TRUE(store.context->save(&error)) << error.toStdString();
            EXPECT_FALSE(store.context->hasChanges());
        }
        EXPECT_EQ(labels(path), QStringLiteral("later,renamed"));
        // Exactly one item shows that the retry did not insert the member twice and did not lose
        // it.
        EXPECT_EQ(SqliteProbe(path).number(QStringLiteral("SELECT COUNT(*) FROM Item")), 1);
    }
}

}  // namespace
